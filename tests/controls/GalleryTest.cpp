// Widget gallery: renders every skinned control in each of its states with the generated skin
// set into <build>/gallery/*.png, so that the look can be reviewed without running the program.
// Beside the pictures, each state that must look different from another is checked to.
#include "controls/CComboBtn.h"
#include "controls/CMsgDlg.h"
#include "controls/CPngBtn.h"
#include "controls/CPngSliderBar.h"
#include "controls/CProgressDlg.h"
#include "controls/CTreeCtrlEx.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "controls/SkinImage.h"
#include "controls/SliderMath.h"

#include "ControlsTestSupport.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// Every picture lands in this folder; the trailing slash lets save() append the name directly, so
// "button_ok_normal" becomes <program dir>/gallery/button_ok_normal.png.
const QString GalleryFolder = QStringLiteral(VARKEL_PROGRAM_DIR "/gallery/");

// Each test gets a shown panel the size of the main skin picture, so controls placed at
// main-window coordinates such as (30, 87) fall inside it.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options and the text table are loaded before any control is built, because the tests
        // read Options() and Text() while building them.
        SetProgramFolder(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
        LoadOptions(IniFile::load(QStringLiteral(VARKEL_SOURCE_DIR "/data/cfg.ini")), QString());
        LoadTextTable(QStringLiteral(VARKEL_SOURCE_DIR "/data/text.xml"));
        // Without the generated skins there is nothing to render, so the test stops here with a
        // hint instead of saving blank pictures.
        ASSERT_FALSE(LoadSkinImage("main_nr.png").isNull()) << "build the skins target first";
        QDir().mkpath(GalleryFolder);
        background = LoadSkinImage("main_nr.png");
        // The panel must be at least as large as the picture so that buttons placed by background
        // coordinates stay within it.
        panel.setFixedSize(background.size());
        panel.show();
    }
    // The options loaded in SetUp live in the global g_AppOptions; putting back a default
    // AppOptions keeps them from leaking into tests that run later.
    void TearDown() override { g_AppOptions = AppOptions(); }

    // Grabs what the widget shows right now, so the state it is in at the moment of the call is
    // what gets written.
    QImage save(const QString &name, QWidget &widget) { return save(name, widget.grab().toImage()); }
    // Returns the image it saved so callers can compare one state with another; failures are
    // EXPECTs, so the remaining pictures are still written.
    QImage save(const QString &name, const QImage &image)
    {
        const QString path = GalleryFolder + name + ".png";
        EXPECT_TRUE(image.save(path)) << qPrintable(path);
        // Checks that the written file is not empty as well as that the save call succeeded.
        EXPECT_GT(QFileInfo(path).size(), 0);
        return image;
    }
    // Every look of one skinned button.
    void buttonStates(const QString &name, const QString &nr, const QString &ov, const QString &dn,
                      bool factory, const QString &text)
    {
        CPngBtn button;
        PngButtonSetup setup;
        // The button is given the main picture and the spot it sits on; backgroundPoint matches
        // the position (30, 87) passed below.
        setup.parentBackground = &background;
        setup.backgroundPoint = QPoint(30, 87);
        setup.factoryStyle = factory;
        setup.text = text;
        // An ASSERT inside this helper only leaves the helper, so a failed button skips its own
        // states while the test carries on with the next call.
        ASSERT_TRUE(CreatePngButton(button, &panel, nr, ov, dn, setup, 30, 87)) << qPrintable(name);
        const QImage normal = save(name + "_normal", button);
        // A point inside the button puts it in its hover state.
        MoveMouse(button, QPoint(3, 3));
        const QImage hover = save(name + "_hover", button);
        // The pressed look is saved only for review; nothing is compared against it.
        button.setDown(true);
        save(name + "_pressed", button);
        button.setDown(false);
        // Hover is cleared before latching, so the latched picture does not also show hover.
        LeaveWidget(button);
        // Latching is undone before disabling, so the disabled picture shows the disabled state
        // alone.
        button.SetLatched(true);
        const QImage latched = save(name + "_latched", button);
        button.SetLatched(false);
        button.setEnabled(false);
        const QImage disabled = save(name + "_disabled", button);
        // A state with a picture of its own shows it; a disabled button always looks so.
        if (LoadSkinImage(ov) != LoadSkinImage(nr))
            EXPECT_NE(hover, normal) << qPrintable(name);
        // Only a distinct down picture must change the look: "record" passes recbtn_dn.png and is
        // checked, while "button_ok" passes btn_nr.png as its down picture and is not.
        if (LoadSkinImage(dn) != LoadSkinImage(nr))
            EXPECT_NE(latched, normal) << qPrintable(name);
        // Unlike hover and latched, this check is unconditional, so even buttons whose three
        // pictures are all the same must look different when disabled.
        EXPECT_NE(disabled, normal) << qPrintable(name);
    }

    // The main picture serves both as the panel's size and as the backdrop the buttons draw over.
    QImage background;
    QWidget panel;
};
}  // namespace

