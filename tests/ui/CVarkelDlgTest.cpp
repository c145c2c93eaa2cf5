// The main window against the shipped program folder and a simulated keyboard per test: layout,
// loading, key assignment, apply, visibility with and without a tray, the automatic switch and
// the teardown.
#include "WinMessage.h"
#include "app/DataInit.h"
#include "apply/ApplySetting.h"
#include "apply/ApplyWorker.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "device/DeviceChange.h"
#include "config/KeyLayout.h"
#include "controls/CMsgDlg.h"
#include "controls/CProgressDlg.h"
#include "controls/QtUserPrompt.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "platform/WindowRegistry.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "controls/SkinImage.h"
#include "support/BoxAnswerer.h"
#include "support/HeldSequenceLock.h"
#include "support/KeyboardLockHolder.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPrompt.h"
#include "support/Screens.h"
#include "support/SimInput.h"
#include "support/WaitFor.h"
#include "ui/keys/CGestDlg.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/keys/KeyTooltips.h"
#include "ui/lighting/CLedDlg.h"
#include "ui/main/ApplyProgress.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/main/TrayHost.h"
#include "ui/main/WindowShape.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands in for another top-level window of the program: records the window messages it gets.
class MessageSink : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() != WinMessage::eventType())
            return QObject::event(e);
        messages.push_back(static_cast<WinMessage *>(e)->msg);
        return true;
    }
    std::vector<uint32_t> messages;
};


class MainDialogTest : public MainWindowFixture {
protected:
    static void settle() { WaitFor([] { return false; }, 100); }

    QStringList traceSteps() const
    {
        QStringList steps;
        for (const QByteArray &report : sent("06")) {
            if (report.startsWith(QByteArray::fromHex("0604c8")))
                steps << "key table";
            else if (report.startsWith(QByteArray::fromHex("0603")))
                steps << "config write";
        }
        return steps;
    }
    QByteArray sentConfig() const
    {
        const QList<QByteArray> configs = sent("0603");
        return configs.isEmpty() ? QByteArray() : configs.last().mid(8, 136);
    }
    void storeProfiles(int count, int currentIndex = 0)
    {
        ProfileList list;
        for (int n = 0; n < count; ++n)
            list.append(NewProfileRecord(QStringLiteral("Stored%1").arg(n + 1)));
        ASSERT_TRUE(SaveProfileStore(list));
        if (count > 0) {
            ASSERT_TRUE(SaveCurrentId(list.at(currentIndex)));
        }
    }
    static ProfileRecord &current() { return *SettingsStore::instance().currentProfile(); }
    // A hidraw node's kernel path under the HID device named "bbbb:vvvv:pppp.nnnn".
    static QString hidrawPath(const QString &hidDevice)
    {
        return "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/" + hidDevice + "/hidraw/hidraw3";
    }
    // Writes a report into the simulated keyboard's input FIFO once the listener has opened it.
    bool press(const std::vector<uint8_t> &report) const { return WriteSimInputReport(dir.path() + "/sim", report); }
};

using MainDialogScreens = MainDialogTest;

QRect geometryOf(QWidget &widget)
{
    return widget.geometry();
}

}  // namespace

TEST(WindowShape, MagentaPixelsAreLeftOutRowByRow)
{
    const struct {
        QRgb pixel;
        bool transparent;
    } cases[] = {
        {qRgb(255, 0, 255), true},  {qRgb(215, 40, 215), true},  {qRgb(214, 0, 255), false},
        {qRgb(255, 41, 255), false}, {qRgb(255, 0, 214), false}, {qRgb(0, 0, 0), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsShapeTransparent(c.pixel), c.transparent) << std::hex << c.pixel;

    QImage main(6, 3, QImage::Format_ARGB32);
    main.fill(Qt::black);
    main.setPixel(0, 0, qRgb(255, 0, 255));
    main.setPixel(3, 1, qRgba(0, 0, 0, 0));  // transparent: drawn on magenta, left out
    const QRegion region = ShapeRegion(ShapeSource(QImage(), main));
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(1, 0)));
    EXPECT_FALSE(region.contains(QPoint(3, 1)));
    EXPECT_TRUE(region.contains(QPoint(4, 1)));
    EXPECT_TRUE(region.contains(QPoint(5, 2)));

    QImage mask(6, 3, QImage::Format_ARGB32);
    mask.fill(qRgba(0, 0, 0, 0));  // a transparent mask drawn on white keeps everything
    EXPECT_TRUE(ShapeRegion(ShapeSource(mask, main)).contains(QPoint(0, 0)));
}

TEST_F(MainDialogTest, LayoutPlacesTheApplyRowAndTheShape)
{
    g_AppOptions.ApplyH = 6;
    g_AppOptions.ptApplyBtn = {758, 581};
    g_AppOptions.Gest = 0;
    CVarkelDlg &dlg = open();
    EXPECT_EQ(geometryOf(dlg.OkButton()), QRect(QPoint(758, 581), QPoint(814, 610)));
    EXPECT_EQ(geometryOf(dlg.CancelButton()), QRect(QPoint(821, 581), QPoint(877, 610)));
    EXPECT_EQ(geometryOf(dlg.ApplyButton()), QRect(QPoint(884, 581), QPoint(940, 610)));
    EXPECT_EQ(geometryOf(dlg.ProfileButton(1)).topLeft(), QPoint(30, 122));
    EXPECT_FALSE(dlg.KeyboardPageButton().isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GesturePageButton().isVisibleTo(&dlg));
    EXPECT_EQ(dlg.size(), dlg.MainImage().size());
    EXPECT_FALSE(dlg.mask().isEmpty());
    EXPECT_TRUE(dlg.mask().contains(dlg.rect().center()));
    EXPECT_EQ(dlg.Picture()->geometry(), QRect(QPoint(280, 180), QPoint(953, 364)));
    EXPECT_EQ(dlg.HintRect(), QRect(QPoint(284, 370), QPoint(779, 409)));
}

