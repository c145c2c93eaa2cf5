// The macro folder walk and start-up loading, against folders built on disk by each test.
#include "macro/MacroFolder.h"
#include "macro/MacroRecord.h"
#include "support/DataFolderFixture.h"
#include "support/FifoDeadline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class MacroFolderTest : public DataFolderFixture {
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // The data folder comes from the base fixture, so the macro folder is made fresh inside it
        // for each test.
        mac = MacroFolderPath();
        ASSERT_TRUE(QDir().mkpath(mac));
        // The shared MacroList is emptied before and after each test so no test sees macros loaded
        // by another.
        MacroList::instance().clear();
    }
    void TearDown() override
    {
        MacroList::instance().clear();
        DataFolderFixture::TearDown();
    }

    QString at(const QString &relative) const { return mac + QLatin1Char('/') + relative; }

    void writeMacro(const QString &relative, uint32_t id) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at(relative)).path()));
        StMacro m = NewMacroRecord(QFileInfo(relative).completeBaseName());
        m.MacroId = id;
        // Set as dirty so that WriteMacroFile actually writes the file.
        m.MacroFlags = MacroFlagsDirty;
        ASSERT_EQ(WriteMacroFile(at(relative), m), MacroFileWrite::Written);
    }
    void writeBytes(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void symlinkTo(const QString &relative, const char *target) const
    {
        // The target is passed as given, so a relative target such as ".." resolves from the
        // link's own folder.
        ASSERT_EQ(::symlink(target, QFile::encodeName(at(relative)).constData()), 0);
    }
    void makeFifo(const QString &relative)
    {
        // Kept in the fixture for withinDeadline; tests that make no FIFO leave it empty.
        fifo = at(relative);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    }

    // Runs job within the FIFO deadline.
    template <typename Job>
    auto withinDeadline(Job job)
    {
        return WithinFifoDeadline(fifo, job);
    }

    // Every call of the walk as one line, paths relative to the macro folder.
    QStringList walk(bool withSubFolders) const
    {
        const QDir root(mac);
        // Paths are shown relative to the macro folder, so the folder itself appears as ".".
        const auto shown = [&root](const QFileInfo &entry) { return root.relativeFilePath(entry.filePath()); };
        QStringList calls;
        MacroFolderVisitor visit;
        visit.enterFolder = [&](const QFileInfo &folder) { calls << QStringLiteral("enter ") + shown(folder); };
        visit.leaveFolder = [&](const QFileInfo &folder) { calls << QStringLiteral("leave ") + shown(folder); };
        visit.macro = [&](const QFileInfo &file, const StMacro &m) {
            // Ids are printed as six zero-padded hex digits, for example 0x31 as "000031".
            calls << QStringLiteral("macro %1 %2").arg(shown(file)).arg(m.MacroId, 6, 16, QLatin1Char('0'));
        };
        visit.skipped = [&](const QFileInfo &entry, const char *reason) {
            calls << QStringLiteral("skipped %1: %2").arg(shown(entry), QString::fromUtf8(reason));
        };
        WalkMacroFolder(mac, withSubFolders, visit);
        return calls;
    }

    QString mac;
    QString fifo;
};

// The entries that made the old walk hang (a FIFO), load the same macros many times (links
// to folders and files) or take a copied file as a second macro with the same id.
class MacroFolderTrapsTest : public MacroFolderTest {
protected:
    void SetUp() override
    {
        MacroFolderTest::SetUp();
        writeMacro(QStringLiteral("A.mck"), 0x100001);
        writeMacro(QStringLiteral("b/C.mck"), 0x100002);
        // A link from b back to its parent, which would loop forever if followed.
        symlinkTo(QStringLiteral("b/Loop"), "..");
        // A second file holding the same id as A.mck.
        writeMacro(QStringLiteral("Copy.mck"), 0x100001);
        makeFifo(QStringLiteral("fifo.mck"));
        // A link whose target does not exist.
        symlinkTo(QStringLiteral("dangling.mck"), "missing.mck");
        symlinkTo(QStringLiteral("link.mck"), "A.mck");
        writeMacro(QStringLiteral("notes.txt"), 0x100005);  // a good record under another name
        writeMacro(QStringLiteral(".hidden/H.mck"), 0x100003);
        // Folders whose names start with '.' or '$' are skipped without being entered.
        writeMacro(QStringLiteral("$trash/T.mck"), 0x100004);
        writeBytes(QStringLiteral("bad.mck"), QByteArray(10, 'x'));
        // Good records under names the library could neither save nor delete.
        writeMacro(QStringLiteral("new\nline.mck"), 0x100006);
        writeMacro(QStringLiteral("back\\slash.mck"), 0x100007);
        writeMacro(QStringLiteral("tab\there/In.mck"), 0x100008);
    }
};
}  // namespace

