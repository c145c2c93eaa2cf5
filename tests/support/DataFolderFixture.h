#pragma once
// A test with its own data folder and a log file in a temporary folder, options at their
// defaults; log() reads back what the code under test logged.
#include "base/Folders.h"
#include "base/Log.h"
#include "config/AppOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DataFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g_AppOptions = AppOptions();
        SetDataFolder(dir.path() + QLatin1Char('/'));
        SetupLog(2, logPath());
    }
    void TearDown() override { SetupLog(0, QString()); }

    QString logPath() const { return dir.path() + QStringLiteral("/Log.txt"); }
    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
};
