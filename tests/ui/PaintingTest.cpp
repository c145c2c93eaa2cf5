// Painting keys by dragging in the custom lighting mode: the stroke on its own (clicks, drags,
// bands), then the keyboard picture and the lighting panel inside the main window on a simulated
// keyboard with ApplyNow (what a drag, a band and the picture's menu write into the profile and
// send to the keyboard), and screenshots of a band and of a filled group.
#include "KBColorTestSupport.h"

#include "WinMessage.h"
#include "apply/ApplyWorker.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/MenuLibrary.h"
#include "settings/LightingModel.h"
#include "settings/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "support/SkinnedMenus.h"
#include "support/WaitFor.h"
#include "ui/keys/PaintStroke.h"
#include "ui/lighting/CLedDlg.h"
#include "ui/lighting/PaintMenu.h"
#include "ui/main/CVarkelDlg.h"

#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

// The stroke alone, over three keys side by side: 0 at x 0..9, 1 at 10..19, 2 at 20..29 (y 0..9).
namespace {

int threeKeys(QPoint p)
{
    return p.y() >= 0 && p.y() < 10 && p.x() >= 0 && p.x() < 30 ? p.x() / 10 : -1;
}

const std::vector<QRect> ThreeBounds = {QRect(0, 0, 10, 10), QRect(10, 0, 10, 10), QRect(20, 0, 10, 10)};

}  // namespace

// Moving about inside the pressed key keeps the press a click; the pressed key joins with the
// first other key, and every key joins once however often it is crossed.
TEST(PaintStroke, StaysAClickUntilASecondKeyAndTakesEachKeyOnce)
{
    PaintStroke stroke;
    stroke.begin({2, 5}, 0, PaintStroke::Action::Paint);
    EXPECT_TRUE(stroke.moveTo({8, 2}, threeKeys).empty());
    EXPECT_FALSE(stroke.dragged());

    EXPECT_EQ(stroke.moveTo({12, 5}, threeKeys), (std::vector<int>{0, 1}));
    EXPECT_TRUE(stroke.dragged());
    EXPECT_TRUE(stroke.moveTo({2, 5}, threeKeys).empty());  // back over 1 and 0
    EXPECT_EQ(stroke.finish(ThreeBounds), (std::vector<int>{0, 1}));
    EXPECT_FALSE(stroke.active());

    stroke.begin({2, 5}, 0, PaintStroke::Action::Erase);
    stroke.moveTo({9, 5}, threeKeys);
    EXPECT_TRUE(stroke.finish(ThreeBounds).empty());  // a click: the picture's click path decides
}

