#pragma once
// A data folder with a macro folder "Mac" and a folder "outside" beside it, plus helpers that
// build hostile entries (links, FIFOs, deep trees) and check that nothing outside changed.
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "support/DataFolderFixture.h"
#include "support/FifoDeadline.h"
#include "support/FolderState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

class MacroLibraryFixture : public DataFolderFixture {
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        mac = MacroFolderPath();
        outside = dir.path() + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().mkpath(mac));
        ASSERT_TRUE(QDir().mkpath(outside));
        writeFile(outside + QStringLiteral("/keep.txt"), "outside content");
        list.clear();
    }

    QString at(const QString &relative) const { return mac + QLatin1Char('/') + relative; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeMacro(const QString &relative, uint32_t id) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at(relative)).path()));
        StMacro m = NewMacroRecord(QFileInfo(relative).completeBaseName());
        m.MacroId = id;
        m.MacroFlags = MacroFlagsDirty;
        ASSERT_EQ(WriteMacroFile(at(relative), m), MacroFileWrite::Written);
    }
    static void symlinkAt(const QString &path, const QString &target)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    }
    void makeFifo(const QString &path)
    {
        fifo = path;
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    }

    // The hostile macro folder: a link to the outside folder, a link loop, a dangling "x.mck"
    // link, a FIFO, a file where a folder is expected, and folders eight levels deep with one
    // macro at each level.
    void buildHostileMac()
    {
        symlinkAt(at(QStringLiteral("out")), outside);
        symlinkAt(at(QStringLiteral("loop")), at(QStringLiteral("loop")));
        symlinkAt(at(QStringLiteral("x.mck")), outside + QStringLiteral("/created.mck"));
        makeFifo(at(QStringLiteral("pipe.mck")));
        writeFile(at(QStringLiteral("plain")), "a file, not a folder");
        QString deep;
        for (int level = 1; level <= 8; ++level) {
            deep += QStringLiteral("d%1/").arg(level);
            writeMacro(deep + QStringLiteral("m%1.mck").arg(level), 0x100 + level);
        }
    }

    QStringList outsideState() const { return FolderState(outside); }

    // Runs job within the FIFO deadline.
    template <typename Job>
    auto withinDeadline(Job job)
    {
        return WithinFifoDeadline(fifo, job);
    }

    QString mac;
    QString outside;
    QString fifo;
    MacroList list;
};
