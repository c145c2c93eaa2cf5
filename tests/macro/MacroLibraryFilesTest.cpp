// Item paths and the file helpers of the macro library, against a hostile macro folder.
#include "macro/MacroLibraryFiles.h"
#include "MacroLibraryFixture.h"
#include "platform/FileOps.h"

namespace {
class MacroLibraryFilesTest : public MacroLibraryFixture {};

TEST_F(MacroLibraryFilesTest, ItemPathsFollowTheTreeAndFailInsteadOfCutting)
{
    MacroTree tree;
    const MacroItemId folder = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("Games"));
    const MacroItemId macro = tree.add(folder, MacroItemKind::Macro, QStringLiteral("Jump"), 5);
    QString path;
    ASSERT_TRUE(TreeItem_To_FilePath(tree, macro, path));
    EXPECT_EQ(path, mac + QStringLiteral("/Games/Jump.mck"));
    ASSERT_TRUE(TreeItem_To_FilePath(tree, folder, path));
    EXPECT_EQ(path, mac + QStringLiteral("/Games"));

    // Names the tree may hold from elsewhere never make a path that leaves the folder or is cut.
    // A name whose macro file at the top level has a path of exactly MaxPathLength characters.
    const QString atLimitOnTop = QString(MaxPathLength - mac.size() - 5, QLatin1Char('x'));
    for (const QString &name : {QStringLiteral(".."), QStringLiteral("a/../../b"), QString(), atLimitOnTop}) {
        SCOPED_TRACE(name.left(20).toStdString());
        const MacroItemId bad = tree.add(folder, MacroItemKind::Macro, name, 6);
        path = QStringLiteral("unchanged");
        EXPECT_FALSE(TreeItem_To_FilePath(tree, bad, path));
        EXPECT_EQ(path, QStringLiteral("unchanged"));
    }
    const MacroItemId longest = tree.add(TopLevel, MacroItemKind::Macro, atLimitOnTop, 7);
    ASSERT_TRUE(TreeItem_To_FilePath(tree, longest, path));
    EXPECT_EQ(path.size(), MaxPathLength);
    EXPECT_FALSE(TreeItem_To_FilePath(tree, 999, path));
}

TEST_F(MacroLibraryFilesTest, MakeSureFolderExistCreatesRealFoldersAndPassesNoLinkBelowMac)
{
    buildHostileMac();
    const QStringList before = outsideState();
    EXPECT_TRUE(MakeSureFolderExist(at(QStringLiteral("new/deeper/file.mck"))));
    EXPECT_EQ(FileOps::entryType(at(QStringLiteral("new/deeper"))), FileOps::EntryType::Directory);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("new/deeper/file.mck"))));

    EXPECT_FALSE(MakeSureFolderExist(at(QStringLiteral("out/made/file.mck"))));
    EXPECT_FALSE(MakeSureFolderExist(at(QStringLiteral("loop/made/file.mck"))));
    EXPECT_FALSE(MakeSureFolderExist(at(QStringLiteral("plain/made/file.mck"))));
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
    for (const char *refused : {"x.mck", "pipe.mck", "out/m.mck", "loop/m.mck", "plain/m.mck", "d1"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(withinDeadline([&] { return MyCreateFile(at(QString::fromLatin1(refused)), record); }),
                  MacroFileWrite::CreateFailed);
        EXPECT_EQ(record.MacroFlags, MacroFlagsDirty);
    }
    EXPECT_EQ(FileOps::entryType(at(QStringLiteral("x.mck"))), FileOps::EntryType::SymLink);
    EXPECT_TRUE(log().contains(QStringLiteral("MyCreateFile: %1, error=0x%2").arg(at(QStringLiteral("x.mck"))).arg(ELOOP, 0, 16)));
    EXPECT_EQ(outsideState(), before);

    ASSERT_EQ(MyCreateFile(at(QStringLiteral("fresh/sub/m.mck")), record), MacroFileWrite::Written);
    StMacro back;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("fresh/sub/m.mck")), back), MacroFileRead::Ok);
    EXPECT_EQ(back.MacroId, record.MacroId);
    EXPECT_EQ(record.MacroFlags, 0u);
}

TEST_F(MacroLibraryFilesTest, MyCopyFileCopiesRegularFilesAndNeverReplaces)
{
    buildHostileMac();
    const QStringList before = outsideState();
    const QString source = at(QStringLiteral("d1/m1.mck"));
    const QString target = dir.path() + QStringLiteral("/export/a/m1.mck");
    ASSERT_TRUE(MyCopyFile(source, target));
    QFile copied(target), original(source);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());

    writeFile(dir.path() + QStringLiteral("/export/taken.mck"), "kept");
    EXPECT_FALSE(MyCopyFile(source, dir.path() + QStringLiteral("/export/taken.mck")));
    QFile taken(dir.path() + QStringLiteral("/export/taken.mck"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("kept"));
    EXPECT_TRUE(log().contains(QStringLiteral("MyCopyFile: %1, error=0x%2").arg(source).arg(EEXIST, 0, 16)));

    for (const char *refused : {"pipe.mck", "x.mck", "out", "loop"}) {
        SCOPED_TRACE(refused);
        const QString to = dir.path() + QStringLiteral("/export/") + QString::fromLatin1(refused);
        EXPECT_FALSE(withinDeadline([&] { return MyCopyFile(at(QString::fromLatin1(refused)), to); }));
        EXPECT_FALSE(QFileInfo::exists(to));
    }
    // No temporary file is left behind by the failures.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/export")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("a"), QStringLiteral("taken.mck")}));
    EXPECT_EQ(outsideState(), before);
}
}  // namespace
