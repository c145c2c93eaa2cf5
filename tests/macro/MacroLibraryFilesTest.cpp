// Item paths and the file helpers of the macro library, against a hostile macro folder.
#include "macro/MacroLibraryFiles.h"
#include "MacroLibraryFixture.h"
#include "platform/FileOps.h"

#include <QDirIterator>

namespace {
// Adds no members: every test runs in the fixture's data folder, with mac as the macro folder and
// outside as the folder that must stay unchanged.
class MacroLibraryFilesTest : public MacroLibraryFixture {};

TEST_F(MacroLibraryFilesTest, ItemPathsFollowTheTreeAndFailInsteadOfCutting)
{
    MacroTree tree;
    const MacroItemId folder = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("Games"));
    const MacroItemId macro = tree.add(folder, MacroItemKind::Macro, QStringLiteral("Jump"), 5);
    QString path;
    // The path runs from the macro folder down through each ancestor's text. Only a macro gets the
    // .mck extension, so a folder's path ends at its own name.
    ASSERT_TRUE(TreeItem_To_FilePath(tree, macro, path));
    EXPECT_EQ(path, mac + QStringLiteral("/Games/Jump.mck"));
    ASSERT_TRUE(TreeItem_To_FilePath(tree, folder, path));
    EXPECT_EQ(path, mac + QStringLiteral("/Games"));

    // Names the tree may hold from elsewhere never make a path that leaves the folder or is cut.
    // A name whose macro file at the top level has a path of exactly MaxPathLength characters.
    const QString atLimitOnTop = QString(MaxPathLength - mac.size() - 5, QLatin1Char('x'));
    // Each name is added under Games and must be refused. A dot name or a name with slashes would
    // leave the folder, an empty name would make no entry, and the long name is six characters
    // past the limit because of "/Games".
    for (const QString &name : {QStringLiteral(".."), QStringLiteral("a/../../b"), QString(), atLimitOnTop}) {
        SCOPED_TRACE(name.left(20).toStdString());
        const MacroItemId bad = tree.add(folder, MacroItemKind::Macro, name, 6);
        // The sentinel shows that a refused item leaves the out-parameter as it was instead of
        // writing part of a path.
        path = QStringLiteral("unchanged");
        EXPECT_FALSE(TreeItem_To_FilePath(tree, bad, path));
        EXPECT_EQ(path, QStringLiteral("unchanged"));
    }
    // mac, a slash, the name and ".mck" give mac.size() + 1 + (MaxPathLength - mac.size() - 5) + 4
    // = MaxPathLength characters, so the limit itself is accepted and only longer paths fail.
    const MacroItemId longest = tree.add(TopLevel, MacroItemKind::Macro, atLimitOnTop, 7);
    ASSERT_TRUE(TreeItem_To_FilePath(tree, longest, path));
    EXPECT_EQ(path.size(), MaxPathLength);
    EXPECT_FALSE(TreeItem_To_FilePath(tree, 999, path));
}

TEST_F(MacroLibraryFilesTest, MakeSureFolderExistCreatesRealFoldersAndPassesNoLinkBelowMac)
{
    buildHostileMac();
    const QStringList before = outsideState();
    // Only the folders above the file are made: new and new/deeper become real directories, and
    // the file is left for the caller to create.
    EXPECT_TRUE(MakeSureFolderExist(at(QStringLiteral("new/deeper/file.mck"))));
    EXPECT_EQ(FileOps::entryType(at(QStringLiteral("new/deeper"))), FileOps::EntryType::Directory);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("new/deeper/file.mck"))));

    // Each of these passes through an entry that is no real folder: the link to outside, the
    // self-pointing link and a plain file.
    EXPECT_FALSE(MakeSureFolderExist(at(QStringLiteral("out/made/file.mck"))));
    EXPECT_FALSE(MakeSureFolderExist(at(QStringLiteral("loop/made/file.mck"))));
    EXPECT_FALSE(MakeSureFolderExist(at(QStringLiteral("plain/made/file.mck"))));
    // The plain-file failure is logged with its path and ENOTDIR in hexadecimal.
    EXPECT_TRUE(log().contains(QStringLiteral("MakeSureFolderExist: create dir %1, err=0x%2")
                                   .arg(at(QStringLiteral("plain")))
                                   .arg(ENOTDIR, 0, 16)));
    EXPECT_EQ(outsideState(), before);
}

