// LoadMacroFolder: the macro tree and the macro list built from a hostile macro folder.
#include "macro/MacroLoad.h"
#include "MacroLibraryFixture.h"

namespace {
// Adds to the shared fixture a way to print a whole tree, so one comparison checks both its shape
// and its order.
class MacroLoadTest : public MacroLibraryFixture {
protected:
    // The tree as indented lines "name [id]".
    static QStringList shown(const MacroTree &tree, MacroItemId parent = TopLevel, const QString &indent = {})
    {
        QStringList lines;
        // Depth first: each child is printed, then its own subtree two spaces further in, so
        // nesting shows as indentation.
        for (MacroItemId id : tree.children(parent)) {
            const MacroTreeItem *item = tree.item(id);
            // Only macro items print their data, in hex without a prefix, so "top 42" is the macro
            // with id 0x42 and folders show just their name.
            lines << indent + item->text
                    + (item->kind == MacroItemKind::Macro ? QStringLiteral(" %1").arg(item->data, 0, 16) : QString());
            lines << shown(tree, id, indent + QStringLiteral("  "));
        }
        return lines;
    }
};

TEST_F(MacroLoadTest, TheTreeTakesSixFolderLevelsAndSkipsDeeperFoldersWithTheirContent)
{
    buildHostileMac();
    writeMacro(QStringLiteral("top.mck"), 0x42);
    // The state outside the macro folder is captured before the load and compared after it, so the
    // load must leave it unchanged.
    const QStringList before = outsideState();
    MacroTree tree;
    MacroLoadContext context;
    context.tree = &tree;
    context.withFolders = true;
    EXPECT_TRUE(withinDeadline([&] { return LoadMacroFolder(mac, context); }));
    // At every level the folder comes before the macro files, and nothing below d6 appears.
    EXPECT_EQ(shown(tree), (QStringList{
                               QStringLiteral("d1"),
                               QStringLiteral("  d2"),
                               QStringLiteral("    d3"),
                               QStringLiteral("      d4"),
                               QStringLiteral("        d5"),
                               QStringLiteral("          d6"),
                               QStringLiteral("            m6 106"),
                               QStringLiteral("          m5 105"),
                               QStringLiteral("        m4 104"),
                               QStringLiteral("      m3 103"),
                               QStringLiteral("    m2 102"),
                               QStringLiteral("  m1 101"),
                               QStringLiteral("top 42"),
                           }));
    // The first top-level child is d1, and it has no picture.
    EXPECT_TRUE(tree.item(tree.children(TopLevel).front())->picture.isEmpty());  // d1 has no d1.png
    // addToList is not set, so macros enter the tree but not the list.
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(outsideState(), before);
}

TEST_F(MacroLoadTest, WithoutATreeOnlyTheListIsFilledAndEveryFolderIsRead)
{
    buildHostileMac();
    MacroLoadContext context;
    context.withFolders = true;
    context.addToList = true;
    context.list = &list;
    EXPECT_TRUE(withinDeadline([&] { return LoadMacroFolder(mac, context); }));
    // Eight records, including 0x108, which the tree test never shows, so the depth limit applies
    // only when a tree is being built.
    EXPECT_EQ(list.count(), 8u);
    ASSERT_NE(list.find(0x108), nullptr);
    // Records loaded without reassigned ids carry no flags, unlike the unsaved flag set in the
    // reassigning test below.
    EXPECT_EQ(list.find(0x108)->MacroFlags, 0u);
}

TEST_F(MacroLoadTest, WithoutFoldersOnlyTopLevelFilesCount)
{
    writeMacro(QStringLiteral("top.mck"), 0x42);
    writeMacro(QStringLiteral("sub/inner.mck"), 0x43);
    MacroTree tree;
    MacroLoadContext context;
    context.tree = &tree;
    context.addToList = true;
    context.list = &list;
    // withFolders is not set, so sub/inner.mck is left out of both the tree and the list.
    EXPECT_TRUE(LoadMacroFolder(mac, context));
    EXPECT_EQ(shown(tree), QStringList{QStringLiteral("top 42")});
    EXPECT_EQ(list.count(), 1u);
}

TEST_F(MacroLoadTest, ReassignedIdsMarkTheRecordsUnsavedAndGoUnderTheGivenParent)
{
    writeMacro(QStringLiteral("in/a.mck"), 0x42);
    MacroTree tree;
    // The folder item is created first so that the loaded macro goes under it instead of under
    // TopLevel.
    const MacroItemId parent = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("in"));
    MacroLoadContext context;
    context.tree = &tree;
    context.parent = parent;
    context.reassignIds = true;
    context.addToList = true;
    context.list = &list;
    // The load starts at the subfolder itself, so a.mck is a top-level file of the walk.
    ASSERT_TRUE(LoadMacroFolder(at(QStringLiteral("in")), context));
    ASSERT_EQ(tree.children(parent).size(), 1u);
    const MacroTreeItem *item = tree.item(tree.children(parent).front());
    // The tree item carries the new id, not the 0x42 in the file, and that new id is the key to
    // its list record.
    EXPECT_NE(item->data, 0x42u);
    const StMacro *record = list.find(item->data);
    ASSERT_NE(record, nullptr);
    // The flag must equal MacroFlagUnsaved exactly, with no other bit set.
    EXPECT_EQ(record->MacroFlags, MacroFlagUnsaved);
}
}  // namespace