// With gestures on, the page buttons switch between the keyboard picture and the gesture page,
// whose macro gestures reach the window's key picker.
TEST_F(MainDialogTest, PageButtonsSwitchBetweenThePictureAndTheGesturePage)
{
    g_AppOptions.Gest = 1;
    CVarkelDlg &dlg = open();
    dlg.show();
    auto *page = dlg.findChild<CGestDlg *>();
    ASSERT_NE(page, nullptr);
    // The button of the page shown is marked.
    const auto marked = [&] {
        return std::pair(dlg.KeyboardPageButton().IsLatched(), dlg.GesturePageButton().IsLatched());
    };
    EXPECT_TRUE(dlg.Picture()->isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(marked(), std::pair(true, false));
    dlg.GesturePageButton().click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(dlg.Picture()->isVisible());
    EXPECT_EQ(marked(), std::pair(false, true));
    const QImage gestureShown = dlg.GesturePageButton().grab().toImage();
    dlg.KeyboardPageButton().click();
    EXPECT_TRUE(dlg.Picture()->isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(marked(), std::pair(true, false));
    EXPECT_NE(dlg.GesturePageButton().grab().toImage(), gestureShown);  // the mark is drawn
}

// The whole window for a look by eye: the function view with changed keys marked and the mouse
// over a key, then the lighting view with painted keys.
TEST_F(MainDialogScreens, FunctionAndLightingViews)
{
    CVarkelDlg &dlg = open();
    dlg.show();
    for (int k : {2, 20, 40})
        current().keys[k].normal.modifiers = 0x04;
    dlg.RefreshViews();
    auto *lighting = dlg.findChild<CLedDlg *>();
    ASSERT_NE(lighting, nullptr);
    lighting->SwitchView(false);
    CKBColorDlg &picture = *dlg.Picture();
    ASSERT_EQ(picture.ViewState(), CKBColorDlg::ViewFunctions);
    const KeyColorEntry &entry = picture.Entry(30);
    const QPoint centre((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, centre, picture.mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&picture, &move);
    ASSERT_EQ(picture.HoverKey(), 30);
    // The changed keys carry the mark, an unchanged one does not, the hovered one its outline.
    const QImage functions = dlg.grab().toImage();
    const auto leftEdge = [&](const QImage &frame, int k) {
        const KeyColorEntry &key = picture.Entry(k);
        return frame.pixelColor(picture.mapTo(&dlg, QPoint(key.left, (key.top + key.bottom) / 2)));
    };
    for (int k : {2, 20, 40})
        EXPECT_EQ(leftEdge(functions, k), ColorFromRef(Options().ClrKeyDn)) << k;
    EXPECT_NE(leftEdge(functions, 3), ColorFromRef(Options().ClrKeyDn));
    EXPECT_EQ(leftEdge(functions, 30), ColorFromRef(Options().ClrKeyOv));
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("main-functions.png")).size(), dlg.size());

    current().lightingMode = CustomLightingMode;  // painted keys show in the custom mode
    dlg.RefreshViews();
    lighting->SwitchView(true);
    ASSERT_EQ(picture.ViewState(), CKBColorDlg::ViewLighting);
    ASSERT_FALSE(picture.Previewing());
    KeyColors colors{};
    for (int i = 0; i < KeyCount; ++i)
        colors[size_t(i)] = i % 3 == 0 ? 0x0000FF : i % 3 == 1 ? 0x00FF00 : 0xFF0000;
    picture.SetAllColors(colors);
    // Key 0 lights red, key 1 green, key 2 blue (colours are 0x00BBGGRR); the marks are gone.
    const QImage lit = dlg.grab().toImage();
    const auto litAt = [&](int k) {
        const KeyColorEntry &key = picture.Entry(k);
        return lit.pixelColor(picture.mapTo(&dlg, QPoint((key.left + key.right) / 2, (key.top + key.bottom) / 2)));
    };
    EXPECT_GT(litAt(0).red(), litAt(0).blue() + 60);
    EXPECT_GT(litAt(1).green(), litAt(1).red() + 60);
    EXPECT_GT(litAt(2).blue(), litAt(2).green() + 60);
    EXPECT_NE(leftEdge(lit, 20), ColorFromRef(Options().ClrKeyDn));
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("main-lighting.png")).size(), dlg.size());
}

TEST_F(MainDialogTest, LoadingAddsDefaultsOnlyToSmallStoresAndSelectsTheStoredProfile)
{
    const struct {
        int stored;
        int currentIndex;
        int expectedCount;
        int pressedButton;
    } cases[] = {{0, 0, 3, 0}, {2, 1, 5, 1}, {3, 1, 3, 1}};
    for (const auto &c : cases) {
        storeProfiles(c.stored, c.currentIndex);
        CVarkelDlg &dlg = open();
        EXPECT_EQ(int(SettingsStore::instance().profileList().count()), c.expectedCount) << c.stored;
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(dlg.ProfileButton(n).IsLatched(), n == c.pressedButton) << c.stored << " button " << n;
        dialog.reset();
        QFile::remove(DataFolder() + "pro.dct");
        QFile::remove(DataFolder() + "curid.dct");
    }
}

// A click in the function view opens the picker with the key; its OK assigns the function,
// marks the key and, with ApplyNow, stores the profile and writes the key table (so no edit
// waits for an apply). In the lighting view the click goes to the lighting panel; the KeyUnSet
// key opens nothing.
TEST_F(MainDialogTest, KeyClicksAssignFunctionsInTheFunctionView)
{
    g_AppOptions.ApplyNow = 1;
    g_AppOptions.KeyUnSet = 5;
    CVarkelDlg &dlg = open();
    std::vector<int> picked;
    dlg.SetKeyPicker([&](QWidget *, int k, KeyInfo &key) {
        picked.push_back(k);
        key.normal.funid = FunidKey;
        key.normal.modifiers = 0x01;
        key.normal.keyCode = 0x41;
        return true;
    });
    SendWinMessage(&dlg, Msg::KeyClicked, 10);  // lighting view: not the picker's
    EXPECT_TRUE(picked.empty());

    SendWinMessage(&dlg, Msg::LightingView, 0);
    ASSERT_EQ(dlg.Picture()->ViewState(), CKBColorDlg::ViewFunctions);
    SendWinMessage(&dlg, Msg::KeyClicked, 4);    // KeyUnSet 5 is key index 4
    SendWinMessage(&dlg, Msg::KeyClicked, 999);  // no such key
    SendWinMessage(&dlg, Msg::KeyClicked, 10);
    ASSERT_EQ(picked, std::vector<int>{10});
    EXPECT_EQ(current().keys[10].normal.modifiers, 0x01);
    EXPECT_EQ(dlg.Picture()->Entry(10).mark, 1u);
    EXPECT_TRUE(log().contains("Key[0][10] set to Ctrl + A (funid=0x020000a0)"));
    ASSERT_TRUE(WaitFor([&] { return traceSteps().contains("key table"); }));
    EXPECT_FALSE(traceSteps().contains("config write"));  // ApplyNow sends the keys only
    ProfileList stored;
    LoadProfileStore(stored);
    ASSERT_NE(stored.find(current().profileId), nullptr);
    EXPECT_EQ(stored.find(current().profileId)->keys[10].normal.modifiers, 0x01);
    EXPECT_EQ(dlg.ProfileButton(0).Text().endsWith(" *"), false);
}

// A click that changes nothing says why beside the key: any key in the lighting view outside
// the Custom mode, the Fn key in the function view.
TEST_F(MainDialogTest, ClicksThatChangeNothingSayWhy)
{
    g_AppOptions.KeyUnSet = 5;
    CVarkelDlg &dlg = open();
    dlg.show();
    current().lightingMode = 2;
    ASSERT_EQ(dlg.Picture()->ViewState(), CKBColorDlg::ViewLighting);
    SendWinMessage(&dlg, Msg::KeyClicked, 10);
    EXPECT_EQ(QToolTip::text(), Text(Tx::key_hint));
    QToolTip::hideText();

    SendWinMessage(&dlg, Msg::LightingView, 0);
    SendWinMessage(&dlg, Msg::KeyClicked, 4);  // KeyUnSet 5 is key index 4
    EXPECT_EQ(QToolTip::text(), Text(Tx::fn_fixed));
    QToolTip::hideText();
}

// The picture's tooltip names the key under the mouse with its function in each layer, or in the
// lighting view its painted colour.
TEST_F(MainDialogTest, KeyTooltipsSayWhatAKeyDoesOrItsColour)
{
    CVarkelDlg &dlg = open();
    dlg.show();
    CKBColorDlg &picture = *dlg.Picture();
    const int k = 40;
    current().keys[k].normal.funid = FunidKey;
    current().keys[k].normal.modifiers = 0x01;
    current().keys[k].normal.keyCode = 'C';
    const KeyColorEntry &entry = picture.Entry(k);
    const QPoint centre((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    const auto tooltipAt = [&](QPoint at) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, picture.mapToGlobal(at));
        QApplication::sendEvent(&picture, &help);
        return QToolTip::text();
    };
    SendWinMessage(&dlg, Msg::LightingView, 0);
    EXPECT_TRUE(tooltipAt(centre).endsWith(": Ctrl + C")) << tooltipAt(centre).toStdString();
    SendWinMessage(&dlg, Msg::LightingView, 1);
    picture.SetKeyColor(k, 0x00336699);
    EXPECT_TRUE(tooltipAt(centre).endsWith(": #996633")) << tooltipAt(centre).toStdString();
    const auto *tips = picture.findChild<KeyTooltips *>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->textAt(centre), tooltipAt(centre));
    EXPECT_TRUE(tips->textAt(QPoint(1, 1)).isEmpty());  // off the keys
    QToolTip::hideText();
}

