// The plain-data macro tree: depth limit, name lookup, removal with everything below.
#include "macro/MacroTree.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>

namespace {
// Each pass adds one folder inside the previous one, so the loop leaves a chain f1..f6 with parent
// at the sixth level.
TEST(MacroTreeTest, FoldersNestSixLevelsAndMacrosGoAnywhereInAFolder)
{
    MacroTree tree;
    MacroItemId parent = TopLevel;
    for (int level = 1; level <= 6; ++level) {
        parent = tree.add(parent, MacroItemKind::Folder, QStringLiteral("f%1").arg(level));
        ASSERT_NE(parent, NoItem) << level;
    }
    // The count covers only the items above: f6 has f1 through f5 over it, so 5.
    EXPECT_EQ(tree.ancestorCount(parent), 5);
    // A seventh folder level is refused with NoItem and leaves no child behind, yet a macro may
    // still go into the sixth level.
    EXPECT_EQ(tree.add(parent, MacroItemKind::Folder, QStringLiteral("f7")), NoItem);
    EXPECT_EQ(tree.children(parent).size(), 0u);
    const MacroItemId macro = tree.add(parent, MacroItemKind::Macro, QStringLiteral("m"), 7);
    ASSERT_NE(macro, NoItem);
    // Only folders hold children; a macro as parent, or an id this tree never handed out such as
    // 1234, gives NoItem.
    EXPECT_EQ(tree.add(macro, MacroItemKind::Macro, QStringLiteral("inside a macro"), 8), NoItem);
    EXPECT_EQ(tree.add(1234, MacroItemKind::Macro, QStringLiteral("unknown parent"), 9), NoItem);
}

TEST(MacroTreeTest, ChildNamesCompareWithoutCaseAndOnlyOneLevelDeep)
{
    MacroTree tree;
    const MacroItemId folder = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("Games"));
    const MacroItemId abc = tree.add(folder, MacroItemKind::Macro, QStringLiteral("abc"), 1);
    EXPECT_EQ(tree.findChild(folder, QStringLiteral("ABC")), abc);
    // findChild looks only at the direct children of the given parent, so abc inside Games is not
    // found from the top level.
    EXPECT_EQ(tree.findChild(TopLevel, QStringLiteral("abc")), NoItem);
    EXPECT_EQ(tree.findChild(TopLevel, QStringLiteral("games")), folder);
}

TEST(MacroTreeTest, RemovingAFolderRemovesEverythingBelowAndTheSelection)
{
    MacroTree tree;
    const MacroItemId keep = tree.add(TopLevel, MacroItemKind::Macro, QStringLiteral("keep"), 1);
    const MacroItemId folder = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("f"));
    const MacroItemId inner = tree.add(folder, MacroItemKind::Folder, QStringLiteral("g"));
    const MacroItemId deep = tree.add(inner, MacroItemKind::Macro, QStringLiteral("m"), 2);
    // below gives every item under the folder at any depth, and this test expects the deeper one
    // first.
    EXPECT_EQ(tree.below(folder), (std::vector<MacroItemId>{deep, inner}));
    tree.selected = deep;
    tree.remove(folder);
    EXPECT_FALSE(tree.holds(folder));
    EXPECT_FALSE(tree.holds(deep));
    // Removing a folder clears the selection when the selected item was anywhere below it.
    EXPECT_EQ(tree.selected, NoItem);
    EXPECT_EQ(tree.children(TopLevel), std::vector<MacroItemId>{keep});
}
TEST(MacroTreeTest, MovesKeepEverythingBelowAndNeverGoIntoThemselvesOrTooDeep)
{
    // a/b/c holding macro m, a two-level folder x/y, and a chain of five folders d1..d5.
    MacroTree tree;
    const MacroItemId a = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("a"));
    const MacroItemId b = tree.add(a, MacroItemKind::Folder, QStringLiteral("b"));
    const MacroItemId c = tree.add(b, MacroItemKind::Folder, QStringLiteral("c"));
    const MacroItemId m = tree.add(c, MacroItemKind::Macro, QStringLiteral("m"), 7);
    const MacroItemId x = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("x"));
    tree.add(x, MacroItemKind::Folder, QStringLiteral("y"));
    MacroItemId d5 = TopLevel;
    for (int level = 1; level <= 5; ++level)
        d5 = tree.add(d5, MacroItemKind::Folder, QStringLiteral("d%1").arg(level));
    // folderDepth counts the item and the folder levels under it: a/b/c gives 3 and a macro 0. So
    // b (depth 2) under d5 at level 5 would put c at level 7, which is refused.
    EXPECT_EQ(tree.folderDepth(a), 3);
    EXPECT_EQ(tree.folderDepth(m), 0);

    // The cases run in order on the same tree, each seeing the earlier moves: m has left c before
    // c goes to the top level, and x (depth 2) then goes into a at level 1.
    const struct {
        const char *label;
        MacroItemId item, into;
        bool moved;
    } cases[] = {
        {"into itself", a, a, false},
        {"into a folder inside it", a, c, false},
        {"into a macro", x, m, false},
        {"two levels under five", x, d5, false},  // y would be the seventh level
        {"a macro under five", m, d5, true},
        {"a folder holding one under five", b, d5, false},  // c would be the seventh level
        {"to the top level", c, TopLevel, true},
        {"a folder into another", x, a, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Parent and subtree size are taken before the move, so a refused move must leave both
        // unchanged and an accepted one must carry the whole subtree along.
        const MacroItemId parentBefore = tree.item(c.item)->parent;
        const size_t below = tree.below(c.item).size();
        EXPECT_EQ(tree.move(c.item, c.into), c.moved);
        EXPECT_EQ(tree.item(c.item)->parent, c.moved ? c.into : parentBefore);
        EXPECT_EQ(tree.below(c.item).size(), below);
        const std::vector<MacroItemId> &into = tree.children(c.into);
        EXPECT_EQ(std::count(into.begin(), into.end(), c.item), c.moved ? 1 : 0);
    }
    // The macro's data given at creation survives its move under d5.
    EXPECT_EQ(tree.item(m)->data, 7u);
    EXPECT_TRUE(tree.isWithin(m, d5));
}
// Folders come before macros, and within each group names compare without case and with digit runs
// compared as numbers: Macro 9 before Macro 10, and macro 009b after Macro 9 because 009 equals 9
// and the b then follows.
TEST(MacroTreeTest, ChildrenStayFoldersFirstInNaturalNameOrder)
{
    MacroTree tree;
    for (const char *name : {"Macro 10", "beta", "Macro 9", "Alpha", "macro 009b", "Macro 2"})
        tree.add(TopLevel, MacroItemKind::Macro, QString::fromUtf8(name), 1);
    const MacroItemId zed = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("Zed"));
    tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("apps"));
    const auto names = [&] {
        QStringList shown;
        for (MacroItemId id : tree.children(TopLevel))
            shown << tree.item(id)->text;
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{"apps", "Zed", "Alpha", "beta", "Macro 2", "Macro 9", "macro 009b", "Macro 10"}));
    // Renaming re-sorts: a now comes before apps among the folders.
    tree.rename(zed, QStringLiteral("a"));
    const MacroItemId moved = tree.add(zed, MacroItemKind::Macro, QStringLiteral("Macro 3"), 2);
    // A macro moved to the top level lands in order between Macro 2 and Macro 9.
    ASSERT_TRUE(tree.move(moved, TopLevel));
    EXPECT_EQ(names(), (QStringList{"a", "apps", "Alpha", "beta", "Macro 2", "Macro 3", "Macro 9", "macro 009b", "Macro 10"}));
}
}  // namespace