TEST_F(MacroFolderTrapsTest, WalkReportsEveryEntryItDoesNotTakeAndOpensNoneOfThem)
{
    // Run under the deadline so a walk that blocked opening the FIFO would fail instead of
    // hanging.
    const QStringList calls = withinDeadline([this] { return walk(true); });
    const QString unusable =
        QStringLiteral("name with a control or format character, a backslash, an unpaired surrogate, or only blanks");
    // Skipped entries appear in the same case-insensitive name order as taken ones, so
    // "back\slash" comes before "bad" and "Copy" after it, and the bad folder name "tab\there" is
    // skipped as a whole.
    const QStringList expected = {
        QStringLiteral("enter ."),
        QStringLiteral("skipped $trash: folder name starts with '.' or '$'"),
        QStringLiteral("skipped .hidden: folder name starts with '.' or '$'"),
        QStringLiteral("macro A.mck 100001"),
        QStringLiteral("enter b"),
        QStringLiteral("macro b/C.mck 100002"),
        QStringLiteral("skipped b/Loop: symbolic link (not followed)"),
        QStringLiteral("leave b"),
        QStringLiteral("skipped back\\slash.mck: ") + unusable,
        QStringLiteral("skipped bad.mck: shorter than a macro record"),
        QStringLiteral("macro Copy.mck 100001"),
        QStringLiteral("skipped dangling.mck: symbolic link (not followed)"),
        QStringLiteral("skipped fifo.mck: not a regular file"),
        QStringLiteral("skipped link.mck: symbolic link (not followed)"),
        QStringLiteral("skipped new\nline.mck: ") + unusable,
        QStringLiteral("skipped notes.txt: not a .mck file"),
        QStringLiteral("skipped tab\there: ") + unusable,
        QStringLiteral("leave ."),
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(MacroFolderTrapsTest, LoadingFinishesTakesEachMacroOnceAndGivesACopiedFileAnIdOfItsOwn)
{
    MacroList list;
    const int added = withinDeadline([&] { return LoadMacroFolderIntoList(mac, true, list); });
    // Only A.mck, b/C.mck and Copy.mck are taken; links, the FIFO, hidden and '$' folders, the
    // wrong extension and the bad names are not.
    EXPECT_EQ(added, 3);
    ASSERT_EQ(list.count(), 3u);

    ASSERT_NE(list.find(0x100001), nullptr);
    EXPECT_EQ(MacroNameText(*list.find(0x100001)), QStringLiteral("A"));
    ASSERT_NE(list.find(0x100002), nullptr);
    const StMacro *copy = nullptr;
    for (const StMacro *m : list) {
        if (MacroNameText(*m) == QStringLiteral("Copy"))
            copy = m;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->MacroId, 0x100001u);
    EXPECT_NE(copy->MacroId, 0x100002u);
    // The new id must stay below 0x1000000.
    EXPECT_LT(copy->MacroId, 0x1000000u);
    // The new id has already been saved, so the loaded record carries no dirty flag.
    EXPECT_EQ(copy->MacroFlags & MacroFlagsDirty, 0u);

    StMacro onDisk;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("Copy.mck")), onDisk), MacroFileRead::Ok);
    // The new id was written back into Copy.mck, while A.mck, visited first, keeps 0x100001.
    EXPECT_EQ(onDisk.MacroId, copy->MacroId);
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("A.mck")), onDisk), MacroFileRead::Ok);
    EXPECT_EQ(onDisk.MacroId, 0x100001u);
    EXPECT_TRUE(log().contains(QStringLiteral("Copy.mck held id 0x100001 of another macro; given id 0x%1")
                                   .arg(copy->MacroId, 6, 16, QLatin1Char('0'))))
        << qPrintable(log());

    // The file now has an id of its own: the next start takes both without a change.
    MacroList again;
    // The second load finds no clash and still adds three macros, including the copy under its new
    // id.
    EXPECT_EQ(withinDeadline([&] { return LoadMacroFolderIntoList(mac, true, again); }), 3);
    EXPECT_NE(again.find(copy->MacroId), nullptr);
}