// The profiles read again while the picker is open (a replug does that): the choice goes to the
// profile it was made for, found again by its id; a profile gone meanwhile drops it with a box.
TEST_F(MainDialogTest, APickOutlivingAReloadGoesToItsProfileOrIsDropped)
{
    CVarkelDlg &dlg = open();
    dlg.findChild<CLedDlg *>()->SwitchView(false);  // as the tick box does
    SettingsStore &store = SettingsStore::instance();
    const uint32_t id = current().profileId;
    const auto pickCtrlQ = [](KeyInfo &key) {
        key.normal.funid = FunidKey;
        key.normal.modifiers = 0x01;
        key.normal.keyCode = 'Q';
        return true;
    };
    dlg.SetKeyPicker([&](QWidget *, int, KeyInfo &key) {
        dlg.LoadProfiles();  // the record the picker was opened for is freed
        return pickCtrlQ(key);
    });
    SendWinMessage(&dlg, Msg::KeyClicked, 10);
    ASSERT_NE(store.findProfile(id), nullptr);
    EXPECT_EQ(store.findProfile(id)->keys[10].normal.keyCode, 'Q');
    EXPECT_EQ(dlg.Picture()->Entry(10).mark, 1u);

    BoxAnswerer boxes;
    dlg.SetKeyPicker([&](QWidget *, int, KeyInfo &key) {
        store.removeProfile(id);
        return pickCtrlQ(key);
    });
    SendWinMessage(&dlg, Msg::KeyClicked, 11);
    EXPECT_EQ(boxes.texts, QStringList{Text(Tx::profile_gone)});
    for (const ProfileRecord *profile : store.profileList())
        EXPECT_NE(profile->keys[11].normal.keyCode, 'Q') << profile->profileId;
}

// The window starts in the lighting view; the view the user picks stays when another profile is
// shown, so remapping keys of several profiles needs one tick.
TEST_F(MainDialogTest, TheChosenViewStaysAcrossProfiles)
{
    CVarkelDlg &dlg = open();
    EXPECT_EQ(dlg.Picture()->ViewState(), CKBColorDlg::ViewLighting);
    dlg.findChild<CLedDlg *>()->SwitchView(false);
    QTest::mouseClick(&dlg.ProfileButton(1), Qt::LeftButton);
    ASSERT_TRUE(dlg.ProfileButton(1).IsLatched());
    EXPECT_EQ(dlg.Picture()->ViewState(), CKBColorDlg::ViewFunctions);
    dlg.RefreshViews();
    EXPECT_EQ(dlg.Picture()->ViewState(), CKBColorDlg::ViewFunctions);
}

// The macro folder is read beside the start. A window whose profile names no macro shows
// without waiting for it; the macros still reach the list by themselves, and always before an
// input event is handled. A profile that names a macro has them, and its labels, at once.
class MacroFolderAtStartTest : public MainDialogTest {
protected:
    void writeMacros(int count)
    {
        ASSERT_TRUE(QDir().mkpath(MacroFolderPath()));
        for (int n = 0; n < count; ++n) {
            StMacro macro = NewMacroRecord(QStringLiteral("Zq%1").arg(n));
            macro.MacroId = 0x7300 + uint32_t(n);
            macro.MacroFlags = MacroFlagsDirty;
            ASSERT_EQ(WriteMacroFile(MacroFolderPath() + QStringLiteral("/m%1.mck").arg(n), macro),
                      MacroFileWrite::Written);
        }
    }
};

TEST_F(MacroFolderAtStartTest, TheMacrosReachTheListOnceRead)
{
    writeMacros(40);
    open();
    EXPECT_TRUE(WaitFor([] { return MacroList::instance().count() == 40; }));
    EXPECT_NE(MacroList::instance().find(0x7300 + 39), nullptr);
}

TEST_F(MacroFolderAtStartTest, AnInputEventFindsEveryMacroInTheList)
{
    writeMacros(300);
    CVarkelDlg &dlg = open();
    dlg.show();
    uint32_t seen = 0;
    // What a handler of the press would find: the filter that records it runs after the window's.
    struct Recorder : QObject {
        uint32_t *seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                *seen = MacroList::instance().count();
            return false;
        }
    } recorder;
    recorder.seen = &seen;
    dlg.installEventFilter(&recorder);
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(5, 600));
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(5, 600));
    EXPECT_EQ(seen, 300u);
}

TEST_F(MacroFolderAtStartTest, AProfileNamingAMacroStartsWithItsNameOnTheKey)
{
    writeMacros(3);
    {
        CVarkelDlg &dlg = open();
        ASSERT_TRUE(WaitFor([] { return MacroList::instance().count() == 3; }));
        KeyFunc macro{};
        macro.funid = 0x05000000;
        macro.macroId = 0x7301;
        dlg.AssignKey(7, macro);
        ASSERT_TRUE(dlg.Apply());
        ASSERT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }));
        dialog.reset();
    }
    CVarkelDlg &dlg = open();
    EXPECT_EQ(MacroList::instance().count(), 3u);  // no event handed out since the start
    const std::optional<QString> label = dlg.Picture()->Labels().Label(KeyLayer::Normal, 7);
    ASSERT_TRUE(label.has_value());
    EXPECT_TRUE(label->contains(QStringLiteral("Zq1"))) << qPrintable(*label);
}

TEST_F(MainDialogTest, AThirtyThirdMacroIsRefused)
{
    CVarkelDlg &dlg = open();
    for (int n = 0; n < 33; ++n) {
        StMacro macro = NewMacroRecord(QStringLiteral("m%1").arg(n));
        macro.MacroId = 0x7000 + uint32_t(n);
        ASSERT_TRUE(MacroList::instance().add(macro));
    }
    KeyFunc macro{};
    macro.funid = 0x05000000;
    for (int n = 0; n < 32; ++n) {
        macro.macroId = 0x7000 + uint32_t(n);
        dlg.AssignKey(n, macro);
    }
    BoxAnswerer boxes;
    macro.macroId = 0x7000 + 32;
    const KeyInfo before = current().keys[40];
    dlg.AssignKey(40, macro);
    EXPECT_EQ(boxes.texts, QStringList{Text(Tc::page5)});
    EXPECT_EQ(current().keys[40].normal.funid, before.normal.funid);
}

TEST_F(MainDialogTest, TheMacroButtonOpensTheEditorWithTheStoredProfilesInUseCheck)
{
    CVarkelDlg &dlg = open();
    StMacro used = NewMacroRecord(QStringLiteral("used"));
    used.MacroId = 0x7100;
    ASSERT_TRUE(MacroList::instance().add(used));
    KeyFunc macro{};
    macro.funid = 0x05000000;
    macro.macroId = used.MacroId;
    dlg.AssignKey(7, macro);
    ASSERT_TRUE(dlg.Apply());  // the check looks at the stored profiles
    int opened = 0;
    std::function<bool(uint32_t)> check;
    dlg.SetMacroEditor([&](QWidget *owner, const std::function<bool(uint32_t)> &inUse) {
        ++opened;
        EXPECT_EQ(owner, &dlg);
        check = inUse;
    });
    dlg.MacroButton().click();
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(check(0x7100));
    EXPECT_FALSE(check(0x7101));
}