TEST_F(Gallery, Buttons)
{
    // Each call gives the normal, hover and down pictures; repeating the normal name means that
    // state has no picture of its own, and its check is skipped.
    buttonStates("button_ok", "btn_nr.png", "btn_ov.png", "btn_nr.png", false, Text(Tc::ok));
    // For the profile button, hover reuses button_nr.png and is not checked, while button_dn.png
    // gives it a latched look that is checked.
    buttonStates("button_profile", "button_nr.png", "button_nr.png", "button_dn.png", true, "Profile 1");
    buttonStates("button_category", "btn2_nr.png", "btn2_nr.png", "btn2_nr.png", true, Text(Tc::page1));
    buttonStates("check", "check_nr.png", "check_ov.png", "check_dn.png", true, {});
    buttonStates("radio", "radio_nr.png", "radio_ov.png", "radio_dn.png", true, {});
    buttonStates("record", "recbtn_nr.png", "recbtn_nr.png", "recbtn_dn.png", false, Text(Tc::macro_start));
    buttonStates("page_keyboard", "kb_nr.png", "kb_nr.png", "kb_nr.png", true, {});
    buttonStates("page_gesture", "guest_nr.png", "guest_nr.png", "guest_nr.png", true, {});
    // The close and minimise buttons use their hover picture as their down picture too, so their
    // latched state is still checked against normal.
    buttonStates("close", "exit_nr.png", "exit_ov.png", "exit_ov.png", false, {});
    buttonStates("minimise", "min_nr.png", "min_ov.png", "min_ov.png", false, {});
    buttonStates("gesture_slot", "Gest/gest1_nr.png", "Gest/gest1_ov.png", "Gest/gest1_dn.png", true, {});
}

TEST_F(Gallery, ComboAndMenus)
{
    CComboBtn combo;
    // The combo is built like a button, with default setup, at (90, 23).
    ASSERT_TRUE(CreatePngButton(combo, &panel, "combo_nr.png", "combo_ov.png", "combo_nr.png", {}, 90, 23));
    // Tc values are stepped by casting, so modes 0 to 4 give led_mode1 through led_mode1 + 4, with
    // ids 0 to 4.
    for (int mode = 0; mode < 5; ++mode)
        combo.AddItem(0, uint32_t(mode), Text(Tc(int(Tc::led_mode1) + mode)));
    // Selecting index 1 shows the second entry rather than the first.
    combo.SelectIndex(1);
    const QImage normal = save("combo_normal", combo);
    MoveMouse(combo, QPoint(3, 3));
    // Unlike the buttons, the combo's hover is always required to differ.
    EXPECT_NE(save("combo_hover", combo), normal);

    // The menu library must be loaded before ShowSkinnedMenu can open anything.
    ASSERT_TRUE(LoadMenuLibrary());
    // The parent field holds an index into this array: items 4 and 5 hang off index 0, the page3
    // entry, so its row opens a submenu.
    const MenuExItem items[] = {
        MakeMenuItem(MENUEX_TOP_LEVEL, 1, Text(Tc::page3)), MakeMenuItem(MENUEX_TOP_LEVEL, 2, Text(Tc::mute)),
        MakeMenuItem(MENUEX_TOP_LEVEL, 3, Text(Tc::vol_up)), MakeMenuItem(0, 4, Text(Tc::PL)),
        MakeMenuItem(0, 5, Text(Tc::stop)),
    };
    const AppOptions &o = Options();
    ShowSkinnedMenu(&panel, 20, 150, QPoint(100, 100), o.Menu_txt_clr_nr, o.Menu_txt_clr_ov, o.Menu_txt_clr_dn, 0,
                    items);
    // The open menu is found by its object name among the visible top-level windows; only one
    // exists at this point.
    QWidget *menu = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "VarkelSkinnedMenu" && w->isVisible())
            menu = w;
    ASSERT_NE(menu, nullptr);
    const QImage plain = save("menu", *menu);
    // (10, 10) lies in the first row, the one with children, so hovering it opens the submenu as
    // well.
    MoveMouse(*menu, QPoint(10, 10));
    EXPECT_NE(save("menu_hover_with_submenu", *menu), plain);
    // Any other visible skinned menu at this point is the submenu that hover opened.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != menu && w->objectName() == "VarkelSkinnedMenu" && w->isVisible())
            save("submenu", *w);
    // Closing here keeps the menu windows from surviving into later tests.
    CloseSkinnedMenu();
}

