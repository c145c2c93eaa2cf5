/*
 * Tests CTreeCtrlEx, a tree widget that keeps a record per item (kind, value, image, ownership,
 * expansion, text offset) and reports clicks and keys to its parent as posted messages carrying
 * control id 17. The fixture gives it a MessageSink parent, creates it there with open and close
 * folder images on a black background, and offers leaf() and folder() helpers that insert without
 * selecting. Tests cover nesting limits, sibling placement, depth-first walks, shared images,
 * refusal of items the tree does not hold, mouse and key reports, tooltips and painting.
 */
#include "controls/CTreeCtrlEx.h"

#include "ControlsTestSupport.h"
#include "base/Messages.h"

#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {
class TreeCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        skin.add("open.png", {16, 16}, Qt::yellow);
        skin.add("close.png", {16, 16}, Qt::darkYellow);
        skin.add("item.png", {16, 16}, Qt::cyan);
        parent.resize(300, 300);
        parent.show();
        // 17 is the id the tree puts in wParam of its posted messages, as the click and delete-key
        // tests check; the tree covers 260 by 260 of the 300 by 300 parent.
        tree.Create(&parent, 17, nullptr, skin.path() + "skins/open.png", skin.path() + "skins/close.png",
                    QRect(0, 0, 260, 260));
        // A black background lets text be found by lightness and the selection fill be checked as
        // an exact colour.
        tree.SetBackgroundColor(Qt::black);
    }
    // The InsertItem arguments as used here: parent, select flag, folder flag, image path, text,
    // value, an unused zero, and the text offset last.
    QTreeWidgetItem *leaf(QTreeWidgetItem *under, const QString &text, uint32_t value = 0)
    {
        return tree.InsertItem(under, false, false, {}, text, value, 0, 0);
    }
    QTreeWidgetItem *folder(QTreeWidgetItem *under, const QString &text)
    {
        return tree.InsertItem(under, false, true, {}, text, 0, 0, 0);
    }
    // The centre of the item's row in viewport coordinates, where the mouse events below are sent.
    QPoint on(QTreeWidgetItem *item) { return tree.visualItemRect(item).center(); }
    QWidget *view() { return tree.viewport(); }
    // Delivers pending posts first, then returns only messages of the given kind.
    std::vector<PostedMessage> take(uint32_t msg) { return parent.take(msg); }

    TestSkinFolder skin;
    MessageSink parent;
    CTreeCtrlEx tree;
};
}  // namespace

// A folder whose image loads from a path owns that image. A leaf whose image file is missing gets
// no image but keeps its value.
TEST_F(TreeCtrl, RecordsCarryKindValueAndImage)
{
    QTreeWidgetItem *f = tree.InsertItem(nullptr, false, true, skin.path() + "skins/item.png", "Games", 0, 0, 4);
    QTreeWidgetItem *m = tree.InsertItem(f, true, false, skin.path() + "skins/missing.png", "Reload", 0x123456, 0, 0);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(m, nullptr);
    const TreeItemRecord *folderRecord = tree.FindRecord(f);
    const TreeItemRecord *macroRecord = tree.FindRecord(m);
    ASSERT_NE(folderRecord, nullptr);
    ASSERT_NE(macroRecord, nullptr);
    EXPECT_EQ(folderRecord->kind, TreeItemRecord::Folder);
    EXPECT_TRUE(folderRecord->ownsImage);
    EXPECT_EQ(folderRecord->textOffset, 4);
    EXPECT_EQ(macroRecord->kind, TreeItemRecord::Leaf);
    EXPECT_EQ(macroRecord->image, nullptr);  // a missing picture leaves the image out
    EXPECT_EQ(macroRecord->value, 0x123456u);
    // Inserting with the select flag expands the parent folder and selects the item.
    EXPECT_TRUE(folderRecord->expanded);
    EXPECT_TRUE(f->isExpanded());
    EXPECT_EQ(tree.SelectedItem(), m);
    // Depth counts from 0 at the top level, so a child of a top-level folder is 1.
    EXPECT_EQ(tree.Depth(m), 1);
}