TEST_F(MainDialogTest, ApplyWritesTheKeyboardAndBothStores)
{
    CVarkelDlg &dlg = open();
    EXPECT_TRUE(dlg.Apply());
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
    EXPECT_TRUE(QFile::exists(DataFolder() + "pro.dct"));
    EXPECT_TRUE(QFile::exists(DataFolder() + "curid.dct"));
    EXPECT_EQ(LoadCurrentId(), current().profileId);
}

// A store that cannot be written is never silent: the keyboard has the settings, and a box names
// the file and the reason (the profiles stay in memory for the next Apply).
TEST_F(MainDialogTest, AnApplyWhoseStoreCannotBeWrittenSaysWhichFileAndWhy)
{
    CVarkelDlg &dlg = open();
    QFile::remove(DataFolder() + "pro.dct");
    ASSERT_TRUE(QDir().mkdir(DataFolder() + "pro.dct"));
    BoxAnswerer boxes;
    EXPECT_TRUE(dlg.Apply());
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("pro.dct could not be written: it is not a regular file")) << boxes.texts[0].toStdString();
    EXPECT_TRUE(QFileInfo(DataFolder() + "pro.dct").isDir());
}

// A key whose macro left the macro folder: the rest still reaches the keyboard, and one box names
// the key instead of an Apply that looks complete.
TEST_F(MainDialogTest, AnApplyWithAMissingMacroNamesTheKeyInOneBox)
{
    CVarkelDlg &dlg = open();
    KeyInfo &key = current().keys[5];
    key.normal.funid = 0x05000000;
    key.normal.macroId = 0x7F00;  // no macro of the list has it
    BoxAnswerer boxes;
    EXPECT_TRUE(dlg.Apply());
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], "The macro of key 5 is missing from the macro folder: the keyboard got no macro there.");
}

// A keyboard this account may not open is not "No keyboard found": the box says what to do.
TEST_F(MainDialogTest, NeedsUser_AKeyboardThisAccountMayNotOpenSaysSo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open every keyboard";
    const QByteArray sim = QFile::encodeName(dir.path() + "/sim");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/sim"));
    ASSERT_EQ(::chmod(sim.constData(), 0), 0);
    g_AppOptions.Suwnd = 1;
    BoxAnswerer boxes;
    CVarkelDlg &dlg = open();
    EXPECT_EQ(dlg.StatusText(), Text(Tx::keyboard_denied));
    EXPECT_FALSE(dlg.Apply());
    ::chmod(sim.constData(), 0700);
    EXPECT_EQ(boxes.texts, QStringList{Text(Tx::stored_offline).arg(Text(Tx::keyboard_denied))});
}

TEST_F(MainDialogTest, RestoreAsksThenAppliesTheDefaultsWithTheRestoreTemplate)
{
    CVarkelDlg &dlg = open();
    current().keys[3].normal.modifiers = 0x04;
    SetWatchedProgram(current(), QStringLiteral("game"));
    BoxAnswerer boxes;
    dlg.Restore();
    EXPECT_EQ(boxes.texts, QStringList{Text(Tc::msg5)});
    EXPECT_FALSE(IsKeyChanged(current(), 3));
    EXPECT_EQ(ProgramNameText(current()), QStringLiteral("game"));  // the user's choice, kept
    const QByteArray block = sentConfig();
    ASSERT_EQ(block.size(), 136);
    EXPECT_EQ(block[0], 0);  // game mode off
    EXPECT_EQ(block.mid(8 + 16, 2), QByteArray::fromHex("ff23"));
}

// Without the keyboard, or with two, Apply sends nothing but stores the settings, and the box
// and the status line say why; the window starts without the keyboard (Suwnd, as shipped).
TEST_F(MainDialogTest, WithoutOneKeyboardApplyStoresAndSaysWhyNothingWasSent)
{
    const struct {
        const char *count;
        QStringList boxes;  // at start, then at apply
        QString status;
    } cases[] = {
        {"0", {Text(Tx::stored_offline).arg(Text(Tc::msg15))}, Text(Tx::status_absent)},
        {"2", {Text(Tc::msg11), Text(Tx::stored_offline).arg(Text(Tc::msg11))}, Text(Tc::msg11)},
    };
    for (const auto &c : cases) {
        qputenv("LOWERDEV_SIM_COUNT", c.count);
        BoxAnswerer boxes;
        CVarkelDlg &dlg = open();
        EXPECT_TRUE(dlg.isVisible()) << c.count;
        EXPECT_EQ(dlg.StatusText(), c.status) << c.count;
        current().keys[3].normal.modifiers = 0x04;
        EXPECT_FALSE(dlg.Apply()) << c.count;
        EXPECT_EQ(boxes.texts, c.boxes) << c.count;
        EXPECT_TRUE(traceSteps().isEmpty()) << c.count;
        ProfileList stored;
        LoadProfileStore(stored);
        ASSERT_NE(stored.find(current().profileId), nullptr) << c.count;
        EXPECT_EQ(stored.find(current().profileId)->keys[3].normal.modifiers, 0x04) << c.count;
        dialog.reset();
    }
}

// The status line names the profile on the keyboard (the one last applied), and says when
// another program is writing to the keyboard.
TEST_F(MainDialogTest, TheStatusLineNamesTheProfileOnTheKeyboardAndABusyKeyboard)
{
    storeProfiles(2, 1);
    CVarkelDlg &dlg = open();
    EXPECT_EQ(dlg.StatusText(), Text(Tx::status_connected) + " " + Text(Tx::status_profile).arg("Stored2"));
    dlg.SelectProfile(SettingsStore::instance().profileList().at(0)->profileId);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(dlg.StatusText(), Text(Tx::status_connected) + " " + Text(Tx::status_profile).arg("Stored1"));
    ASSERT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }));  // the program's own apply is not "another program"
    dlg.TrayProfileChosen(SettingsStore::instance().profileList().at(1)->profileId);  // a background switch
    EXPECT_TRUE(WaitFor([&] { return dlg.StatusText().endsWith(Text(Tx::status_profile).arg("Stored2")); }));
    ASSERT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }));

    {
        KeyboardLockHolder otherProgram(dir.path() + "/sim");
        dlg.SwitchTick();
        EXPECT_EQ(dlg.StatusText(), Text(Tx::status_busy) + " " + Text(Tx::status_profile).arg("Stored2"));
    }
    dlg.SwitchTick();
    EXPECT_TRUE(dlg.StatusText().startsWith(Text(Tx::status_connected)));
}

