// Every file the program writes goes through one safe write: on a full disk (here a file-size
// limit, which fails a write as ENOSPC would) the old file stays as it was, no temporary file is
// left, and the failure comes back with its reason. Before, a buffered write reported success
// and replaced the file with an empty one.
#include "SettingsFixture.h"

#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileStore.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
unsigned ModeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

StMacro MacroRecordOf(uint32_t id)
{
    StMacro macro{};
    macro.dwMagicNumber = MacroMagic;
    macro.MacroId = id;
    macro.MacroFlags = MacroFlagUnsaved;
    return macro;
}

class SafeWritersTest : public SettingsFixture {
protected:
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};
}  // namespace

TEST_F(SafeWritersTest, AFullDiskKeepsTheOldFileOfEveryWriterAndSaysWhy)
{
    ProfileList list;
    list.append(patterned(0x111111));
    ProfileFileImage image{};
    image.profile = patterned(0x111111);
    struct Writer {
        const char *file;
        std::function<FileResult()> write;
    };
    const std::vector<Writer> writers = {
        {"pro.dct", [&] { return SaveProfileStore(list); }},
        {"curid.dct", [&] { return SaveCurrentId(list.at(0)); }},
        {"m.mck",
         [&] {
             StMacro macro = MacroRecordOf(0x4242);
             FileResult failure;
             const MacroFileWrite written = WriteMacroFile(path("m.mck"), macro, &failure);
             if (written != MacroFileWrite::Written) {
                 EXPECT_NE(macro.MacroFlags & MacroFlagUnsaved, 0u) << "a failed write must leave the macro unsaved";
             }
             return written == MacroFileWrite::Written ? FileResult{} : failure;
         }},
        {"p.bk",
         [&] {
             const ProfileFileOutcome written = WriteProfileFile(path("p.bk"), image);
             return written.ok() ? FileResult{} : FileResult{EFBIG, written.reason};
         }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.file);
        writeFile(w.file, "the old content");
        const QStringList before = entries();
        FileResult result;
        {
            const FileSizeLimit limit(2);
            ASSERT_TRUE(limit.set());
            result = w.write();
        }
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, EFBIG);
        EXPECT_TRUE(result.reason.contains(QStringLiteral("File too large"))) << result.reason.toStdString();
        EXPECT_EQ(readFile(w.file), "the old content");
        EXPECT_EQ(entries(), before);
        // Without the limit the same writer succeeds and replaces the file whole.
        EXPECT_TRUE(w.write().ok());
        EXPECT_NE(readFile(w.file), "the old content");
    }
}

TEST_F(SafeWritersTest, WhatTheUserKeepsIsPrivateAndAGivenAwayFileFollowsTheUmask)
{
    ProfileList list;
    list.append(patterned(0x111111));
    ASSERT_TRUE(SaveProfileStore(list));
    ASSERT_TRUE(SaveCurrentId(list.at(0)));
    StMacro macro = MacroRecordOf(0x4242);
    ASSERT_EQ(WriteMacroFile(path("m.mck"), macro), MacroFileWrite::Written);
    for (const char *name : {"pro.dct", "curid.dct", "m.mck"})
        EXPECT_EQ(ModeOf(path(name)), 0600u) << name;

    const mode_t old = umask(022);
    ProfileFileImage image{};
    image.profile = patterned(0x111111);
    EXPECT_TRUE(WriteProfileFile(path("p.bk"), image).ok());
    umask(old);
    EXPECT_EQ(ModeOf(path("p.bk")), 0644u);
}