// Folders 0 to 5 make six nested levels, and a seventh is refused. A leaf still fits at depth 6,
// and nothing goes under a leaf. Records: six folders, the deep leaf and the top-level leaf make
// 8; the refused inserts add none.
TEST_F(TreeCtrl, FoldersNestAtMostFiveDeepAndNothingGoesUnderALeaf)
{
    QTreeWidgetItem *f = folder(nullptr, "0");
    for (int depth = 1; depth <= 5; ++depth) {
        f = folder(f, QString::number(depth));
        ASSERT_NE(f, nullptr) << "depth " << depth;
    }
    ASSERT_EQ(tree.Depth(f), 5);
    EXPECT_EQ(folder(f, "too deep"), nullptr);
    EXPECT_NE(leaf(f, "a macro may go there"), nullptr);
    QTreeWidgetItem *macro = leaf(nullptr, "macro");
    EXPECT_EQ(leaf(macro, "child of a leaf"), nullptr);
    EXPECT_EQ(folder(macro, "folder under a leaf"), nullptr);
    EXPECT_EQ(tree.RecordCount(), 8u);
}

// AppendItem adds at the top level. InsertItemNear puts b before c when the flag is true and d
// after it when false. A null anchor and the invisible root are both refused.
TEST_F(TreeCtrl, InsertNearPlacesSiblingsAndRefusesNoAnchor)
{
    QTreeWidgetItem *a = tree.AppendItem(nullptr, "a", 1, 0);
    QTreeWidgetItem *c = tree.AppendItem(nullptr, "c", 3, 0);
    EXPECT_NE(tree.InsertItemNear(c, true, nullptr, "b", 2, 0), nullptr);
    EXPECT_NE(tree.InsertItemNear(c, false, nullptr, "d", 4, 0), nullptr);
    EXPECT_EQ(tree.InsertItemNear(nullptr, true, nullptr, "x", 0, 0), nullptr);
    EXPECT_EQ(tree.InsertItemNear(tree.invisibleRootItem(), true, nullptr, "x", 0, 0), nullptr);
    QStringList order;
    tree.WalkChildren(nullptr, [&order](QTreeWidgetItem *, TreeItemRecord *r, const QString &text) {
        order << QStringLiteral("%1=%2").arg(text).arg(r ? r->value : 0);
        // Returning false keeps the walk going, so every item is collected.
        return false;
    }, false);
    EXPECT_EQ(order, QStringList({"a=1", "b=2", "c=3", "d=4"}));
    EXPECT_EQ(tree.indexOfTopLevelItem(a), 0);
}

// With the flag true, the walk visits children before their folder (f1, g1, g, f, top). It returns
// true as soon as the callback does, and the third walk deletes items while walking.
TEST_F(TreeCtrl, WalkIsDepthFirstStopsOnAnswerAndAllowsDeleting)
{
    QTreeWidgetItem *f = folder(nullptr, "f");
    leaf(f, "f1");
    QTreeWidgetItem *g = folder(f, "g");
    leaf(g, "g1");
    leaf(nullptr, "top");
    QStringList seen;
    EXPECT_FALSE(tree.WalkChildren(nullptr, [&seen](QTreeWidgetItem *, TreeItemRecord *, const QString &t) {
        seen << t;
        return false;
    }, true));
    EXPECT_EQ(seen, QStringList({"f1", "g1", "g", "f", "top"}));
    EXPECT_TRUE(tree.WalkChildren(nullptr, [](QTreeWidgetItem *, TreeItemRecord *, const QString &t) {
        return t == "g";
    }, true));
    // Deleting every visited item, children first, empties the tree.
    tree.WalkChildren(nullptr, [this](QTreeWidgetItem *item, TreeItemRecord *, const QString &) {
        tree.DeleteItem(item);
        return false;
    }, true);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.RecordCount(), 0u);
}