// The progress dialog shows the worker's steps and is closed by it when the apply is over.
TEST_F(MainDialogTest, ApplyShowsTheWorkersProgressAndClosesTheDialog)
{
    struct ProgressSpy : QObject {
        bool eventFilter(QObject *target, QEvent *e) override
        {
            if (e->type() == WinMessage::eventType() && qobject_cast<CProgressDlg *>(target)) {
                const auto *message = static_cast<WinMessage *>(e);
                if (message->msg == Msg::ApplyProgress)
                    steps << int(message->wParam);
                else if (message->msg == Msg::Close)
                    closes++;
            }
            return false;
        }
        QList<int> steps;
        int closes = 0;
    } spy;
    CVarkelDlg &dlg = open();
    qApp->installEventFilter(&spy);
    EXPECT_TRUE(dlg.Apply());
    qApp->removeEventFilter(&spy);
    EXPECT_EQ(spy.steps, QList<int>({20, 40, 100}));
    EXPECT_GE(spy.closes, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Hidden into a tray only when there is one to come back from: at start, on a close request
// and after OK.
TEST_F(MainDialogTest, VisibilityFollowsTrayIconAndWhetherATrayIsPresent)
{
    const struct {
        int trayIcon;
        bool trayPresent;
        bool visibleAtStart;
        bool closeHides;  // else the close request ends the program
    } cases[] = {
        {1, true, false, true}, {1, false, true, false}, {2, true, true, false},
        {2, false, true, false}, {3, true, true, true},  {3, false, true, false},
    };
    for (const auto &c : cases) {
        g_AppOptions.TrayIcon = int16_t(c.trayIcon);
        ends = 0;
        CVarkelDlg &dlg = open(c.trayPresent);
        const std::string what = std::to_string(c.trayIcon) + (c.trayPresent ? " present" : " absent");
        EXPECT_EQ(dlg.isVisible(), c.visibleAtStart) << what;
        EXPECT_EQ(tray->added(), c.trayPresent && c.trayIcon != 2) << what;
        dlg.show();  // something tries to show it
        EXPECT_EQ(dlg.isVisible(), c.visibleAtStart) << what;

        PostWinMessage(&dlg, Msg::TrayNotify, 0, Msg::TrayRestore);  // a second start
        settle();
        EXPECT_TRUE(dlg.isVisible()) << what;
        dlg.CloseRequest();
        settle();
        EXPECT_EQ(!dlg.isVisible() && ends == 0, c.closeHides) << what;
        EXPECT_EQ(ends, c.closeHides ? 0 : 1) << what;

        // OK applies, then hides the window like the close request, or ends the program.
        ends = 0;
        PostWinMessage(&dlg, Msg::TrayNotify, 0, Msg::TrayRestore);
        settle();
        ASSERT_TRUE(dlg.isVisible()) << what;
        dlg.Ok();
        settle();
        EXPECT_FALSE(traceSteps().isEmpty()) << what;
        EXPECT_EQ(!dlg.isVisible() && ends == 0, c.closeHides) << what;
        EXPECT_EQ(ends, c.closeHides ? 0 : 1) << what;
        dialog.reset();
    }
}

// OK after "Update settings failed!" keeps the window, so the user sees the keyboard did not take
// the settings; the edits are stored before anything is sent, so they are kept either way.
TEST_F(MainDialogTest, OkAfterAFailedApplyKeepsTheWindowAndTheStoredEdits)
{
    g_AppOptions.TrayIcon = 3;
    qputenv("LOWERDEV_SIM_FAIL", "3,4,5,6,7,8,9,10");
    CVarkelDlg &dlg = open(true);
    dlg.show();
    current().keys[3].normal.modifiers = 0x04;
    RecordingPrompt worker;  // the worker's box
    BoxAnswerer boxes;
    dlg.Ok();
    settle();
    EXPECT_EQ(worker.shown, QStringList("Error:    Update settings failed!      "));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(ends, 0);
    ProfileList stored;
    LoadProfileStore(stored);
    const ProfileRecord *profile = stored.find(current().profileId);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->keys[3].normal.modifiers, 0x04);
}

// The tray start (--tray, as at login) hides the window as TrayIcon 1 does and raises no box. It
// counts on a notification area, which may come a moment after the program: without one the
// window waits hidden, then shows, or, when it may not show (no keyboard), the program ends.
TEST_F(MainDialogTest, TrayStartHidesIntoTheTrayWaitsForOneAndRaisesNoBoxWithoutTheKeyboard)
{
    enum After { Hidden, Shown, Ended };
    g_AppOptions.Suwnd = 0;  // the window may not show without the keyboard
    const struct {
        int trayIcon;
        bool trayPresent;
        const char *keyboards;
        bool goesOn;  // else Initialise ends the program
        bool visible;
        bool iconAdded;
        After afterWait;  // when no tray came
    } cases[] = {
        {3, true, "1", true, false, true, Hidden},  {3, false, "1", true, false, false, Shown},
        {2, true, "1", true, true, false, Shown},   {1, true, "1", true, false, true, Hidden},
        {3, true, "0", true, false, true, Hidden},  {3, false, "0", true, false, false, Ended},
        {2, true, "0", false, false, false, Ended},
    };
    for (const auto &c : cases) {
        g_AppOptions.TrayIcon = int16_t(c.trayIcon);
        qputenv("LOWERDEV_SIM_COUNT", c.keyboards);
        const std::string what = std::to_string(c.trayIcon) + (c.trayPresent ? " present, " : " absent, ") +
                                 c.keyboards + " keyboard(s)";
        BoxAnswerer boxes;
        tray = std::make_unique<FakeTray>(c.trayPresent);
        dialog = std::make_unique<CVarkelDlg>(*tray);
        int ended = 0;
        QObject::connect(dialog.get(), &CVarkelDlg::programEnds, [&] { ++ended; });
        dialog->SetTrayStartWait(std::chrono::milliseconds(300));
        EXPECT_EQ(dialog->Initialise(CVarkelDlg::Start::InTray), c.goesOn) << what;
        settle();
        EXPECT_EQ(dialog->isVisible(), c.visible) << what;
        EXPECT_EQ(tray->added(), c.iconAdded) << what;
        if (c.goesOn) {
            QTest::qWait(500);
            EXPECT_EQ(dialog->isVisible(), c.afterWait == Shown) << what;
            EXPECT_EQ(ended, c.afterWait == Ended ? 1 : 0) << what;
        }
        EXPECT_TRUE(boxes.texts.isEmpty()) << what;
        dialog.reset();
    }
}

// A notification area that comes during the tray start's wait takes the icon and the window
// stays hidden; when it goes away, the window comes back.
TEST_F(MainDialogTest, ATrayThatComesLateTakesTheIconAndOneThatLeavesGivesTheWindowBack)
{
    g_AppOptions.TrayIcon = 3;
    tray = std::make_unique<FakeTray>(false);
    dialog = std::make_unique<CVarkelDlg>(*tray);
    dialog->SetTrayStartWait(std::chrono::milliseconds(1500));
    ASSERT_TRUE(dialog->Initialise(CVarkelDlg::Start::InTray));
    QTest::qWait(200);
    tray->present = true;
    ASSERT_TRUE(WaitFor([&] { return tray->added(); }, 2000));
    QTest::qWait(1600);  // past the wait
    EXPECT_FALSE(dialog->isVisible());

    tray->present = false;
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }, 2000));
    EXPECT_FALSE(tray->added());
}

// Waiting in the tray without the keyboard, the window keeps its no-keyboard rule without Suwnd
// (the balloon instead of the window) until the keyboard arrives; then the icon brings it up with the profiles.
TEST_F(MainDialogTest, TrayStartWithoutTheKeyboardShowsTheWindowOnceTheKeyboardArrives)
{
    g_AppOptions.TrayIcon = 3;
    g_AppOptions.Suwnd = 0;
    storeProfiles(3, 1);
    qputenv("LOWERDEV_SIM_COUNT", "0");
    BoxAnswerer boxes;
    tray = std::make_unique<FakeTray>(true);
    dialog = std::make_unique<CVarkelDlg>(*tray);
    ASSERT_TRUE(dialog->Initialise(CVarkelDlg::Start::InTray));
    ASSERT_TRUE(tray->activate);
    tray->activate();
    settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(tray->balloons, QStringList{"Info: " + Text(Tc::msg15)});

    qputenv("LOWERDEV_SIM_COUNT", "1");
    dialog->DeviceChanged(DeviceEventKind::Arrival, hidrawPath("0003:1209:0005.000A"));
    settle();
    ASSERT_TRUE(dialog->Driver().IsConnected());
    tray->activate();
    settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->ProfileButton(1).IsLatched());
    EXPECT_EQ(tray->balloons.size(), 1);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(MainDialogTest, TrayMenuShowsAndEndsAndCloseRequestsEnd)
{
    g_AppOptions.TrayIcon = 1;
    CVarkelDlg &dlg = open(true);
    ASSERT_FALSE(dlg.isVisible());
    EXPECT_EQ(tray->tip, WindowTitle());
    QMenu *menu = dlg.TrayMenu();
    ASSERT_EQ(menu->actions().size(), 4);  // the profiles' sub-menu comes first
    EXPECT_EQ(menu->actions()[1]->text(), Text(Tc::config));
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    menu->actions()[1]->trigger();
    EXPECT_TRUE(dlg.isVisible());
    menu->actions()[3]->trigger();
    settle();
    EXPECT_EQ(ends, 1);
    PostWinMessage(&dlg, Msg::CloseRequest);
    settle();
    EXPECT_EQ(ends, 2);
}

