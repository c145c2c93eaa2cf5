// The plain-data macro tree: depth limit, name lookup, removal with everything below.
#include "macro/MacroTree.h"

#include <gtest/gtest.h>

namespace {
TEST(MacroTreeTest, FoldersNestSixLevelsAndMacrosGoAnywhereInAFolder)
{
    MacroTree tree;
    MacroItemId parent = TopLevel;
    for (int level = 1; level <= 6; ++level) {
        parent = tree.add(parent, MacroItemKind::Folder, QStringLiteral("f%1").arg(level));
        ASSERT_NE(parent, NoItem) << level;
    }
    EXPECT_EQ(tree.ancestorCount(parent), 5);
    EXPECT_EQ(tree.add(parent, MacroItemKind::Folder, QStringLiteral("f7")), NoItem);
    EXPECT_EQ(tree.children(parent).size(), 0u);
    const MacroItemId macro = tree.add(parent, MacroItemKind::Macro, QStringLiteral("m"), 7);
    ASSERT_NE(macro, NoItem);
    EXPECT_EQ(tree.add(macro, MacroItemKind::Macro, QStringLiteral("inside a macro"), 8), NoItem);
    EXPECT_EQ(tree.add(1234, MacroItemKind::Macro, QStringLiteral("unknown parent"), 9), NoItem);
}

TEST(MacroTreeTest, ChildNamesCompareWithoutCaseAndOnlyOneLevelDeep)
{
    MacroTree tree;
    const MacroItemId folder = tree.add(TopLevel, MacroItemKind::Folder, QStringLiteral("Games"));
    const MacroItemId abc = tree.add(folder, MacroItemKind::Macro, QStringLiteral("abc"), 1);
    EXPECT_EQ(tree.findChild(folder, QStringLiteral("ABC")), abc);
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
    EXPECT_EQ(tree.below(folder), (std::vector<MacroItemId>{deep, inner}));
    tree.selected = deep;
    tree.remove(folder);
    EXPECT_FALSE(tree.holds(folder));
    EXPECT_FALSE(tree.holds(deep));
    EXPECT_EQ(tree.selected, NoItem);
    EXPECT_EQ(tree.children(TopLevel), std::vector<MacroItemId>{keep});
}
}  // namespace