// Two records point at one image the caller owns. Deleting one item must leave the image intact
// and still referenced by the other record. DeleteAll must then clear that record, and the test's
// local image outlives the tree's use of it.
TEST_F(TreeCtrl, DeletingAnItemLeavesASharedImageAlone)
{
    QImage shared(16, 16, QImage::Format_ARGB32);
    shared.fill(Qt::green);
    QTreeWidgetItem *a = tree.AppendItem(&shared, "key down", 0x41, 1);
    tree.AppendItem(&shared, "key up", 0x41, 0);
    tree.DeleteItem(a);
    EXPECT_EQ(tree.RecordCount(), 1u);
    EXPECT_EQ(shared.pixelColor(3, 3), QColor(Qt::green));
    const TreeItemRecord *left = tree.FindRecord(tree.topLevelItem(0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->image, &shared);
    tree.DeleteAll();
    EXPECT_EQ(tree.RecordCount(), 0u);
}

TEST_F(TreeCtrl, ItemsItDoesNotHoldAreRefusedUntouched)
{
    // A click message still queued when its item is deleted, a child deleted with its folder, and
    // an item of another tree: none of them may be read or changed through this control.
    QTreeWidgetItem *clicked = leaf(nullptr, "clicked");
    QTreeWidgetItem *gone = folder(nullptr, "gone");
    QTreeWidgetItem *goneChild = folder(gone, "inside");
    QTreeWidgetItem *kept = folder(nullptr, "kept");
    leaf(kept, "kept child");
    CTreeCtrlEx other;
    QTreeWidgetItem *foreign = other.InsertItem(nullptr, false, true, {}, "foreign", 0, 0, 0);
    // The click is posted with the item pointer in lParam; the deletes that follow leave that
    // queued message naming a removed item.
    QTest::mouseClick(view(), Qt::LeftButton, {}, on(clicked));
    ASSERT_TRUE(tree.DeleteItem(clicked));
    ASSERT_TRUE(tree.DeleteItem(gone));
    // take() delivers the queued click only now, after both deletes.
    const auto clicks = take(Msg::TreeLeftClick);
    ASSERT_EQ(clicks.size(), 1u);
    ASSERT_EQ(tree.RecordCount(), 2u);

    struct Case {
        const char *name;
        QTreeWidgetItem *item;
    } cases[] = {
        {"item of a queued click", reinterpret_cast<QTreeWidgetItem *>(clicks[0].lParam)},
        {"child of a deleted folder", goneChild},
        {"item of another tree", foreign},
    };
    const QString text = QStringLiteral("renamed");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every entry point is tried: none may succeed, find a record, give a depth other than -1,
        // call back, insert under or near it, or delete it.
        EXPECT_FALSE(tree.SetItem(c.item, 7u, &text));
        EXPECT_FALSE(tree.ToggleExpand(c.item));
        EXPECT_EQ(tree.FindRecord(c.item), nullptr);
        EXPECT_EQ(tree.Depth(c.item), -1);
        bool called = false;
        EXPECT_FALSE(tree.WalkChildren(c.item, [&called](QTreeWidgetItem *, TreeItemRecord *, const QString &) {
            called = true;
            return true;
        }, true));
        EXPECT_FALSE(called);
        EXPECT_EQ(tree.InsertItem(c.item, true, false, {}, "x", 0, 0, 0), nullptr);
        EXPECT_EQ(tree.InsertItem(c.item, true, true, {}, "x", 0, 0, 0), nullptr);
        EXPECT_EQ(tree.InsertItemNear(c.item, false, nullptr, "x", 0, 0), nullptr);
        EXPECT_FALSE(tree.DeleteItem(c.item));
    }
    // The tree and the other tree are as they were.
    EXPECT_EQ(tree.RecordCount(), 2u);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(kept->child(0)->text(0), QStringLiteral("kept child"));
    EXPECT_EQ(other.RecordCount(), 1u);
    EXPECT_EQ(foreign->text(0), QStringLiteral("foreign"));
    // The foreign folder must stay collapsed in its own tree's record.
    EXPECT_FALSE(other.FindRecord(foreign)->expanded);
}