class AutoSwitchTest : public MainDialogTest {
protected:
    CVarkelDlg &openWatching(const QString &program)
    {
        storeProfiles(3);
        ProfileList list;
        LoadProfileStore(list);
        SetProfileProgram(*list.at(1), program);
        EXPECT_TRUE(SaveProfileStore(list));
        watchedId = list.at(1)->profileId;
        CVarkelDlg &dlg = open();
        dlg.SetProcessSource([this] { return processes; });
        return dlg;
    }
    static void SetProfileProgram(ProfileRecord &record, const QString &program)
    {
        std::fill(std::begin(record.programName), std::end(record.programName), u'\0');
        for (int i = 0; i < program.size(); ++i)
            record.programName[i] = char16_t(program[i].unicode());
    }

    // One tick, then the worker's switch and its outcome on this thread.
    void tick(CVarkelDlg &dlg)
    {
        dlg.SwitchTick();
        ASSERT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }, 15000));
        settle();
    }

    QStringList processes;
    uint32_t watchedId = 0;
};

// The window's own timer drives the switch: nothing calls a tick, and no X server is needed. A
// start is picked up within two periods, and the end of the program brings the profile back.
TEST_F(AutoSwitchTest, TheWindowsTimerSwitchesOnItsOwn)
{
    CVarkelDlg &dlg = openWatching(QStringLiteral("game"));
    dlg.show();
    const uint32_t first = current().profileId;
    processes = {"game.exe"};
    ASSERT_TRUE(WaitFor([this] { return current().profileId == watchedId && ApplyWorkerIdle(); },
                        2 * CVarkelDlg::TimerPeriodMs + 15000));
    EXPECT_EQ(LoadCurrentId(), watchedId);
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
    processes.clear();
    ASSERT_TRUE(WaitFor([&] { return current().profileId == first && ApplyWorkerIdle(); },
                        2 * CVarkelDlg::TimerPeriodMs + 15000));
    EXPECT_EQ(LoadCurrentId(), first);
}

TEST_F(AutoSwitchTest, AWatchedProgramSelectsAndAppliesItsProfile)
{
    CVarkelDlg &dlg = openWatching(QStringLiteral("game"));
    processes = {"bash", "sleep"};
    tick(dlg);
    EXPECT_TRUE(traceSteps().isEmpty());
    processes << "GAME.EXE";
    tick(dlg);
    EXPECT_EQ(current().profileId, watchedId);
    EXPECT_EQ(LoadCurrentId(), watchedId);
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
    EXPECT_TRUE(dlg.ProfileButton(1).IsLatched());
    tick(dlg);  // already current: nothing more
    EXPECT_EQ(traceSteps().size(), 2);
}

// Hidden in the tray the switch still works (the profiles are loaded at start); the buttons
// follow when the window is shown again.
TEST_F(AutoSwitchTest, AHiddenWindowSwitchesAndShowsTheProfileWhenShown)
{
    g_AppOptions.TrayIcon = 1;
    storeProfiles(3);
    ProfileList list;
    LoadProfileStore(list);
    SetProfileProgram(*list.at(2), QStringLiteral("game"));
    ASSERT_TRUE(SaveProfileStore(list));
    CVarkelDlg &dlg = open(true);
    dlg.SetProcessSource([] { return QStringList{"game"}; });
    ASSERT_FALSE(dlg.isVisible());
    tick(dlg);
    EXPECT_EQ(current().profileId, list.at(2)->profileId);
    EXPECT_EQ(LoadCurrentId(), list.at(2)->profileId);
    PostWinMessage(&dlg, Msg::TrayNotify, 0, Msg::TrayRestore);
    settle();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.ProfileButton(2).IsLatched());
    EXPECT_FALSE(dlg.ProfileButton(0).IsLatched());
}

// A switch sends the profile as stored: edits that wait for Apply stay in the window only; Cancel
// drops them, so nothing the user cancelled reaches the keyboard later.
TEST_F(AutoSwitchTest, ASwitchSendsTheStoredProfileAndCancelDropsUnappliedEdits)
{
    g_AppOptions.TrayIcon = 3;
    storeProfiles(3);
    ProfileList list;
    LoadProfileStore(list);
    SetProfileProgram(*list.at(1), QStringLiteral("game"));
    ASSERT_TRUE(SaveProfileStore(list));
    watchedId = list.at(1)->profileId;
    CVarkelDlg &dlg = open(true);
    dlg.SetProcessSource([this] { return processes; });
    dlg.show();

    KeyInfo &edited = SettingsStore::instance().findProfile(watchedId)->keys[3];
    const KeyInfo stored = edited;
    edited.normal.modifiers = 0x04;  // not applied
    processes = {"game"};
    tick(dlg);
    const QList<QByteArray> switched = sent("");
    ASSERT_FALSE(switched.isEmpty());
    EXPECT_EQ(current().profileId, watchedId);
    EXPECT_EQ(current().keys[3].normal.modifiers, 0x04);  // still in the window

    EXPECT_TRUE(dlg.StatusText().endsWith(Text(Tx::status_unapplied)));
    BoxAnswerer discard(CMsgDlg::ResultOther);
    dlg.CloseRequest();  // Cancel: asked, then hidden into the tray with the edit dropped
    settle();
    EXPECT_EQ(discard.texts.size(), 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(std::memcmp(&current().keys[3], &stored, sizeof stored), 0);
    QFile::remove(dir.path() + "/sim/trace.log");
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(sent(""), switched);  // the stored profile, as the switch sent it
}

TEST_F(AutoSwitchTest, AFailedSwitchChangesNothingAndIsNotRetried)
{
    qputenv("LOWERDEV_SIM_FAIL", "3,4,5,6,7,8,9,10");
    CVarkelDlg &dlg = openWatching(QStringLiteral("game"));
    const uint32_t before = current().profileId;
    processes = {"game"};
    tick(dlg);
    EXPECT_EQ(current().profileId, before);
    EXPECT_NE(LoadCurrentId(), watchedId);
    const int lines = int(log().count("Automatic switch"));
    tick(dlg);
    tick(dlg);
    EXPECT_EQ(int(log().count("Automatic switch")), lines);
}

// A tick hands the switch to the worker and returns: it never waits for the keyboard. Held by
// another program, the switch is not sent and the next tick asks again. Under a modal window a
// tick does nothing.
TEST_F(AutoSwitchTest, ATickNeverWaitsForTheKeyboardNorRunsUnderAModalWindow)
{
    CVarkelDlg &dlg = openWatching(QStringLiteral("game"));
    processes = {"game"};
    QDialog modal(&dlg);
    QTimer::singleShot(0, &modal, [&] {
        dlg.SwitchTick();
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(ApplyWorkerIdle());
    EXPECT_TRUE(traceSteps().isEmpty());
    {
        // Held by another program: its own open of the keyboard, locked.
        KeyboardLockHolder otherProgram(dir.path() + "/sim");
        ASSERT_TRUE(otherProgram.held());
        QElapsedTimer timer;
        timer.start();
        dlg.SwitchTick();
        EXPECT_LT(timer.elapsed(), 2000);  // the keyboard's lock would take its 10 s
        ASSERT_TRUE(WaitFor([&] { return log().contains("waits: another program is writing to the keyboard"); }));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_TRUE(traceSteps().isEmpty());
        EXPECT_NE(LoadCurrentId(), watchedId);
    }
    dlg.SwitchTick();
    ASSERT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }));
    settle();
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
    EXPECT_EQ(LoadCurrentId(), watchedId);
    EXPECT_EQ(current().profileId, watchedId);
}