TEST_F(Gallery, SliderSteps)
{
    // QRect(QPoint, QPoint) includes both corners, so the crop is 242 by 252 pixels, starting at
    // the lighting area's origin (19, 284).
    const QImage lighting = CropImage(background, QRect(QPoint(19, 284), QPoint(260, 535)));
    QWidget lightingPanel;
    lightingPanel.setFixedSize(lighting.size());
    lightingPanel.show();
    CPngSliderBar bar;
    // The bar's two rectangles are the same, at (15, 145) inside the cropped area.
    ASSERT_TRUE(CreateSliderBar(bar, &lightingPanel, lighting, LoadSkinImage("slider.png"), 4, 148, nullptr,
                                QRect(15, 145, 180, 18), QRect(15, 145, 180, 18)));
    // The thumb is given the standard positions for four steps before it is moved through them.
    bar.Thumb().SetScalePos(SliderMath::StandardScalePositions(4));
    // A null image to start with means the first shot always counts as a move.
    QImage previous;
    for (int step = 1; step <= 4; ++step) {
        bar.Thumb().SetPos(step, false);
        const QImage shot = save(QStringLiteral("slider_step%1").arg(step), bar);
        EXPECT_NE(shot, previous) << step;  // the thumb moved
        previous = shot;
    }
}

TEST_F(Gallery, MessageDialogModes)
{
    // Modes 1 to 5 are each built fresh; mode 4 gets key input and modes 2 and 3 get text in their
    // edit field.
    for (int mode = 1; mode <= 5; ++mode) {
        CMsgDlg dialog;
        dialog.SetMode(mode);
        dialog.SetCaptionText(Text(Tc::title));
        dialog.SetMessageText(mode == 4 ? Text(Tc::msg7) : QStringLiteral("Write the changes into the keyboard now?"));
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        if (mode == 4) {
            // Ctrl (0x11), Shift (0x10) and A are posted as key-capture messages, then delivered
            // at once so the dialog shows them before the grab.
            for (const uintptr_t key : {uintptr_t(0x11), uintptr_t(0x10), uintptr_t('A')})
                PostWinMessage(&dialog, Msg::KeyCapture, key, 0);
            QCoreApplication::sendPostedEvents();
        }
        if (mode == 2 || mode == 3)
            dialog.EditField()->setText(mode == 2 ? QStringLiteral("Reload macro") : QStringLiteral("250"));
        save(QStringLiteral("message_mode%1").arg(mode), dialog);
    }
}

TEST_F(Gallery, ProgressDialog)
{
    CProgressDlg dialog;
    dialog.SetImagePaths(SkinPath("progress_nr.png"), SkinPath("progress_ov.png"));
    dialog.SetBar(45, 101, 486, 123);
    dialog.SetText(Text(Tc::msg12), QRect(QPoint(15, 12), QPoint(455, 32)));
    // With a range of 0 to 100, each posted value below reads directly as a percentage.
    dialog.SetRange(0, 100);
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    QImage previous;
    // Each value is posted and delivered before the grab; starting from a null image, all three
    // shots must differ from the one before.
    for (const int percent : {0, 40, 100}) {
        PostWinMessage(&dialog, Msg::ApplyProgress, uintptr_t(percent));
        QCoreApplication::sendPostedEvents();
        const QImage shot = save(QStringLiteral("progress_%1").arg(percent), dialog);
        EXPECT_NE(shot, previous) << percent;  // the bar grew
        previous = shot;
    }
}