TEST_F(MacroFolderTest, VisitsFollowCaseInsensitiveNameOrderWithFoldersAroundTheirFiles)
{
    writeMacro(QStringLiteral("b.mck"), 0x000002);
    writeMacro(QStringLiteral("D.MCK"), 0x000004);
    writeMacro(QStringLiteral("A.mck"), 0x000001);
    writeMacro(QStringLiteral("c/x.mck"), 0x000032);
    writeMacro(QStringLiteral("c/B.mck"), 0x000031);
    writeMacro(QStringLiteral("c/Deep/.keep.mck"), 0x000033);
    writeMacro(QStringLiteral("E/a.mck"), 0x000051);

    // D.MCK is taken despite its upper-case extension, and .keep.mck is taken because only folders
    // are skipped for a leading dot; each folder's enter and leave lines sit at its place in name
    // order among the files.
    const QStringList withSubFolders = {
        QStringLiteral("enter ."),
        QStringLiteral("macro A.mck 000001"),
        QStringLiteral("macro b.mck 000002"),
        QStringLiteral("enter c"),
        QStringLiteral("macro c/B.mck 000031"),
        QStringLiteral("enter c/Deep"),
        QStringLiteral("macro c/Deep/.keep.mck 000033"),
        QStringLiteral("leave c/Deep"),
        QStringLiteral("macro c/x.mck 000032"),
        QStringLiteral("leave c"),
        QStringLiteral("macro D.MCK 000004"),
        QStringLiteral("enter E"),
        QStringLiteral("macro E/a.mck 000051"),
        QStringLiteral("leave E"),
        QStringLiteral("leave ."),
    };
    EXPECT_EQ(walk(true), withSubFolders);

    // With sub-folders off, each folder is reported as skipped in its place and its files are not
    // read.
    const QStringList topOnly = {
        QStringLiteral("enter ."),
        QStringLiteral("macro A.mck 000001"),
        QStringLiteral("macro b.mck 000002"),
        QStringLiteral("skipped c: sub-folder (MacroDir is off)"),
        QStringLiteral("macro D.MCK 000004"),
        QStringLiteral("skipped E: sub-folder (MacroDir is off)"),
        QStringLiteral("leave ."),
    };
    EXPECT_EQ(walk(false), topOnly);
}

TEST_F(MacroFolderTest, AFolderPathOf257CharactersOrMoreIsNotEntered)
{
    struct Case {
        int pathLength;
        bool entered;
    };
    for (const Case c : {Case{256, true}, Case{257, false}}) {
        // Sized so that mac + '/' + name has exactly pathLength characters; with 256 the folder is
        // entered, with 257 it is skipped.
        const QString name = QString(c.pathLength - int(mac.size()) - 1, QLatin1Char('f'));
        ASSERT_GT(name.size(), 0);
        writeMacro(name + QStringLiteral("/M.mck"), 0x000100 + uint32_t(c.pathLength));
        const QStringList calls = walk(true);
        EXPECT_EQ(calls.contains(QStringLiteral("enter ") + name), c.entered) << c.pathLength;
        EXPECT_EQ(calls.contains(QStringLiteral("skipped %1: folder path of 257 characters or more").arg(name)),
                  !c.entered)
            << c.pathLength;
        // Removed so that the 257 case does not also see the folder from the 256 case.
        ASSERT_TRUE(QDir(at(name)).removeRecursively());
    }
}

// A macro the user may not write is still the user's: skipping it made an apply clear the keys
// that use it.
TEST_F(MacroFolderTest, NeedsUser_ReadOnlyFilesAreRead)
{
    writeMacro(QStringLiteral("Locked.mck"), 0x000007);
    ASSERT_TRUE(QFile::setPermissions(at(QStringLiteral("Locked.mck")), QFile::ReadOwner | QFile::ReadGroup));
    // A user who can write even this file, such as one with full rights, cannot show the read-only
    // case.
    if (QFileInfo(at(QStringLiteral("Locked.mck"))).isWritable())
        GTEST_SKIP() << "this user may write any file";
    const QStringList expected = {
        QStringLiteral("enter ."),
        QStringLiteral("macro Locked.mck 000007"),
        QStringLiteral("leave ."),
    };
    EXPECT_EQ(walk(true), expected);
}

TEST_F(MacroFolderTest, AMissingFolderIsNotVisited)
{
    ASSERT_TRUE(QDir(mac).removeRecursively());
    // A missing root gives no calls at all, not even an enter and leave for ".".
    EXPECT_TRUE(walk(true).isEmpty());
}