// Leaving edits not applied (another profile chosen, the window closed) asks first: Apply
// stores and sends them, Discard puts the stored profile back, Stay leaves everything as it is.
// The profile's button carries a mark meanwhile.
TEST_F(MainDialogScreens, LeavingEditsNotAppliedAsksApplyDiscardOrStay)
{
    const struct {
        const char *label;
        int answer;
        bool moved;    // the other profile is selected
        bool applied;  // the edit is stored and sent
        bool kept;     // the edit is still in the window
    } cases[] = {
        {"apply", CMsgDlg::ResultOk, true, true, true},
        {"discard", CMsgDlg::ResultOther, true, false, false},
        {"stay", CMsgDlg::ResultCancel, false, false, true},
    };
    for (const auto &c : cases) {
        storeProfiles(2, 0);
        QFile::remove(dir.path() + "/sim/trace.log");
        CVarkelDlg &dlg = open(true);
        dlg.show();
        const uint32_t first = current().profileId;
        EXPECT_EQ(dlg.ProfileButton(0).Text(), "Stored1") << c.label;
        current().keys[3].normal.modifiers = 0x04;
        dlg.SwitchTick();
        EXPECT_EQ(dlg.ProfileButton(0).Text(), "Stored1 *") << c.label;
        BoxAnswerer boxes([&](CMsgDlg &box) {
            if (c.answer == CMsgDlg::ResultOk)
                SaveScreen(box, QStringLiteral("main-unapplied-question.png"));
            box.done(c.answer);
        });
        QTest::mouseClick(&dlg.ProfileButton(1), Qt::LeftButton);
        settle();
        EXPECT_EQ(boxes.texts, QStringList{Text(Tx::unapplied_ask).arg("Stored1")}) << c.label;
        EXPECT_EQ(current().profileId != first, c.moved) << c.label;
        EXPECT_EQ(SettingsStore::instance().findProfile(first)->keys[3].normal.modifiers == 0x04, c.kept) << c.label;
        ProfileList stored;
        LoadProfileStore(stored);
        EXPECT_EQ(stored.find(first)->keys[3].normal.modifiers == 0x04, c.applied) << c.label;
        EXPECT_EQ(traceSteps().contains("key table"), c.applied) << c.label;
        EXPECT_EQ(dlg.ProfileButton(0).Text(), c.kept && !c.applied ? "Stored1 *" : "Stored1") << c.label;
        if (!c.moved) {
            // Closing asks too; Stay keeps the window.
            dlg.CloseRequest();
            settle();
            EXPECT_EQ(boxes.texts.size(), 2) << c.label;
            EXPECT_TRUE(dlg.isVisible()) << c.label;
        }
        dialog.reset();
    }
}

// Another program is writing to the keyboard: Apply's progress says so after a moment and
// offers Cancel. Cancel ends the apply with no failure box and nothing sent, the edit stays
// stored, and the program still ends at once.
TEST_F(MainDialogScreens, AnApplyWaitingForTheKeyboardSaysSoAndCancelGivesItUp)
{
    CVarkelDlg &dlg = open();
    dlg.show();
    current().keys[3].normal.modifiers = 0x04;
    KeyboardLockHolder otherProgram(dir.path() + "/sim");
    ASSERT_TRUE(otherProgram.held());
    RecordingPrompt worker;  // the worker's box, if any
    BoxAnswerer boxes;
    QString waitingText;
    bool cancelVisible = false;
    qint64 shownAfter = 0;
    QElapsedTimer timer;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<CProgressDlg *>(QApplication::activeModalWidget());
        if (!progress || progress->WaitingText().isEmpty())
            return;
        watch.stop();
        shownAfter = timer.elapsed();
        waitingText = progress->WaitingText();
        cancelVisible = progress->CancelButton().isVisible();
        SaveScreen(*progress, QStringLiteral("apply-lock-wait.png"));
        progress->CancelButton().click();
    });
    watch.start(20);
    timer.start();
    EXPECT_FALSE(dlg.Apply());
    EXPECT_GE(shownAfter, qint64(ApplyWaitShownAfter.count()));
    EXPECT_EQ(waitingText, Text(Tx::lock_wait));
    EXPECT_TRUE(cancelVisible);
    EXPECT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }));
    otherProgram.release();
    settle();
    EXPECT_TRUE(worker.shown.isEmpty()) << qPrintable(worker.shown.join('\n'));
    EXPECT_TRUE(traceSteps().isEmpty());
    ProfileList stored;
    LoadProfileStore(stored);
    ASSERT_NE(stored.find(current().profileId), nullptr);
    EXPECT_EQ(stored.find(current().profileId)->keys[3].normal.modifiers, 0x04);

    // Held again, an OK that waits is given up by the program's end within a second.
    KeyboardLockHolder again(dir.path() + "/sim");
    QTimer::singleShot(400, [&] {
        timer.restart();
        dlg.Teardown();
    });
    dlg.Apply();
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(MainDialogTest, TeardownStopsTheWorkerAndEmptiesTheLists)
{
    CVarkelDlg &dlg = open();
    ASSERT_GT(SettingsStore::instance().profileList().count(), 0u);
    dlg.Teardown();
    EXPECT_EQ(SettingsStore::instance().profileList().count(), 0u);
    EXPECT_TRUE(ApplyWorkerIdle());
    const QString text = log();
    EXPECT_LT(text.indexOf("Teardown: stop apply worker"), text.indexOf("thread exit"));
    EXPECT_LT(text.indexOf("thread exit"), text.indexOf("Teardown: done"));
}

// A close request from outside (a second program's 1045) ends the program even while the worker
// waits for the box of its failed apply: the box goes, the worker stops, nothing hangs.
TEST_F(MainDialogTest, ACloseRequestEndsTheProgramWhileTheWorkerWaitsForABox)
{
    QStringList failing;
    for (int call = 3; call <= 60; ++call)
        failing << QString::number(call);
    qputenv("LOWERDEV_SIM_FAIL", failing.join(',').toUtf8());
    QtUserPrompt prompt;
    SetUserPrompt(&prompt);
    CVarkelDlg &dlg = open();
    // The quit and the deadline belong to this loop only. A quit outside QCoreApplication::exec
    // (the teardown ends the window again) would stay pending and end every later modal loop.
    auto quitter = std::make_unique<QObject>();
    QObject::connect(&dlg, &CVarkelDlg::programEnds, quitter.get(), [] { QCoreApplication::quit(); },
                     Qt::QueuedConnection);

    QString boxText;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && boxText.isEmpty()) {
            boxText = box->text();
            EXPECT_TRUE(WindowRegistry::post(WindowRegistry::find(WindowTitle()), Msg::CloseRequest));
        }
    });
    watch.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        ADD_FAILURE() << "the program did not end";
        QCoreApplication::quit();
    });
    deadline.start(10000);
    RequestApply(ApplyFlag::All);
    QCoreApplication::exec();
    watch.stop();
    deadline.stop();
    quitter.reset();

    QElapsedTimer teardown;
    teardown.start();
    dlg.Teardown();
    EXPECT_LT(teardown.elapsed(), 3000);
    SetUserPrompt(nullptr);
    EXPECT_EQ(boxText.trimmed(), QStringLiteral("Update settings failed!")) << qPrintable(log());
    EXPECT_GE(ends, 1);  // the application's quit closes the window too, which asks again
    EXPECT_TRUE(ApplyWorkerIdle());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(log().contains("Teardown: done"));

    // Closing the last window posts the application a quit of its own; delivered outside
    // QCoreApplication::exec it would end every later modal loop at once. A short loop of this
    // test's own takes what is left.
    QTimer drain;
    drain.setSingleShot(true);
    QObject::connect(&drain, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    drain.start(0);
    QCoreApplication::exec();
}

