// The gesture page: its layout, the slot selection, the function menu with its sub-menus, what
// each choice writes into the selected slot of the current profile (the slot's matrix position
// kept), the dialogs it asks and what cancelling them leaves, and the label rules.
#include "ui/keys/CGestDlg.h"

#include "KBColorTestSupport.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "controls/CComboBtn.h"
#include "controls/CMsgDlg.h"
#include "controls/MenuLibrary.h"
#include "controls/SkinImage.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/GestureAssignment.h"
#include "settings/SettingsStore.h"
#include "support/KeptKeys.h"
#include "support/BoxAnswerer.h"
#include "support/Screens.h"
#include "support/SkinnedMenus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

namespace {
constexpr uint32_t JumpMacroId = 0x00123456;
constexpr QSize MainSize(974, 630);

KeyFunc Func(uint32_t funid, uint32_t macroId = 0, uint8_t modifiers = 0, uint8_t key = 0)
{
    KeyFunc func{};
    func.funid = funid;
    func.macroId = macroId;
    func.modifiers = modifiers;
    func.keyCode = key;
    return func;
}

QByteArray bytesOf(const KeyInfo &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// Every interface text is its own key name ("tc_msg21"), so a label tells where it came from.
void LoadTextsAsTheirNames()
{
    QByteArray xml = "<texts>";
    for (int n = 0; n < TextCount; ++n) {
        const QByteArray name = TextKeyName(Tc(n)).toUtf8();
        xml += "<" + name + "><config>" + name + "</config></" + name + ">";
    }
    LoadTextTableFromBytes(xml + "</texts>");
}

// Row of a menu entry inside its own level of the menu.
int RowOf(int entry)
{
    int row = 0;
    for (int n = 0; n < entry; ++n)
        row += GestureMenu[size_t(n)].parent == GestureMenu[size_t(entry)].parent;
    return row;
}

QPoint RowPoint(int row)
{
    return {10, row * 20 + 10};
}

// Types Ctrl+A into a key-capture box and presses OK. No modifier flags on the events: QTest
// would send extra modifier presses for them.
void CtrlAThenOk(CMsgDlg &box)
{
    QTest::keyPress(box.EditField(), Qt::Key_Control);
    QTest::keyPress(box.EditField(), Qt::Key_A);
    BoxAnswerer::PressOk(box);
}

// A stand-in for the key function picker: records how it was asked and answers with a macro.
struct FakePicker {
    struct Call {
        QWidget *owner;
        int keyIndex;
        QByteArray record;
    };
    bool ok = true;
    uint32_t macroId = JumpMacroId;
    std::vector<Call> calls;

    CVarkelDlg::KeyPicker picker()
    {
        return [this](QWidget *owner, int keyIndex, KeyInfo &key) {
            calls.push_back({owner, keyIndex, bytesOf(key)});
            if (!ok)
                return false;
            key = KeyInfo{};
            key.normal.funid = 0x05000000;
            key.normal.macroId = macroId;
            return true;
        };
    }
};

class GesturePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_AppOptions = AppOptions();
        LoadTextsAsTheirNames();
        SharedCaptureHistory() = {};
        ASSERT_TRUE(QDir(skin.path()).mkpath(QStringLiteral("skins/Gest")));
        for (int slot = 1; slot <= GestureCount; ++slot)
            for (const char *state : {"nr", "ov", "dn"})
                skin.add(QStringLiteral("Gest/gest%1_%2.png").arg(slot).arg(QLatin1String(state)), {90, 90},
                         QColor(20 * slot, state[0] == 'd' ? 200 : 0, 100));
        skin.add("combo_nr.png", {193, 27}, Qt::darkGray);
        skin.add("combo_ov.png", {193, 27}, Qt::gray);
        skin.add("msg_nr.png", {540, 200}, QColor(20, 20, 20));
        skin.add("btn_nr.png", {57, 30}, Qt::gray);
        skin.add("btn_ov.png", {57, 30}, Qt::white);
        skin.add("exit_nr.png", {16, 15}, Qt::gray);
        skin.add("exit_ov.png", {16, 15}, Qt::white);
        for (const char *name : {"menu_nr.bmp", "menu_ov.bmp", "menusub_nr.bmp", "menusub_ov.bmp"})
            skin.add(name, {192, 20}, Qt::darkGray);

        store().clear();
        store().completeLoad(0, 0);
        ASSERT_NE(store().currentProfile(), nullptr);
        for (int g = 0; g < GestureCount; ++g) {
            KeyFunc &gesture = current().gestures[g].normal;
            gesture = KeyFunc{};
            gesture.funid = 0x04000026;  // volume up
            gesture.matrixIndex = 90 + g;
        }
        StMacro jump = NewMacroRecord(QStringLiteral("Jump"));
        jump.MacroId = JumpMacroId;
        ASSERT_TRUE(MacroList::instance().add(jump));

        main = QImage(MainSize, QImage::Format_ARGB32_Premultiplied);
        main.fill(QColor(10, 60, 10));
        parent.setFixedSize(MainSize);
        page = std::make_unique<CGestDlg>(&parent, main, CGestDlg::PageRect(MainSize.width()));
        page->SetKeyPicker(picker.picker());
        parent.show();
    }
    void TearDown() override
    {
        CloseSkinnedMenu();
        page.reset();
        store().clear();
        MacroList::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static SettingsStore &store() { return SettingsStore::instance(); }
    static ProfileRecord &current() { return *store().currentProfile(); }
    // Puts the program's menu library into the test's program folder and loads it.
    bool loadMenuLibrary()
    {
        QFile::link(QStringLiteral(VARKEL_PROGRAM_DIR "/libmenuex.so"), skin.path() + "libmenuex.so");
        return LoadMenuLibrary();
    }
    void pressSlot(int slot) { QTest::mouseClick(&page->SlotButton(slot), Qt::LeftButton); }
    QWidget *openMenu()
    {
        QTest::mouseClick(&page->DisplayButton(), Qt::LeftButton);
        const auto menus = OpenSkinnedMenus();
        return menus.size() == 1 ? menus[0] : nullptr;
    }
    // Chooses an entry of the gesture menu as a user does: a sub-menu entry by hovering its
    // parent first.
    void choose(int entry)
    {
        QWidget *menu = openMenu();
        ASSERT_NE(menu, nullptr) << "entry " << entry;
        const int parentEntry = GestureMenu[size_t(entry)].parent;
        if (parentEntry != GestureMenuTop) {
            MoveMouse(*menu, RowPoint(RowOf(parentEntry)));
            const auto menus = OpenSkinnedMenus();
            ASSERT_EQ(menus.size(), 2u) << "entry " << entry;
            menu = menus[0] == menu ? menus[1] : menus[0];
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, RowPoint(RowOf(entry)));
        EXPECT_TRUE(OpenSkinnedMenus().empty());
    }

    KeyTablesGuard tables;
    TestSkinFolder skin;
    MessageSink parent;
    QImage main;
    FakePicker picker;
    std::unique_ptr<CGestDlg> page;
};
}  // namespace

