// Macro files sharing an id, as a file manager's copy leaves them: which file keeps the id, at
// start-up and when the editor reads the folder while running, and what a failed write does.
#include "macro/MacroLoad.h"
#include "macro/MacroReconcile.h"
#include "MacroLibraryFixture.h"
#include "support/FileSizeLimit.h"

#include <QDateTime>
#include <map>

namespace {

constexpr uint32_t Shared = 0x4242;

class MacroReconcileTest : public MacroLibraryFixture {
protected:
    // A macro file whose record is named name (not necessarily after the file), modified at
    // minutesAgo minutes before now.
    void writeNamed(const QString &relative, const QString &name, int minutesAgo, uint32_t id = Shared)
    {
        StMacro m = NewMacroRecord(name);
        m.MacroId = id;
        m.MacroFlags = MacroFlagsDirty;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at(relative)).path()));
        ASSERT_EQ(WriteMacroFile(at(relative), m), MacroFileWrite::Written);
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                                     QFileDevice::FileModificationTime));
    }
    uint32_t idOnDisk(const QString &relative) const
    {
        StMacro record{};
        return ReadMacroFile(at(relative), record) == MacroFileRead::Ok ? record.MacroId : 0;
    }
    // The files of the folder that hold the shared id.
    QStringList keepers(const QStringList &files) const
    {
        QStringList holding;
        for (const QString &file : files)
            if (idOnDisk(file) == Shared)
                holding << file;
        return holding;
    }
};

}  // namespace

TEST_F(MacroReconcileTest, TheIdStaysWithTheFileNamedAfterItThenTheOlderThenTheFirst)
{
    struct File {
        const char *path, *name;
        int minutesAgo;
    };
    const struct {
        const char *label;
        std::vector<File> files;
        const char *keeper;
    } cases[] = {
        // "Macro 1 copy.mck" sorts first and is the older, yet its name is not its own.
        {"named after its file", {{"Macro 1 copy.mck", "Macro 1", 30}, {"Macro 1.mck", "Macro 1", 10}}, "Macro 1.mck"},
        {"neither named, the older", {{"a.mck", "x", 5}, {"b.mck", "x", 50}}, "b.mck"},
        {"same age, the first", {{"a.mck", "x", 20}, {"b.mck", "x", 20}}, "a.mck"},
        {"three files", {{"c.mck", "c", 1}, {"sub/d.mck", "x", 90}, {"e.mck", "x", 99}}, "c.mck"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(mac).removeRecursively();
        QStringList paths;
        for (const File &file : c.files) {
            writeNamed(QString::fromUtf8(file.path), QString::fromUtf8(file.name), file.minutesAgo);
            paths << QString::fromUtf8(file.path);
        }
        list.clear();
        EXPECT_EQ(AddFolderMacrosToList(ReadMacroFolder(mac, true), list), int(c.files.size()));
        EXPECT_EQ(keepers(paths), QStringList{QString::fromUtf8(c.keeper)});
        // Every file now has an id of its own, and the list holds each.
        std::map<uint32_t, int> ids;
        for (const QString &path : paths)
            ++ids[idOnDisk(path)];
        EXPECT_EQ(ids.size(), c.files.size());
        for (const auto &[id, count] : ids)
            EXPECT_NE(list.find(id), nullptr) << std::hex << id;
        // Read again, nothing changes: the ids are settled on disk.
        list.clear();
        AddFolderMacrosToList(ReadMacroFolder(mac, true), list);
        for (const QString &path : paths)
            EXPECT_EQ(list.find(idOnDisk(path)) != nullptr, true) << qPrintable(path);
    }
}

// The editor reads the folder while the program runs: the copy gets its own id in the tree and
// the list, and a file that arrived meanwhile joins the list so that its edits have a record.
TEST_F(MacroReconcileTest, WhileRunningCopiesGetTheirOwnIdAndArrivedFilesJoinTheList)
{
    writeNamed(QStringLiteral("Macro 1.mck"), QStringLiteral("Macro 1"), 60);
    list.clear();
    AddFolderMacrosToList(ReadMacroFolder(mac, true), list);
    ASSERT_NE(list.find(Shared), nullptr);
    list.find(Shared)->LoopCount = 7;  // an edit not saved yet stays with the original
    writeNamed(QStringLiteral("Macro 1 copy.mck"), QStringLiteral("Macro 1"), 0);
    writeNamed(QStringLiteral("arrived.mck"), QStringLiteral("arrived"), 0, 0x777);

    MacroTree tree;
    MacroLoadContext context;
    context.tree = &tree;
    context.addToList = true;
    context.list = &list;
    ASSERT_TRUE(LoadMacroFolder(mac, context));
    std::map<QString, uint32_t> items;
    for (MacroItemId id : tree.children(TopLevel))
        items[tree.item(id)->text] = tree.item(id)->data;
    EXPECT_EQ(items[QStringLiteral("Macro 1")], Shared);
    EXPECT_NE(items[QStringLiteral("Macro 1 copy")], Shared);
    EXPECT_EQ(items[QStringLiteral("Macro 1 copy")], idOnDisk(QStringLiteral("Macro 1 copy.mck")));
    EXPECT_EQ(items[QStringLiteral("arrived")], 0x777u);
    for (const auto &[name, id] : items)
        EXPECT_NE(list.find(id), nullptr) << qPrintable(name);
    EXPECT_EQ(list.find(Shared)->LoopCount, 7u);
    EXPECT_EQ(list.count(), 3u);
}

TEST_F(MacroReconcileTest, ACopyThatCannotBeRenumberedIsLeftOutAndKeepsItsFile)
{
    writeNamed(QStringLiteral("Macro 1.mck"), QStringLiteral("Macro 1"), 60);
    writeNamed(QStringLiteral("Macro 1 copy.mck"), QStringLiteral("Macro 1"), 0);
    const QByteArray copyBefore = [&] {
        QFile file(at(QStringLiteral("Macro 1 copy.mck")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    MacroTree tree;
    MacroLoadContext context;
    context.tree = &tree;
    context.addToList = true;
    context.list = &list;
    {
        const FileSizeLimit full(100);  // no macro file fits: the write fails as on a full disk
        ASSERT_TRUE(full.set());
        LoadMacroFolder(mac, context);
    }
    ASSERT_EQ(tree.children(TopLevel).size(), 1u);
    EXPECT_EQ(tree.item(tree.children(TopLevel).front())->text, QStringLiteral("Macro 1"));
    EXPECT_EQ(list.count(), 1u);
    QFile copy(at(QStringLiteral("Macro 1 copy.mck")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), copyBefore);
}