// The keyboard's removal leaves the window and its dialogs as they are: the balloon (which only
// a tray icon can show) and the status line say so, and an arrival brings the keyboard back
// with no box. Notices of other devices change nothing.
TEST_F(MainDialogTest, RemovingTheKeyboardKeepsTheWindowAndTellsTheStatusLine)
{
    const struct {
        int trayIcon;
        bool trayPresent;
        bool balloon;
    } cases[] = {{3, true, true}, {3, false, false}, {2, true, false}};
    const QString keyboard = hidrawPath("0003:1209:0005.000A");
    for (const auto &c : cases) {
        g_AppOptions.TrayIcon = int16_t(c.trayIcon);
        BoxAnswerer boxes;
        CVarkelDlg &dlg = open(c.trayPresent);
        const std::string what = std::to_string(c.trayIcon) + (c.trayPresent ? " present" : " absent");
        ASSERT_TRUE(dlg.isVisible()) << what;
        ASSERT_TRUE(dlg.Driver().IsConnected()) << what;
        EXPECT_TRUE(dlg.StatusText().startsWith(Text(Tx::status_connected))) << what;
        MessageSink topWindow;
        WindowRegistry::add(QStringLiteral("MacroTopWindow"), &topWindow);

        for (const QString &other : {hidrawPath("0003:1209:0006.000B"), hidrawPath("0003:046D:0005.000C"),
                                     QStringLiteral("/devices/virtual/misc/uhid")})
            for (DeviceEventKind kind : {DeviceEventKind::Removal, DeviceEventKind::Arrival})
                dlg.DeviceChanged(kind, other);
        settle();
        EXPECT_TRUE(dlg.Driver().IsConnected()) << what;
        EXPECT_TRUE(tray->balloons.isEmpty()) << what;

        dlg.DeviceChanged(DeviceEventKind::Removal, keyboard);
        settle();
        EXPECT_FALSE(dlg.Driver().IsConnected()) << what;
        EXPECT_TRUE(dlg.isVisible()) << what;
        EXPECT_TRUE(topWindow.messages.empty()) << what;
        EXPECT_EQ(tray->balloons, c.balloon ? QStringList{"Info: " + Text(Tc::msg15)} : QStringList{}) << what;
        EXPECT_EQ(dlg.StatusText(), Text(Tx::status_absent)) << what;

        dlg.DeviceChanged(DeviceEventKind::Arrival, keyboard);
        EXPECT_TRUE(dlg.Driver().IsConnected()) << what;
        EXPECT_TRUE(dlg.StatusText().startsWith(Text(Tx::status_connected))) << what;
        EXPECT_TRUE(boxes.texts.isEmpty()) << what;
        WindowRegistry::remove(&topWindow);
        dialog.reset();
    }
}

// An arrival whose keyboard cannot be opened yet is tried again later, three times in all; the
// window's thread never waits for it.
TEST_F(MainDialogTest, AnArrivalThatFindsNoKeyboardIsTriedAgainWithoutBlocking)
{
    g_AppOptions.Suwnd = 1;
    qputenv("LOWERDEV_SIM_COUNT", "0");
    CVarkelDlg &dlg = open();
    const int before = int(log().count("FindDev: looking for"));
    QElapsedTimer timer;
    timer.start();
    dlg.DeviceChanged(DeviceEventKind::Arrival, hidrawPath("0003:1209:0005.000A"));
    EXPECT_LT(timer.elapsed(), qint64((ArrivalTries * ArrivalWait).count()));  // the tries do not wait here
    EXPECT_EQ(log().count("FindDev: looking for"), before + 1);
    EXPECT_TRUE(WaitFor([&] { return log().count("FindDev: looking for") == before + ArrivalTries; }));
    settle();
    settle();
    EXPECT_EQ(log().count("FindDev: looking for"), before + ArrivalTries);
    EXPECT_EQ(dlg.StatusText(), Text(Tx::status_absent));
}

// An arrival reconnects; one that comes while another thread runs a report sequence is handed
// in again every ArrivalRetryDelay and connects once the sequence is over.
TEST_F(MainDialogTest, AKeyboardThatComesBackIsReconnectedOnceNoSequenceRuns)
{
    CVarkelDlg &dlg = open();
    const QString keyboard = hidrawPath("0003:1209:0005.000A");
    dlg.DeviceChanged(DeviceEventKind::Removal, keyboard);
    ASSERT_FALSE(dlg.Driver().IsConnected());
    dlg.DeviceChanged(DeviceEventKind::Arrival, keyboard);
    EXPECT_TRUE(dlg.Driver().IsConnected());

    dlg.DeviceChanged(DeviceEventKind::Removal, keyboard);
    ASSERT_FALSE(dlg.Driver().IsConnected());
    HeldSequenceLock other(dlg.Driver());
    QElapsedTimer timer;
    timer.start();
    dlg.DeviceChanged(DeviceEventKind::Arrival, keyboard);
    EXPECT_FALSE(dlg.Driver().IsConnected());
    const bool retried = WaitFor([&] { return log().count("Device IN during a report sequence") >= 2; });
    const qint64 firstRetry = timer.elapsed();
    const bool connectedUnderLock = dlg.Driver().IsConnected();
    other.release();
    EXPECT_TRUE(retried);
    EXPECT_GE(firstRetry, qint64(ArrivalRetryDelay.count()));
    EXPECT_FALSE(connectedUnderLock);
    EXPECT_TRUE(WaitFor([&] { return dlg.Driver().IsConnected(); }));
}

// With Pop, each keyboard report reaches the window as message 2027 carrying the four data
// bytes low byte first, and the window answers it with 1.
TEST_F(MainDialogTest, InputReportsReachTheWindowAndAreAnsweredWithOne)
{
    // Hands message 2027 to the window itself so that the window's answer can be read.
    class InputReportTap : public QObject {
    public:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != WinMessage::eventType())
                return false;
            auto *message = static_cast<WinMessage *>(event);
            if (message->msg != Msg::InputReport)
                return false;
            watched->event(event);
            answers.push_back({message->wParam, message->result});
            return true;
        }
        std::vector<std::pair<uintptr_t, intptr_t>> answers;
    };
    g_AppOptions.Pop = 1;
    CVarkelDlg &dlg = open();
    InputReportTap tap;
    dlg.installEventFilter(&tap);
    const struct {
        std::vector<uint8_t> report;
        uintptr_t wParam;
    } cases[] = {{{0x07, 0x11, 0x22, 0x33, 0x44}, 0x44332211}, {{0x07, 0xAA, 0xBB, 0xCC, 0xDD}, 0xDDCCBBAA}};
    for (const auto &c : cases) {
        const size_t before = tap.answers.size();
        ASSERT_TRUE(press(c.report));
        ASSERT_TRUE(WaitFor([&] { return tap.answers.size() > before; })) << std::hex << c.wParam;
        ASSERT_EQ(tap.answers.size(), before + 1);
        EXPECT_EQ(tap.answers.back().first, c.wParam);
        EXPECT_EQ(tap.answers.back().second, 1);
    }
}