// One move event across the whole row still takes the key in the middle: the line between the
// points is walked, not only its end.
TEST(PaintStroke, AFastMoveSkipsNoKey)
{
    PaintStroke stroke;
    stroke.begin({1, 1}, 0, PaintStroke::Action::Paint);
    EXPECT_EQ(stroke.moveTo({28, 8}, threeKeys), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(stroke.action(), PaintStroke::Action::Paint);
}

// A press on the background pulls a band once the pointer has moved a few pixels; at the end the
// band takes the keys whose middle lies in it, not those it merely touches.
TEST(PaintStroke, ABandTakesTheKeysWhoseMiddleItHolds)
{
    PaintStroke stroke;
    stroke.begin({40, 20}, -1, PaintStroke::Action::Erase);
    stroke.moveTo({39, 19}, threeKeys);
    EXPECT_FALSE(stroke.banding());
    EXPECT_TRUE(stroke.band().isEmpty());

    EXPECT_TRUE(stroke.moveTo({16, -3}, threeKeys).empty());  // over keys 1 and 2, the middle of 1 outside
    EXPECT_TRUE(stroke.banding());
    EXPECT_EQ(stroke.band(), QRect(QPoint(16, -3), QPoint(40, 20)));
    EXPECT_EQ(stroke.finish(ThreeBounds), (std::vector<int>{2}));

    stroke.begin({40, 20}, -1, PaintStroke::Action::Paint);
    stroke.moveTo({31, 20}, threeKeys);  // a band holding no key
    EXPECT_TRUE(stroke.dragged());
    EXPECT_TRUE(stroke.finish(ThreeBounds).empty());
}

// The picture's menu: the colour item only over a painted key, the other groups under "Copy".
TEST(PaintMenuItems, OfferTheOtherGroupsAndDecodeBack)
{
    const std::vector<MenuExItem> items = PaintMenu::Items(false, 2);
    std::vector<int> top, copies;
    int copyIndex = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].parent == MENUEX_TOP_LEVEL) {
            top.push_back(items[i].id);
            if (items[i].id == int(PaintMenu::Action::CopyGroup))
                copyIndex = int(i);
        } else {
            EXPECT_EQ(items[i].parent, copyIndex);
            const std::optional<PaintMenu::Choice> choice = PaintMenu::Decode(uintptr_t(items[i].id));
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->action, PaintMenu::Action::CopyGroup);
            copies.push_back(choice->group);
        }
    }
    EXPECT_EQ(top, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(copies, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(PaintMenu::Items(true, 0).front().id, int(PaintMenu::Action::PickColour));
    EXPECT_EQ(PaintMenu::Items(true, 0).size(), 8u);
    for (uintptr_t bad : {uintptr_t(0), uintptr_t(4), uintptr_t(9), uintptr_t(15), uintptr_t(-1)})
        EXPECT_FALSE(PaintMenu::Decode(bad)) << bad;
}

namespace {

constexpr uint32_t Paint = 0x00336699;  // 0x00BBGGRR
constexpr uint32_t Other = 0x000000FF;
constexpr int NumberRowTop = 42;        // the shipped layout's row with 21 keys

ProfileRecord &current()
{
    return *SettingsStore::instance().currentProfile();
}

int matrixOf(int key)
{
    return g_defKEY[key].normal.matrixIndex;
}

QPoint middleOf(int key)
{
    const KeyFunc &f = g_defKEY[key].normal;
    return {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
}

// The layout keys whose rectangle starts at top, left to right.
std::vector<int> rowKeys(int top)
{
    std::vector<int> keys;
    for (int k = 0; k < KeyCount; ++k)
        if (g_defKEY[k].normal.top == top)
            keys.push_back(k);
    std::sort(keys.begin(), keys.end(), [](int a, int b) { return g_defKEY[a].normal.left < g_defKEY[b].normal.left; });
    return keys;
}

void choose(CComboBtn &list, int id)
{
    SendWinMessage(&list, Msg::MenuChoice, uintptr_t(id));
}

// Mouse events straight to the picture, as a drag delivers them.
class Mouse {
public:
    explicit Mouse(QWidget &widget) : m_widget(widget) {}
    void press(QPoint at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons |= button;
        m_modifiers = modifiers;
        send(QEvent::MouseButtonPress, at, button);
    }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons &= ~Qt::MouseButtons(button);
        send(QEvent::MouseButtonRelease, at, button);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        press(from, modifiers);
        move(to);
        release(to);
    }

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button)
    {
        QMouseEvent event(type, QPointF(at), QPointF(m_widget.mapToGlobal(at)), button, m_buttons, m_modifiers);
        QCoreApplication::sendEvent(&m_widget, &event);
    }
    QWidget &m_widget;
    Qt::MouseButtons m_buttons;
    Qt::KeyboardModifiers m_modifiers;
};

class Painting : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        g_AppOptions.ApplyNow = 1;
    }
    // The main window in the custom mode with paint colour Paint in group 0, settled.
    CVarkelDlg &openCustom()
    {
        CVarkelDlg &window = MainWindowFixture::open();
        panel = window.findChild<CLedDlg *>();
        picture = window.Picture();
        EXPECT_NE(panel, nullptr);
        EXPECT_NE(picture, nullptr);
        current().groupPaintColours[0] = Paint;
        choose(panel->ModeList(), CustomLightingMode);
        EXPECT_TRUE(settled());
        EXPECT_EQ(panel->Swatch().Color(), Paint);
        return window;
    }
    static bool settled() { return WaitFor([] { return ApplyWorkerIdle(); }); }
    // The LED tables sent to the keyboard so far.
    qsizetype tables() const { return sent("0609ac").size(); }
    // Waits for the LED tables sent after `before` and returns how many came.
    qsizetype tablesAfter(qsizetype before)
    {
        EXPECT_TRUE(WaitFor([&] { return tables() > before; }));
        EXPECT_TRUE(settled());
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(settled());
        return tables() - before;
    }
    // The colour of key k in the last LED table sent (0x00BBGGRR).
    uint32_t sentColour(int k) const
    {
        const QByteArray table = sent("0609ac").last();
        const int led = LedKeyTable[k].normal.matrixIndex;
        if (table.size() != 1032 || led < 0 || led >= MaxKeys)
            return 0xFFFFFFFF;
        return uint32_t(uint8_t(table[8 + 264 + led])) | uint32_t(uint8_t(table[8 + 132 + led])) << 8
            | uint32_t(uint8_t(table[8 + led])) << 16;
    }
    // Stores colour for keys in group 0 and shows it, as a profile painted earlier would.
    void storedPaint(const std::vector<int> &keys, uint32_t colour)
    {
        for (int k : keys)
            current().groupKeyColours[0][matrixOf(k)] = colour;
        panel->Refresh(&current());
    }
    uint32_t stored(int k, int group = 0) { return current().groupKeyColours[group][matrixOf(k)]; }

    CLedDlg *panel = nullptr;
    CKBColorDlg *picture = nullptr;
};