TEST_F(Gallery, TreeAndEventList)
{
    const AppOptions &o = Options();
    CTreeCtrlEx tree;
    tree.Create(&panel, 261, nullptr, SkinPath("open.png"), SkinPath("close.png"), QRect(30, 76, 150, 250));
    tree.SetBackgroundColor(ColorFromRef(o.LstBox_bkg_clr, 200));
    tree.SetSelectedRowColor(ColorFromRef(o.LstBox_item_clr, 200));
    tree.SetTextColors(ColorFromRef(o.LstBox_txt_clr_nr), ColorFromRef(o.LstBox_txt_clr_dn));
    // The rows give two levels of nesting (Games, Shooter, Reload), a sibling folder and a
    // top-level leaf; the long name shows how an overlong row is drawn in a 150-pixel-wide list.
    QTreeWidgetItem *games = tree.InsertItem(nullptr, false, true, {}, "Games", 0, 0, 0);
    QTreeWidgetItem *shooter = tree.InsertItem(games, false, true, {}, "Shooter", 0, 0, 0);
    tree.InsertItem(shooter, true, false, {}, "Reload", 1, 0, 0);
    tree.InsertItem(shooter, false, false, {}, "A very long macro name that does not fit", 2, 0, 0);
    tree.InsertItem(games, false, true, {}, "Strategy", 0, 0, 0);
    tree.InsertItem(nullptr, false, false, {}, "Copy paste", 3, 0, 0);
    save("tree_macros", tree);

    // Down and up arrows and a delay picture mark the kinds of entries in the event list.
    const QImage up = LoadSkinImage("UP_N.png"), down = LoadSkinImage("DN_N.png"), delay = LoadSkinImage("TM_N.png");
    CTreeCtrlEx events;
    // The event list draws over the main picture and has no open or close icons; it sits at x 190,
    // just right of the tree, which ends at 180.
    events.Create(&panel, 262, &background, {}, {}, QRect(190, 76, 130, 250));
    events.SetTextColors(ColorFromRef(o.LstBox_txt_clr_nr), ColorFromRef(o.LstBox_txt_clr_dn));
    events.SetSelectedRowColor(ColorFromRef(o.LstBox_item_clr, 200));
    // This is the sequence Ctrl down, 50 ms, A down, 80 ms, A up, Ctrl up; key entries carry the
    // key code and delays the milliseconds.
    events.AppendItem(&down, "Ctrl", 0x11, 1);
    events.AppendItem(&delay, "50 ms", 50, 2);
    QTreeWidgetItem *a = events.AppendItem(&down, "A", 0x41, 1);
    events.AppendItem(&delay, "80 ms", 80, 2);
    events.AppendItem(&up, "A", 0x41, 0);
    events.AppendItem(&up, "Ctrl", 0x11, 0);
    // A row is made current so the selected-row colour shows in the picture.
    events.setCurrentItem(a);
    save("event_list", events);
}

// The main window's picture with the keyboard picture and the buttons where the layout puts
// them, to judge the skin set as a whole.
TEST_F(Gallery, MainWindowComposition)
{
    const AppOptions &o = Options();
    // A copy is drawn on, so the fixture's background stays unchanged.
    QImage window = background.copy();
    QPainter p(&window);
    // rcKB's right and bottom are treated as exclusive: left 0 and right 100 give a 100-pixel
    // width under the inclusive QPoint-to-QPoint rectangle.
    p.drawImage(QRect(QPoint(o.rcKB.left, o.rcKB.top), QPoint(o.rcKB.right - 1, o.rcKB.bottom - 1)),
                LoadSkinImage("keyimg.png"));
    p.drawImage(QPoint(o.ptMin.x, o.ptMin.y), LoadSkinImage("min_nr.png"));
    p.drawImage(QPoint(o.ptExit.x, o.ptExit.y), LoadSkinImage("exit_nr.png"));
    // Five category buttons at x 30; the one at y 87, the spot the button test uses, is drawn
    // pressed.
    for (const int y : {87, 122, 157, 219, 575})
        p.drawImage(QPoint(30, y), LoadSkinImage(y == 87 ? "button_dn.png" : "button_nr.png"));
    // Three apply buttons, each BtnWH.x + ApplyH to the right of the last: the second is at
    // ptApplyBtn.x + BtnWH.x + ApplyH.
    for (int i = 0; i < 3; ++i)
        p.drawImage(QPoint(o.ptApplyBtn.x + i * (o.BtnWH.x + o.ApplyH), o.ptApplyBtn.y), LoadSkinImage("btn_nr.png"));
    p.drawImage(QPoint(o.rcKB.left, o.rcKB.top - 50), LoadSkinImage("kb_nr.png"));
    p.drawImage(QPoint(o.rcKB.left + 77, o.rcKB.top - 50), LoadSkinImage("guest_nr.png"));
    // This is the same origin the slider test crops from, so the bar offset (15, 145) matches that
    // test's slider rectangle.
    const QPoint lighting(19, 284);
    p.drawImage(lighting + QPoint(5, 3), LoadSkinImage("check_nr.png"));
    p.drawImage(lighting + QPoint(5, 23), LoadSkinImage("check_dn.png"));
    p.drawImage(lighting + QPoint(29, 39), LoadSkinImage("combo_nr.png"));
    p.drawImage(lighting + QPoint(15, 87), LoadSkinImage("combo_nr.png"));
    p.drawImage(lighting + QPoint(15, 145), LoadSkinImage("dpi_bar.png"));
    p.drawImage(lighting + QPoint(15 + 63 - 5, 145), LoadSkinImage("slider.png"));
    // Painting is ended before saving so the image holds everything drawn.
    p.end();
    save("main_window", window);
}
