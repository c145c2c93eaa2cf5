#pragma once
// A macro file for a test: named after the file, with the id given, marked as the editor marks a
// macro it saves; folders on the way are made.
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

inline void WriteTestMacro(const QString &path, uint32_t id)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    StMacro record = NewMacroRecord(QFileInfo(path).completeBaseName());
    record.MacroId = id;
    record.MacroFlags = MacroFlagsDirty;
    ASSERT_EQ(WriteMacroFile(path, record), MacroFileWrite::Written);
}