// A left click posts TreeLeftClick with id 17 and the item only when the selection changes;
// clicking the same item again posts nothing. A click on empty space at y 240, below both rows,
// clears the selection and posts lParam 0 once; a repeat posts nothing.
TEST_F(TreeCtrl, LeftClickReportsOnlyChangesAndEmptySpaceClears)
{
    QTreeWidgetItem *a = leaf(nullptr, "alpha");
    leaf(nullptr, "beta");
    QTest::mouseClick(view(), Qt::LeftButton, {}, on(a));
    auto clicks = take(Msg::TreeLeftClick);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].wParam, 17u);
    EXPECT_EQ(clicks[0].lParam, intptr_t(a));
    EXPECT_EQ(tree.SelectedItem(), a);
    // Cleared so later takes see only new messages.
    parent.messages.clear();

    QTest::mouseClick(view(), Qt::LeftButton, {}, on(a));
    EXPECT_TRUE(take(Msg::TreeLeftClick).empty());

    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(100, 240));
    clicks = take(Msg::TreeLeftClick);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].lParam, 0);
    EXPECT_EQ(tree.SelectedItem(), nullptr);
    parent.messages.clear();
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(100, 240));
    EXPECT_TRUE(take(Msg::TreeLeftClick).empty());
}

TEST_F(TreeCtrl, DoubleClickTogglesAFolderAndRightReleasePosts)
{
    QTreeWidgetItem *f = folder(nullptr, "folder");
    leaf(f, "inside");
    QTreeWidgetItem *b = leaf(nullptr, "beta");
    // The double click is built by hand and sent straight to the viewport. It must expand the
    // folder in both the widget and its record, and post TreeDoubleClick with the folder.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(on(f)), view()->mapToGlobal(QPointF(on(f))), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &dbl);
    EXPECT_TRUE(f->isExpanded());
    EXPECT_TRUE(tree.FindRecord(f)->expanded);
    auto doubles = take(Msg::TreeDoubleClick);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0].lParam, intptr_t(f));

    // A right click must select the item and post TreeRightUp naming it.
    QTest::mouseClick(view(), Qt::RightButton, {}, on(b));
    const auto rights = take(Msg::TreeRightUp);
    ASSERT_EQ(rights.size(), 1u);
    EXPECT_EQ(rights[0].lParam, intptr_t(b));
    EXPECT_EQ(tree.SelectedItem(), b);
}

// A letter key must not move the selection. Delete is reported only on release, with id 17 and
// lParam 0.
TEST_F(TreeCtrl, KeysDoNothingButDeleteAndArrowsReachTheParent)
{
    QTreeWidgetItem *a = leaf(nullptr, "alpha");
    leaf(nullptr, "beta");
    tree.setCurrentItem(a);
    QTest::keyClick(&tree, Qt::Key_B);
    EXPECT_EQ(tree.SelectedItem(), a);
    EXPECT_TRUE(parent.take(Msg::TreeDeleteKey).empty());
    QTest::keyPress(&tree, Qt::Key_Delete);
    EXPECT_TRUE(take(Msg::TreeDeleteKey).empty());  // only the release counts
    QTest::keyRelease(&tree, Qt::Key_Delete);
    const auto deletes = take(Msg::TreeDeleteKey);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].wParam, 17u);
    EXPECT_EQ(deletes[0].lParam, 0);
    parent.keys.clear();
    // Down does not move the selection; the parent receives both the press and the release, so
    // Key_Down is recorded twice.
    QTest::keyClick(&tree, Qt::Key_Down);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(parent.keys, (std::vector<int>{Qt::Key_Down, Qt::Key_Down}));
    EXPECT_EQ(tree.SelectedItem(), a);
}