TEST_F(MacroLibraryFilesTest, MyCreateFileWritesOnlyRegularFilesInRealFolders)
{
    buildHostileMac();
    const QStringList before = outsideState();
    StMacro record = NewMacroRecord(QStringLiteral("m"));
    record.MacroFlags = MacroFlagsDirty;
    // The refused targets are the dangling link, the FIFO, paths through the outside link, the
    // link loop and a plain file, and an existing folder. Each runs within the deadline, so an
    // open that blocks on the FIFO fails the test instead of hanging it.
    for (const char *refused : {"x.mck", "pipe.mck", "out/m.mck", "loop/m.mck", "plain/m.mck", "d1"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(withinDeadline([&] { return MyCreateFile(at(QString::fromLatin1(refused)), record); }),
                  MacroFileWrite::CreateFailed);
        // A failed write keeps the dirty flag, so the record still counts as unsaved.
        EXPECT_EQ(record.MacroFlags, MacroFlagsDirty);
    }
    // x.mck stays a link and nothing appears at its target outside; the log records ELOOP for it.
    EXPECT_EQ(FileOps::entryType(at(QStringLiteral("x.mck"))), FileOps::EntryType::SymLink);
    EXPECT_TRUE(log().contains(QStringLiteral("MyCreateFile: %1, error=0x%2").arg(at(QStringLiteral("x.mck"))).arg(ELOOP, 0, 16)));
    EXPECT_EQ(outsideState(), before);

    // Missing folders on the way are created, and the successful write clears MacroFlags to 0.
    ASSERT_EQ(MyCreateFile(at(QStringLiteral("fresh/sub/m.mck")), record), MacroFileWrite::Written);
    StMacro back;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("fresh/sub/m.mck")), back), MacroFileRead::Ok);
    EXPECT_EQ(back.MacroId, record.MacroId);
    EXPECT_EQ(record.MacroFlags, 0u);
}

// A folder export copies the regular files only, never through a link or from a FIFO, replaces
// an earlier copy of a file and leaves no temporary file behind.
TEST_F(MacroLibraryFilesTest, AFolderExportCopiesRegularFilesOnlyAndReplacesEarlierCopies)
{
    buildHostileMac();
    const QStringList before = outsideState();
    const QString target = dir.path() + QStringLiteral("/export/Mac");
    // This stale file at the target lets the test check that the export replaces it with the
    // original's bytes.
    writeFile(target + QStringLiteral("/d1/m1.mck"), "an earlier export");
    const FileResult exported = withinDeadline([&] { return ExportFolderTree(mac, target); });
    ASSERT_TRUE(exported.ok()) << qPrintable(exported.reason);
    QFile copied(target + QStringLiteral("/d1/m1.mck")), original(at(QStringLiteral("d1/m1.mck")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/d1/d2/d3/d4/d5/d6/d7/d8/m8.mck")));
    for (const char *refused : {"pipe.mck", "x.mck", "out", "loop"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(QFileInfo::exists(target + QLatin1Char('/') + QString::fromLatin1(refused)));
    }
    // Hidden entries are included, so a leftover temporary whose path contains "/.varkel-" is
    // found.
    QDirIterator files(dir.path() + QStringLiteral("/export"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        EXPECT_FALSE(files.next().contains(QStringLiteral("/.varkel-")));
    EXPECT_EQ(outsideState(), before);

    // A source that is no folder fails with the reason.
    EXPECT_FALSE(ExportFolderTree(at(QStringLiteral("pipe.mck")), target).ok());
}
}  // namespace