using PaintingScreens = Painting;

}  // namespace

// A drag over twenty keys shows each key painted as it is passed, stores nothing until the
// release, then stores all twenty and sends one LED table that carries them.
TEST_F(Painting, ADragOverTwentyKeysWritesTheLedTableOnce)
{
    openCustom();
    std::vector<int> row = rowKeys(NumberRowTop);
    ASSERT_GE(row.size(), 20u);
    row.resize(20);
    for (int k : row)
        ASSERT_TRUE(LedKeyTable[k].normal.matrixIndex >= 0 && LedKeyTable[k].normal.matrixIndex < MaxKeys) << k;
    const qsizetype before = tables();

    Mouse mouse(*picture);
    mouse.press(middleOf(row[0]));
    mouse.move(middleOf(row[9]));
    EXPECT_TRUE(picture->Stroking());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(picture->Entry(row[i]).colour, i <= 9 ? Paint : 0u) << i;
        EXPECT_EQ(stored(row[i]), 0u) << i;
    }
    mouse.move(middleOf(row[19]));  // one move over the other ten
    mouse.release(middleOf(row[19]));
    EXPECT_FALSE(picture->Stroking());

    EXPECT_EQ(tablesAfter(before), 1);
    std::set<int> painted;
    for (int k = 0; k < KeyCount; ++k)
        if (stored(k) != 0)
            painted.insert(k);
    EXPECT_EQ(painted, std::set<int>(row.begin(), row.end()));
    for (int k : row)
        EXPECT_EQ(sentColour(k), Paint) << k;
}

// A drag erases when its first key already shows the paint colour, or with Shift held; then it
// clears every key passed, whatever colour it had.
TEST_F(Painting, ADragFromAPaintedKeyOrWithShiftErases)
{
    struct Case {
        const char *name;
        uint32_t firstKey;
        Qt::KeyboardModifiers modifiers;
        bool erases;
    };
    const Case cases[] = {
        {"first key in the paint colour", Paint, {}, true},
        {"first key in another colour", Other, {}, false},
        {"first key bare", 0, {}, false},
        {"shift, first key bare", 0, Qt::ShiftModifier, true},
        {"shift, first key in another colour", Other, Qt::ShiftModifier, true},
    };
    openCustom();
    std::vector<int> row = rowKeys(NumberRowTop);
    ASSERT_GE(row.size(), 6u);
    row.resize(6);
    const std::vector<int> rest(row.begin() + 1, row.end());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storedPaint(rest, Other);
        storedPaint({row[0]}, c.firstKey);
        const qsizetype before = tables();
        Mouse(*picture).drag(middleOf(row[0]), middleOf(row[5]), c.modifiers);
        EXPECT_EQ(tablesAfter(before), 1);
        for (int k : row) {
            EXPECT_EQ(stored(k), c.erases ? 0u : Paint) << k;
            EXPECT_EQ(sentColour(k), c.erases ? 0u : Paint) << k;
        }
    }
}