// With mouse handling off, neither button selects anything or posts a message.
TEST_F(TreeCtrl, MouseHandlingOffIgnoresClicks)
{
    QTreeWidgetItem *a = leaf(nullptr, "alpha");
    tree.SetMouseHandling(false);
    QTest::mouseClick(view(), Qt::LeftButton, {}, on(a));
    QTest::mouseClick(view(), Qt::RightButton, {}, on(a));
    EXPECT_EQ(tree.SelectedItem(), nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(parent.messages.empty());
}

// A name longer than 20 characters gets its full text as tooltip. A 21-character name sets
// ActiveToolTip at once, but the tip appears only after a delay. Moving onto a 20-character name
// clears it and the tip hides.
TEST_F(TreeCtrl, LongNamesGetATooltip)
{
    QTreeWidgetItem *twenty = leaf(nullptr, QString(20, QLatin1Char('a')));
    QTreeWidgetItem *twentyOne = leaf(nullptr, QString(21, QLatin1Char('b')));
    MoveMouse(*view(), on(twentyOne));
    EXPECT_EQ(tree.ActiveToolTip(), QString(21, QLatin1Char('b')));
    EXPECT_FALSE(QToolTip::isVisible());  // it waits a second
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QString(21, QLatin1Char('b')));
    MoveMouse(*view(), on(twenty));
    EXPECT_TRUE(tree.ActiveToolTip().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(TreeCtrl, SelectedRowIsFilledAcrossTheWholeWidth)
{
    QTreeWidgetItem *a = leaf(nullptr, "alpha");
    QTreeWidgetItem *b = leaf(nullptr, "beta");
    tree.setCurrentItem(b);
    const QImage shot = view()->grab().toImage();
    const int selectedY = tree.visualItemRect(b).center().y();
    const int plainY = tree.visualItemRect(a).center().y();
    // 0x96FFFFFF over black.
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, selectedY), QColor(150, 150, 150));
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, plainY), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(100, 100, 100));  // the frame
}

// A leaf without an image keeps the text offset it was given, at the top level (where the
// text would otherwise start on the frame) and inside a folder alike.
TEST_F(TreeCtrl, LeavesWithoutAnImageKeepTheirTextOffset)
{
    QTreeWidgetItem *games = folder(nullptr, "Games");
    // The folder starts collapsed, so one toggle expands it and its leaves get painted rows.
    tree.ToggleExpand(games);
    // Offsets 0, 5 and 9 at the top level and 0 and 5 in the folder. Each offset must shift the
    // text by exactly that many pixels from the zero-offset row at the same level.
    const std::pair<QTreeWidgetItem *, int> rows[] = {{nullptr, 0}, {nullptr, 5}, {nullptr, 9}, {games, 0}, {games, 5}};
    std::vector<QTreeWidgetItem *> items;
    for (const auto &[under, offset] : rows)
        items.push_back(tree.InsertItem(under, false, false, {}, "Reload", 0, 0, offset));
    const QImage shot = view()->grab().toImage();
    // The first column of a row's text, the frame left out.
    auto textStart = [&](QTreeWidgetItem *item) {
        const QRect row = tree.visualItemRect(item);
        // Column 0 and the last column are skipped because the frame is painted there.
        for (int x = 1; x < shot.width() - 1; ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                if (shot.pixelColor(x, y).lightness() > 150)
                    return x;
        return -1;
    };
    const int topLevel = textStart(items[0]), nested = textStart(items[3]);
    ASSERT_GE(topLevel, 0);
    ASSERT_GT(nested, topLevel);
    EXPECT_EQ(textStart(items[1]), topLevel + 5);
    EXPECT_EQ(textStart(items[2]), topLevel + 9);
    EXPECT_EQ(textStart(items[4]), nested + 5);
    EXPECT_GE(textStart(items[1]), 1 + 5);  // clear of the frame
}