TEST(GesturePageGeometry, PageCellsAndMenuPosition)
{
    KeyTablesGuard tables;
    g_AppOptions = AppOptions();
    g_AppOptions.rcKB = {280, 180, 954, 365};
    g_AppOptions.ptApplyBtn = {758, 581};
    EXPECT_EQ(CGestDlg::PageRect(974), QRect(QPoint(271, 180), QPoint(963, 570)));
    const QRect cells[] = {{80, 20, 100, 100},  {220, 20, 100, 100},  {360, 20, 100, 100}, {500, 20, 100, 100},
                           {80, 150, 100, 100}, {220, 150, 100, 100}, {360, 150, 100, 100}};
    for (int slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(CGestDlg::SlotCell(slot), cells[slot - 1]) << "slot " << slot;
    EXPECT_EQ(CGestDlg::DisplayCell(), QRect(QPoint(100, 310), QPoint(292, 336)));

    const QRect screen(0, 0, 1280, 1024);
    const struct {
        QRect button;
        QPoint expected;
    } menus[] = {
        {{400, 600, 193, 27}, {400, 627}},  // 627 + 340 = 967: fits below
        {{400, 657, 193, 27}, {400, 684}},  // 684 + 340 = 1024: just fits
        {{400, 658, 193, 27}, {400, 318}},  // 685 + 340 passes the bottom: above, 340 up
    };
    for (const auto &m : menus)
        EXPECT_EQ(CGestDlg::MenuPosition(m.button, screen), m.expected) << m.button.y();
    // A screen below another one: its own bottom counts.
    EXPECT_EQ(CGestDlg::MenuPosition({10, 1500, 193, 27}, QRect(0, 1024, 1280, 1024)), QPoint(10, 1527));
}

TEST_F(GesturePage, LayoutBackgroundAndHint)
{
    EXPECT_EQ(page->geometry(), CGestDlg::PageRect(MainSize.width()));
    for (int slot = 1; slot <= 7; ++slot) {
        ASSERT_TRUE(page->SlotButton(slot).isVisibleTo(page.get())) << slot;
        EXPECT_EQ(page->SlotButton(slot).geometry(), QRect(CGestDlg::SlotCell(slot).topLeft(), QSize(90, 90)));
    }
    EXPECT_EQ(page->DisplayButton().geometry(), CGestDlg::DisplayCell());
    EXPECT_EQ(page->SelectedSlot(), 0);
    EXPECT_TRUE(page->DisplayButton().Text().isEmpty());
    // The background is the main picture under the page; the hint is drawn in the text colour.
    QImage main2 = main;
    main2.setPixelColor(CGestDlg::PageRect(MainSize.width()).topLeft() + QPoint(5, 5), Qt::red);
    CGestDlg other(&parent, main2, CGestDlg::PageRect(MainSize.width()));
    const QImage shot = other.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(6, 6), QColor(10, 60, 10));
    g_AppOptions.Txt_clr = 0x0000FF;  // red, 0x00BBGGRR
    int hintPixels = 0;
    const QImage hint = other.grab().toImage();
    for (int y = 280; y < 315; ++y)
        for (int x = 100; x < 400; ++x)
            hintPixels += hint.pixelColor(x, y).red() > 200;
    EXPECT_GT(hintPixels, 20);
}