// A drag from the background pulls a band; the keys whose middle lies in it are painted on
// release (with Shift erased) with one LED table; keys it only touches keep their colour.
TEST_F(Painting, ABandPaintsOrErasesTheKeysInsideIt)
{
    openCustom();
    const std::vector<int> numbers = rowKeys(NumberRowTop);
    const std::vector<int> letters = rowKeys(70);
    ASSERT_GE(numbers.size(), 6u);
    ASSERT_GE(letters.size(), 6u);
    // From the gap above the number row to a quarter into the sixth key of the letter row.
    const KeyFunc &sixth = g_defKEY[letters[5]].normal;
    const QPoint from(1, 36), to(sixth.left + (sixth.right - sixth.left) / 4, sixth.bottom - 3);
    ASSERT_EQ(picture->HitTest(from), -1);
    std::set<int> inside;
    for (int k = 0; k < KeyCount; ++k) {
        const QPoint m = middleOf(k);
        if (m.x() >= from.x() && m.x() <= to.x() && m.y() >= from.y() && m.y() <= to.y())
            inside.insert(k);
    }
    ASSERT_GE(inside.size(), 8u);
    ASSERT_FALSE(inside.count(letters[5]));
    storedPaint({letters[5]}, Other);

    const qsizetype before = tables();
    Mouse mouse(*picture);
    mouse.press(from);
    mouse.move(to);
    EXPECT_EQ(picture->Band(), QRect(from, to));
    for (int k : inside)
        EXPECT_EQ(picture->Entry(k).colour, Paint) << k;  // shown while pulling
    mouse.release(to);
    EXPECT_TRUE(picture->Band().isEmpty());
    EXPECT_EQ(tablesAfter(before), 1);
    for (int k = 0; k < KeyCount; ++k)
        EXPECT_EQ(stored(k), inside.count(k) ? Paint : k == letters[5] ? Other : 0u) << k;

    // With Shift the same band erases, the key it only touches still keeps its colour.
    const qsizetype erased = tables();
    mouse.press(from, Qt::ShiftModifier);
    mouse.move(to);
    mouse.release(to);
    EXPECT_EQ(tablesAfter(erased), 1);
    for (int k = 0; k < KeyCount; ++k)
        EXPECT_EQ(stored(k), k == letters[5] ? Other : 0u) << k;
}

// Outside the custom mode and in the function view a drag paints nothing and sends nothing; a
// plain click in the custom mode still toggles its key once.
TEST_F(Painting, DragsPaintOnlyInTheCustomModeOfTheLightingView)
{
    CVarkelDlg &dlg = openCustom();
    const std::vector<int> row = rowKeys(NumberRowTop);
    ASSERT_GE(row.size(), 4u);
    Mouse mouse(*picture);
    auto dragged = [&](const char *where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(settled());
        const ProfileRecord before = current();
        const qsizetype sentBefore = tables();
        mouse.drag(middleOf(row[0]), middleOf(row[3]));
        mouse.drag(QPoint(1, 36), middleOf(row[3]));
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(settled());
        EXPECT_FALSE(picture->Stroking());
        for (int k : row)
            EXPECT_EQ(picture->Entry(k).colour, 0u) << k;
        EXPECT_EQ(std::memcmp(&before, &current(), sizeof before), 0);
        EXPECT_EQ(tables(), sentBefore);
    };
    choose(panel->ModeList(), 4);
    dragged("mode 4");
    choose(panel->ModeList(), CustomLightingMode);
    QTest::mouseClick(&panel->FunctionBox(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(picture->ViewState(), CKBColorDlg::ViewFunctions);
    dragged("function view");

    QTest::mouseClick(&panel->LightingBox(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(settled());
    const qsizetype before = tables();
    mouse.press(middleOf(row[1]));
    mouse.move(middleOf(row[1]) + QPoint(4, 2));  // a wiggle inside the key
    mouse.release(middleOf(row[1]) + QPoint(4, 2));
    QCoreApplication::sendPostedEvents(&dlg);
    EXPECT_EQ(tablesAfter(before), 1);
    EXPECT_EQ(stored(row[1]), Paint);
    EXPECT_EQ(stored(row[0]), 0u);
}

// A drag cut short by a right press, a lost release or a switch to the function view leaves
// nothing behind: the picture shows the stored colours again and the release stores nothing.
TEST_F(Painting, ADragCutShortStoresNothing)
{
    openCustom();
    const std::vector<int> row = rowKeys(NumberRowTop);
    storedPaint({row[4]}, Other);
    Mouse mouse(*picture);
    const ProfileRecord before = current();
    const qsizetype sentBefore = tables();

    mouse.press(middleOf(row[0]));
    mouse.move(middleOf(row[5]));
    ASSERT_EQ(picture->Entry(row[4]).colour, Paint);
    mouse.press(middleOf(row[5]), {}, Qt::RightButton);
    EXPECT_FALSE(picture->Stroking());
    EXPECT_EQ(picture->Entry(row[4]).colour, Other);
    EXPECT_EQ(picture->Entry(row[0]).colour, 0u);
    mouse.release(middleOf(row[5]), Qt::RightButton);
    mouse.release(middleOf(row[5]));

    // A drag whose release never came is dropped by the next press.
    mouse.press(middleOf(row[0]));
    mouse.move(middleOf(row[5]));
    mouse.press(QPoint(1, 36));
    EXPECT_EQ(picture->Entry(row[4]).colour, Other);
    EXPECT_EQ(picture->Entry(row[0]).colour, 0u);
    mouse.release(QPoint(1, 36));

    mouse.press(middleOf(row[0]));
    mouse.move(middleOf(row[5]));
    QTest::mouseClick(&panel->FunctionBox(), Qt::LeftButton, {}, QPoint(3, 3));
    mouse.release(middleOf(row[5]));
    QTest::mouseClick(&panel->LightingBox(), Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(settled());
    EXPECT_EQ(picture->Entry(row[4]).colour, Other);
    EXPECT_EQ(picture->Entry(row[0]).colour, 0u);
    EXPECT_EQ(std::memcmp(before.groupKeyColours, current().groupKeyColours, sizeof before.groupKeyColours), 0);
    EXPECT_EQ(tables(), sentBefore);
}

// A right click on the picture opens the painting menu in the custom mode only.
TEST_F(Painting, ARightClickOpensTheMenuInTheCustomModeOnly)
{
    ASSERT_TRUE(LoadMenuLibrary());
    CVarkelDlg &dlg = openCustom();
    dlg.show();
    const QPoint at = middleOf(rowKeys(NumberRowTop)[2]);
    QTest::mouseClick(picture, Qt::RightButton, {}, at);
    EXPECT_EQ(OpenSkinnedMenus().size(), 1u);
    CloseSkinnedMenu();
    choose(panel->ModeList(), 4);
    QTest::mouseClick(picture, Qt::RightButton, {}, at);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
    CloseSkinnedMenu();
}

// Fill, clear and the colour pick each store and send once; the pick takes the colour of the key
// the menu was opened over as the group's paint colour.
TEST_F(Painting, MenuFillClearAndPickStoreAndSendOnce)
{
    openCustom();
    const std::vector<int> row = rowKeys(NumberRowTop);
    auto chooseItem = [&](PaintMenu::Action action) {
        return SendWinMessage(panel, Msg::MenuChoice, uintptr_t(action), PaintMenu::Flags);
    };
    qsizetype before = tables();
    EXPECT_EQ(chooseItem(PaintMenu::Action::FillAll), 1);
    EXPECT_EQ(tablesAfter(before), 1);
    for (int k = 0; k < KeyCount; ++k) {
        EXPECT_EQ(stored(k), Paint) << k;
        EXPECT_EQ(picture->Entry(k).colour, Paint) << k;
        if (LedKeyTable[k].normal.matrixIndex >= 0 && LedKeyTable[k].normal.matrixIndex < MaxKeys)
            EXPECT_EQ(sentColour(k), Paint) << k;
    }

    before = tables();
    chooseItem(PaintMenu::Action::ClearAll);
    EXPECT_EQ(tablesAfter(before), 1);
    for (int k = 0; k < KeyCount; ++k)
        EXPECT_EQ(stored(k), 0u) << k;

    storedPaint({row[3]}, Other);
    Mouse mouse(*picture);
    auto rightClick = [&](int k) {
        mouse.press(middleOf(k), {}, Qt::RightButton);
        mouse.release(middleOf(k), Qt::RightButton);
    };
    rightClick(row[3]);
    chooseItem(PaintMenu::Action::PickColour);
    EXPECT_EQ(current().groupPaintColours[0], Other);
    EXPECT_EQ(panel->Swatch().Color(), Other);
    // Opened over a bare key, the pick changes nothing.
    rightClick(row[4]);
    chooseItem(PaintMenu::Action::PickColour);
    EXPECT_EQ(current().groupPaintColours[0], Other);
}

// Copying the group copies its key colours and paint colour; a group with painted keys is only
// overwritten once the question is answered with OK.
TEST_F(Painting, MenuCopyAsksBeforeOverwritingAPaintedGroup)
{
    openCustom();
    const std::vector<int> row = rowKeys(NumberRowTop);
    storedPaint({row[0], row[1]}, Other);
    current().groupKeyColours[3][matrixOf(row[5])] = 0x00AA00;
    current().groupPaintColours[3] = 0x00AA00;
    auto copyTo = [&](int group) { SendWinMessage(panel, Msg::MenuChoice, uintptr_t(10 + group), PaintMenu::Flags); };
    {
        BoxAnswerer none(CMsgDlg::ResultCancel);
        copyTo(1);  // group 1 is bare: no question
        EXPECT_TRUE(none.seen.empty());
    }
    EXPECT_EQ(std::memcmp(current().groupKeyColours[1], current().groupKeyColours[0], sizeof current().groupKeyColours[0]), 0);
    EXPECT_EQ(current().groupPaintColours[1], Paint);
    {
        BoxAnswerer cancel(CMsgDlg::ResultCancel);
        copyTo(3);
        ASSERT_EQ(cancel.texts.size(), 1);
        EXPECT_EQ(cancel.texts[0], Text(Tx::group_painted).arg(4));
    }
    EXPECT_EQ(stored(row[5], 3), 0x00AA00u);
    EXPECT_EQ(stored(row[0], 3), 0u);
    {
        BoxAnswerer ok(CMsgDlg::ResultOk);
        copyTo(3);
        EXPECT_EQ(ok.texts.size(), 1);
    }
    EXPECT_EQ(stored(row[5], 3), 0u);
    EXPECT_EQ(stored(row[0], 3), Other);
    EXPECT_EQ(current().groupPaintColours[3], Paint);
    copyTo(0);  // onto itself: nothing
    EXPECT_EQ(current().nCurGameGroup, 0);
    EXPECT_EQ(stored(row[0]), Other);
}

TEST_F(PaintingScreens, ABandBeingPulledAndAFilledGroup)
{
    CVarkelDlg &dlg = openCustom();
    dlg.show();
    const std::vector<int> letters = rowKeys(70);
    ASSERT_GE(letters.size(), 8u);
    storedPaint({letters[1], letters[2]}, Other);
    Mouse mouse(*picture);
    mouse.press(QPoint(1, 36));
    mouse.move(middleOf(letters[7]) + QPoint(3, 10));
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("lighting-paint-band.png")).size(), dlg.size());
    mouse.release(middleOf(letters[7]) + QPoint(3, 10));
    ASSERT_TRUE(settled());

    current().groupPaintColours[0] = 0x00D07020;
    panel->Refresh(&current());
    SendWinMessage(panel, Msg::MenuChoice, uintptr_t(PaintMenu::Action::FillAll), PaintMenu::Flags);
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("lighting-filled-group.png")).size(), dlg.size());
    ASSERT_TRUE(settled());
}