TEST_F(GesturePage, OnlyThePressedSlotStaysSelectedAndTheDisplayShowsItsLabel)
{
    current().gestures[2].normal.funid = 0x04000028;  // slot 3: mute
    current().gestures[4].normal = KeyFunc{};         // slot 5: no function
    current().gestures[4].normal.matrixIndex = 94;
    pressSlot(3);
    EXPECT_EQ(page->SelectedSlot(), 3);
    EXPECT_EQ(page->DisplayButton().Text(), "tc_mute");
    pressSlot(5);
    EXPECT_EQ(page->SelectedSlot(), 5);
    for (int slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(page->SlotButton(slot).IsLatched(), slot == 5) << slot;
    EXPECT_EQ(page->DisplayButton().Text(), "tc_msg21");  // an empty label reads "no function"
}

TEST_F(GesturePage, ALongLabelStaysClearOfTheDropDownArrow)
{
    CPngBtn &display = page->DisplayButton();
    const QRect arrow(display.width() - CComboBtn::ArrowWidth, 0, CComboBtn::ArrowWidth, display.height());
    display.SetText(QString());
    const QImage emptyArrow = display.grab(arrow).toImage(), empty = display.grab().toImage();
    display.SetText(QStringLiteral("Key combination: Ctrl + Alt + Shift + Scroll Lock"));
    EXPECT_EQ(display.grab(arrow).toImage(), emptyArrow);
    EXPECT_NE(display.grab().toImage(), empty);  // the text is drawn left of it
}

TEST_F(GesturePage, RefreshShowsTheSelectedSlotOfTheGivenProfile)
{
    page->Refresh(&current());
    EXPECT_TRUE(page->DisplayButton().Text().isEmpty());  // no slot selected
    pressSlot(2);
    ProfileRecord *second = store().profileAt(1);
    second->gestures[1].normal.funid = 0x080000B5;
    page->Refresh(second);
    EXPECT_EQ(page->DisplayButton().Text(), "tc_adv_str5");
    page->Refresh(nullptr);  // before the profiles are loaded: the display keeps its text
    EXPECT_EQ(page->DisplayButton().Text(), "tc_adv_str5");
    EXPECT_EQ(page->SelectedSlot(), 2);  // the selection survives a profile change
}

// The open menu ticks the entry of the slot's present function (the menu library reads it from
// the page).
TEST_F(GesturePage, TheMenuMarksTheSlotsPresentFunction)
{
    ASSERT_TRUE(loadMenuLibrary());
    current().gestures[4].normal.funid = 0x04000028;
    pressSlot(5);
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(page->property(MENUEX_CURRENT_ID_PROPERTY).toInt(), 0x04000028);
    CloseSkinnedMenu();
}

// Every slot's tooltip names its function, for the profile shown and after a choice.
TEST_F(GesturePage, SlotTooltipsNameEachFunction)
{
    ASSERT_TRUE(loadMenuLibrary());
    ProfileRecord *second = store().profileAt(1);
    second->gestures[0].normal.funid = 0x080000B5;
    second->gestures[6].normal.funid = 0x04000028;
    page->Refresh(second);
    EXPECT_EQ(page->SlotButton(1).toolTip(), "tc_adv_str5");
    EXPECT_EQ(page->SlotButton(7).toolTip(), "tc_mute");
    page->Refresh(&current());
    pressSlot(3);
    choose(6);  // volume up
    EXPECT_EQ(page->SlotButton(3).toolTip(), "tc_vol_up");
}

TEST_F(GesturePage, EveryMenuEntryWritesItsFunctionAndTheSlotKeepsItsMatrixIndex)
{
    ASSERT_TRUE(loadMenuLibrary());
    const struct {
        int entry;
        KeyFunc written;  // matrix index aside
        const char *label;
    } cases[] = {
        {0, Func(0x04000021), "tc_kbmedia_msel"},
        {1, Func(0x04000022), "tc_PL"},
        {2, Func(0x04000025), "tc_next_media"},
        {3, Func(0x04000024), "tc_pre_media"},
        {4, Func(0x04000023), "tc_stop"},
        {5, Func(0x04000028), "tc_mute"},
        {6, Func(0x04000026), "tc_vol_up"},
        {7, Func(0x04000027), "tc_vol_dw"},
        {8, Func(0x03000032), "tc_kbmedia_explore"},
        {9, Func(0x03000034), "tc_kbmedia_main"},
        {10, Func(0x020000A1, 0, 0x01, 0x41), "Ctrl + A"},
        {11, Func(0x05000000, JumpMacroId), "tc_msg25 - Jump"},
        {12, Func(0x080000B0), "tc_msg16"},
        {13, Func(0x080000B1), "tc_msg17"},
        {16, Func(0x080000A2), "tc_msg21"},  // the menu's word for it
        {17, Func(0x080000B2), "tc_adv_str1"},
        {18, Func(0x080000B3), "tc_adv_str2"},
        {19, Func(0x080000B4), "tc_msg18"},
        {20, Func(0x080000B5), "tc_adv_str5"},
        {21, Func(0x080000B6), "tc_adv_str6"},
        {22, Func(0x080000B7), "tc_msg19"},
    };
    BoxAnswerer boxes(CtrlAThenOk);
    for (const auto &c : cases) {
        const int slot = c.entry % 7 + 1;
        // A record with every byte set shows that the choice replaces all of it but the position.
        std::memset(&current().gestures[slot - 1], 0x5A, sizeof(KeyInfo));
        current().gestures[slot - 1].normal.matrixIndex = 90 + slot;
        pressSlot(slot);
        choose(c.entry);
        KeyInfo expected{};
        expected.normal = c.written;
        expected.normal.matrixIndex = 90 + slot;
        EXPECT_EQ(bytesOf(current().gestures[slot - 1]).toHex(), bytesOf(expected).toHex()) << "entry " << c.entry;
        EXPECT_EQ(page->DisplayButton().Text(), QString::fromUtf8(c.label)) << "entry " << c.entry;
    }
    // Only the combination entry asked for a key combination, with the tip text.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].mode, 4);
    EXPECT_EQ(boxes.seen[0].message, "tc_combo_tips");
    // Only the macro entry asked the picker: without a key, with an empty record.
    ASSERT_EQ(picker.calls.size(), 1u);
    EXPECT_EQ(picker.calls[0].owner, page.get());
    EXPECT_EQ(picker.calls[0].keyIndex, CGestDlg::MacroOnlyKeyIndex);
    EXPECT_EQ(picker.calls[0].record, QByteArray(sizeof(KeyInfo), '\0'));
}

TEST_F(GesturePage, TheMenuOpensUnderTheDisplayWithTwoSubMenus)
{
    ASSERT_TRUE(loadMenuLibrary());
    pressSlot(1);
    QWidget *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const QRect display(page->DisplayButton().mapToGlobal(QPoint(0, 0)), page->DisplayButton().size());
    const QRect available = page->DisplayButton().screen()->availableGeometry();
    EXPECT_EQ(menu->pos(), CGestDlg::MenuPosition(display, available));
    EXPECT_EQ(menu->size(), QSize(display.width() - 1, 17 * 20));  // item height 0 gives 20
    const struct {
        int parentEntry;
        int items;
    } subMenus[] = {{14, 3}, {15, 3}};
    for (const auto &s : subMenus) {
        MoveMouse(*menu, RowPoint(s.parentEntry));
        const auto menus = OpenSkinnedMenus();
        ASSERT_EQ(menus.size(), 2u) << s.parentEntry;
        QWidget *sub = menus[0] == menu ? menus[1] : menus[0];
        EXPECT_EQ(sub->height(), s.items * 20) << s.parentEntry;
    }
    // A click on an entry that holds a sub-menu chooses nothing.
    const QByteArray before = bytesOf(current().gestures[0]);
    QTest::mouseClick(menu, Qt::LeftButton, {}, RowPoint(14));
    EXPECT_EQ(bytesOf(current().gestures[0]), before);
}

TEST_F(GesturePage, CancelledOrEmptyAnswersLeaveTheGestureUnchanged)
{
    ASSERT_TRUE(loadMenuLibrary());
    pressSlot(4);
    const QByteArray before = bytesOf(current().gestures[3]);
    {
        BoxAnswerer cancel(BoxAnswerer::PressCancel);
        choose(10);
        ASSERT_EQ(cancel.seen.size(), 1u);
    }
    {
        BoxAnswerer nothingTyped(BoxAnswerer::PressOk);  // OK with no combination
        choose(10);
        ASSERT_EQ(nothingTyped.seen.size(), 1u);
    }
    picker.ok = false;
    choose(11);
    ASSERT_EQ(picker.calls.size(), 1u);
    page->SetKeyPicker({});  // no picker at all
    choose(11);
    EXPECT_EQ(bytesOf(current().gestures[3]), before);
    EXPECT_EQ(page->DisplayButton().Text(), "tc_vol_up");
}

// Two modifiers alone would be stored and shown, but the keyboard plays nothing for them: the box
// says so and asks again; one modifier alone is kept.
TEST_F(GesturePage, ModifiersWithoutAKeyAreRefusedAndAskedAgain)
{
    ASSERT_TRUE(loadMenuLibrary());
    pressSlot(2);
    const QByteArray before = bytesOf(current().gestures[1]);
    int asked = 0;
    BoxAnswerer boxes([&asked](CMsgDlg &box) {
        if (box.Mode() != 4) {
            BoxAnswerer::PressOk(box);  // the refusal
        } else if (++asked == 1) {
            QTest::keyPress(box.EditField(), Qt::Key_Control);
            QTest::keyPress(box.EditField(), Qt::Key_Alt);
            BoxAnswerer::PressOk(box);
        } else if (asked == 2) {
            QTest::keyPress(box.EditField(), Qt::Key_Shift);
            BoxAnswerer::PressOk(box);
        }
    });
    choose(10);
    ASSERT_EQ(boxes.seen.size(), 3u);
    EXPECT_EQ(boxes.seen[1].message, "tc_combokey");
    EXPECT_EQ(boxes.seen[2].mode, 4);
    EXPECT_NE(bytesOf(current().gestures[1]), before);
    EXPECT_EQ(page->DisplayButton().Text(), "Shift");
}

TEST_F(GesturePage, AWrittenMacroWithoutANameShowsEmptyUntilTheSlotIsPressedAgain)
{
    picker.macroId = 0x00777777;  // no such macro loaded: the label is empty
    pressSlot(6);
    SendWinMessage(page.get(), Msg::MenuChoice, GestureMacroFunid);
    EXPECT_EQ(current().gestures[5].normal.macroId, 0x00777777u);
    EXPECT_EQ(current().gestures[5].normal.matrixIndex, 95);
    EXPECT_TRUE(page->DisplayButton().Text().isEmpty());
    pressSlot(6);
    EXPECT_EQ(page->DisplayButton().Text(), "tc_msg21");
}

// The keyboard holds 32 macros for the keys and gestures together: a gesture macro beyond them is
// refused with the box the key picker's path shows, and the slot keeps its function.
TEST_F(GesturePage, AMacroBeyondTheKeyboardsBuffersIsRefused)
{
    for (uint32_t n = 0; n < 32; ++n) {
        StMacro macro = NewMacroRecord(QStringLiteral("m%1").arg(n));
        macro.MacroId = 0x7000 + n;
        ASSERT_TRUE(MacroList::instance().add(macro));
        current().keys[n].normal.funid = GestureMacroFunid;
        current().keys[n].normal.macroId = macro.MacroId;
    }
    pressSlot(3);
    const QByteArray before = bytesOf(current().gestures[2]);
    BoxAnswerer boxes(BoxAnswerer::PressOk);
    SendWinMessage(page.get(), Msg::MenuChoice, GestureMacroFunid);  // the picker answers Jump, a 33rd
    EXPECT_EQ(boxes.texts, QStringList{"tc_page5"});
    EXPECT_EQ(bytesOf(current().gestures[2]), before);
    EXPECT_EQ(page->DisplayButton().Text(), "tc_vol_up");

    picker.macroId = 0x7009;  // a key's macro already has its buffer
    SendWinMessage(page.get(), Msg::MenuChoice, GestureMacroFunid);
    EXPECT_EQ(current().gestures[2].normal.macroId, 0x7009u);
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(GesturePage, DisplayWithoutASlotSaysSoAndOpensNoMenu)
{
    ASSERT_TRUE(loadMenuLibrary());
    BoxAnswerer boxes(BoxAnswerer::PressOk);
    QTest::mouseClick(&page->DisplayButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].mode, 1);
    EXPECT_EQ(boxes.seen[0].message, "tc_msg10");
    EXPECT_TRUE(OpenSkinnedMenus().empty());
}

TEST_F(GesturePage, ChoicesThatCannotApplyAreIgnored)
{
    BoxAnswerer boxes(CtrlAThenOk);
    const ProfileRecord before = current();
    // No slot selected.
    SendWinMessage(page.get(), Msg::MenuChoice, 0x04000028);
    // An id that is not in the menu (another media code, nothing, the loaders' key funid).
    pressSlot(1);
    for (uint32_t funid : {0x04000030u, 0u, FunidKey, 0x09000000u})
        SendWinMessage(page.get(), Msg::MenuChoice, funid);
    EXPECT_EQ(std::memcmp(&current(), &before, sizeof before), 0);
    // No current profile: not even a dialog opens.
    store().clear();
    SendWinMessage(page.get(), Msg::MenuChoice, GestureComboFunid);
    SendWinMessage(page.get(), Msg::MenuChoice, GestureMacroFunid);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_TRUE(picker.calls.empty());
    pressSlot(2);  // pressing a slot without a profile only selects it
    EXPECT_EQ(page->SelectedSlot(), 2);
}

TEST_F(GesturePage, APressOnTheBackgroundClosesTheMenu)
{
    ASSERT_TRUE(loadMenuLibrary());
    pressSlot(1);
    ASSERT_NE(openMenu(), nullptr);
    QTest::mousePress(page.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(OpenSkinnedMenus().empty());
    // A slot press closes it too.
    ASSERT_NE(openMenu(), nullptr);
    pressSlot(2);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
}

TEST_F(GesturePage, WithoutTheMenuLibraryNothingOpensAndTheRestWorks)
{
    if (MenuLibraryLoaded())
        GTEST_SKIP() << "another test of this process loaded the menu library";
    pressSlot(3);
    QTest::mouseClick(&page->DisplayButton(), Qt::LeftButton);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
    SendWinMessage(page.get(), Msg::MenuChoice, 0x04000028);
    EXPECT_EQ(current().gestures[2].normal.funid, 0x04000028u);
}

TEST_F(GesturePage, AMissingSlotPictureLeavesOnlyThatSlotOut)
{
    QFile::remove(skin.path() + "skins/Gest/gest3_ov.png");
    CGestDlg other(&parent, main, CGestDlg::PageRect(MainSize.width()));
    for (int slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(other.SlotButton(slot).isVisibleTo(&other), slot != 3) << slot;
    QTest::mouseClick(&other.SlotButton(4), Qt::LeftButton);
    EXPECT_EQ(other.SelectedSlot(), 4);
    EXPECT_EQ(other.DisplayButton().Text(), "tc_vol_up");
}

TEST_F(GesturePage, EnterEscapeSpaceAndF1StayOnThePage)
{
    TypeKeptKeysThenA(*page);
    EXPECT_EQ(parent.keys, OnlyAPassedOn);
}

// The page with the shipped skin and texts, its function menu open with the first sub-menu,
// as they lie on the screen: the page and each menu window grabbed and put together.
TEST(GestureScreens, PageWithItsMenuAndASubMenu)
{
    KeyTablesGuard tables;
    const QString previousFolder = ProgramFolder();
    ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
    ASSERT_TRUE(LoadMenuLibrary());
    SettingsStore &store = SettingsStore::instance();
    store.clear();
    store.completeLoad(0, 0);
    store.currentProfile()->gestures[1].normal.funid = 0x080000B5;
    {
        const QImage main = LoadSkinImage(QStringLiteral("main_nr.png"));
        ASSERT_FALSE(main.isNull());
        QWidget window;
        window.setFixedSize(main.size());
        CGestDlg page(&window, main, CGestDlg::PageRect(main.width()));
        window.show();
        QTest::mouseClick(&page.SlotButton(2), Qt::LeftButton);
        QTest::mouseClick(&page.DisplayButton(), Qt::LeftButton);
        auto menus = OpenSkinnedMenus();
        ASSERT_EQ(menus.size(), 1u);
        QWidget *top = menus[0];
        MoveMouse(*top, RowPoint(14));
        menus = OpenSkinnedMenus();
        ASSERT_EQ(menus.size(), 2u);

        const QRect pageOnScreen(page.mapToGlobal(QPoint(0, 0)), page.size());
        QRect area = pageOnScreen;
        for (QWidget *menu : menus)
            area |= menu->frameGeometry();
        QImage shot(area.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::black);
        {
            QPainter painter(&shot);
            painter.drawImage(pageOnScreen.topLeft() - area.topLeft(), page.grab().toImage());
            painter.drawImage(top->pos() - area.topLeft(), top->grab().toImage());
            QWidget *sub = menus[0] == top ? menus[1] : menus[0];
            painter.drawImage(sub->pos() - area.topLeft(), sub->grab().toImage());
        }
        QLabel composed;
        composed.setPixmap(QPixmap::fromImage(shot));
        composed.resize(shot.size());
        EXPECT_EQ(SaveScreen(composed, QStringLiteral("gestures-menu.png")).size(), shot.size());
        CloseSkinnedMenu();
    }
    store.clear();
    SetProgramFolder(previousFolder);
}
