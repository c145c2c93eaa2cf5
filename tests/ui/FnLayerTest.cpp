// Editing the keys' Fn layer in the main window: the Normal | Fn switch of the function view, the
// picture's marks and dimmed keys per layer, a click in the Fn layer, and what reaches the
// simulated keyboard.
#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/PickerCapture.h"
#include "controls/SkinImage.h"
#include "settings/PickerResult.h"
#include "settings/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/keys/CKeyFunPickDlg.h"
#include "ui/keys/KeyTooltips.h"
#include "ui/lighting/CLedDlg.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/main/LayerSwitch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

namespace {

class FnLayerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        g_AppOptions.ApplyNow = 0;
        SharedPickerHistory() = {};
    }
    void TearDown() override
    {
        QToolTip::hideText();
        MainWindowFixture::TearDown();
    }

    // The window in its function view, showing layer.
    CVarkelDlg &openIn(KeyLayer layer)
    {
        CVarkelDlg &window = open();
        window.findChild<CLedDlg *>()->SwitchView(false);  // as the Key functions box does
        window.Layers().choose(layer);
        return window;
    }
    // Clicks key k on the picture; drive runs inside the picker once it is open.
    bool clickKey(int k, const std::function<void(CKeyFunPickDlg &)> &drive)
    {
        bool driven = false;
        QTimer inside;  // fires in the picker's loop; dies with the call when none opened
        inside.setSingleShot(true);
        QObject::connect(&inside, &QTimer::timeout, [&] {
            auto *picker = qobject_cast<CKeyFunPickDlg *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            driven = true;
            drive(*picker);
        });
        inside.start(0);
        SendWinMessage(dialog.get(), Msg::KeyClicked, uintptr_t(k));
        return driven;
    }
    static ProfileRecord &current() { return *SettingsStore::instance().currentProfile(); }
    static KeyInfo &key(int k) { return current().keys[k]; }
    // The key of the shipped layout that types key code vk.
    static int keyTyping(uint8_t vk)
    {
        for (int k = 0; k < KeyCount; ++k)
            if (g_defKEY[k].normal.funid == FunidKey && g_defKEY[k].normal.keyCode == vk)
                return k;
        ADD_FAILURE() << "no key types " << int(vk);
        return 0;
    }
    static bool same(const KeyFunc &a, const KeyFunc &b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    static bool same(const KeyInfo &a, const KeyInfo &b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    static void pickKeyboardFunction(CKeyFunPickDlg &picker, uint32_t funid)
    {
        QTest::mouseClick(&picker.CategoryButton(2), Qt::LeftButton);
        SendWinMessage(&picker.KeyboardDropDown(), Msg::MenuChoice, funid);
        QTest::mouseClick(&picker.OkButton(), Qt::LeftButton);
    }
    static void pickCtrlQ(CKeyFunPickDlg &picker)
    {
        QTest::mouseClick(&picker.CategoryButton(1), Qt::LeftButton);
        QTest::mouseClick(&picker.CheckBox(CKeyFunPickDlg::CtrlBox), Qt::LeftButton);
        QTest::keyClick(&picker, Qt::Key_Q);
        QTest::mouseClick(&picker.OkButton(), Qt::LeftButton);
    }
    // The mean brightness of the middle of key k as the picture paints it.
    static int keyBrightness(const CKBColorDlg &picture, int k)
    {
        QImage frame(picture.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        picture.Render(painter);
        const KeyColorEntry &entry = picture.Entry(k);
        const QRect middle = QRect(QPoint(entry.left, entry.top), QPoint(entry.right, entry.bottom)).adjusted(4, 4, -4, -4);
        int sum = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                sum += qGray(frame.pixel(x, y));
        return sum / (middle.width() * middle.height());
    }
};

using FnLayerScreens = FnLayerTest;
}  // namespace

// The switch sits in the lighting panel while the picture shows the function view, and keeps the
// layer chosen while the lighting view or the gesture page is shown.
TEST_F(FnLayerTest, TheSwitchShowsInTheFunctionViewAndKeepsItsChoice)
{
    CVarkelDlg &dlg = open();
    CPngBtn &normal = dlg.Layers().button(KeyLayer::Normal);
    CPngBtn &fn = dlg.Layers().button(KeyLayer::Fn);
    CKBColorDlg &picture = *dlg.Picture();
    const auto shown = [&] {
        EXPECT_EQ(normal.isVisibleTo(&dlg), fn.isVisibleTo(&dlg));
        return fn.isVisibleTo(&dlg);
    };
    ASSERT_EQ(picture.ViewState(), CKBColorDlg::ViewLighting);
    EXPECT_FALSE(shown());

    dlg.findChild<CLedDlg *>()->SwitchView(false);  // as the Key functions box does
    EXPECT_TRUE(shown());
    EXPECT_EQ(normal.Text(), Text(Tx::layer_normal));
    EXPECT_EQ(fn.Text(), Text(Tx::layer_fn));
    EXPECT_TRUE(CLedDlg::PanelRect.contains(normal.geometry()));
    EXPECT_TRUE(CLedDlg::PanelRect.contains(fn.geometry()));
    EXPECT_EQ(fn.geometry().top(), normal.geometry().top());
    EXPECT_GT(fn.geometry().left(), normal.geometry().right());
    EXPECT_TRUE(normal.IsLatched());
    EXPECT_FALSE(fn.IsLatched());
    EXPECT_EQ(picture.Layer(), KeyLayer::Normal);

    QTest::mouseClick(&fn, Qt::LeftButton);
    EXPECT_EQ(picture.Layer(), KeyLayer::Fn);
    EXPECT_TRUE(fn.IsLatched());
    EXPECT_FALSE(normal.IsLatched());

    dlg.findChild<CLedDlg *>()->SwitchView(true);
    EXPECT_FALSE(shown());
    dlg.findChild<CLedDlg *>()->SwitchView(false);
    EXPECT_TRUE(shown());
    EXPECT_EQ(picture.Layer(), KeyLayer::Fn);
    EXPECT_TRUE(fn.IsLatched());

    if (Options().Gest != 0) {
        QTest::mouseClick(&dlg.GesturePageButton(), Qt::LeftButton);
        EXPECT_FALSE(shown());
        QTest::mouseClick(&dlg.KeyboardPageButton(), Qt::LeftButton);
        EXPECT_TRUE(shown());
    }
    QTest::mouseClick(&normal, Qt::LeftButton);
    EXPECT_EQ(picture.Layer(), KeyLayer::Normal);
}

// The normal layer frames every key that differs in either layer; the Fn layer frames the keys
// whose Fn function differs and dims those without a place in the keyboard's Fn table, through
// a refresh of the profile as well.
TEST_F(FnLayerTest, FramesAndDimmedKeysFollowTheLayer)
{
    CVarkelDlg &dlg = openIn(KeyLayer::Normal);
    CKBColorDlg &picture = *dlg.Picture();
    const int f1 = keyTyping(0x70), f2 = keyTyping(0x71), q = keyTyping('Q'), esc = keyTyping(0x1B);
    key(q).normal.modifiers = 0x01;
    key(f1).fn.funid = 0x080000B2;
    dlg.RefreshViews();
    const struct {
        const char *what;
        int k;
        bool framedNormal, framedFn, dimmedFn;
    } cases[] = {
        {"Q, its own function changed", q, true, false, true},
        {"F1, its Fn function changed", f1, true, true, false},
        {"F2 as shipped", f2, false, false, false},
        {"Esc as shipped", esc, false, false, true},
    };
    std::map<int, int> brightness;
    for (const int k : {q, f1, f2, esc})
        brightness[k] = keyBrightness(picture, k);
    for (const KeyLayer layer : {KeyLayer::Fn, KeyLayer::Normal, KeyLayer::Fn}) {
        dlg.Layers().choose(layer);
        for (const bool refreshed : {false, true}) {
            if (refreshed)
                dlg.RefreshViews();
            const bool fnLayer = layer == KeyLayer::Fn;
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.what) + (fnLayer ? " in the Fn layer" : " in the normal layer")
                             + (refreshed ? ", refreshed" : ""));
                EXPECT_EQ(picture.Entry(c.k).mark, (fnLayer ? c.framedFn : c.framedNormal) ? 1u : 0u);
                EXPECT_EQ(picture.IsDimmed(c.k), fnLayer && c.dimmedFn);
                // Dimming darkens the whole cap; a short label of the layer shown may change a few
                // pixels of the others.
                const int now = keyBrightness(picture, c.k);
                if (fnLayer && c.dimmedFn)
                    EXPECT_LT(now, brightness[c.k] * 2 / 3);
                else
                    EXPECT_GT(now, brightness[c.k] * 3 / 4);
            }
        }
    }
}

// In the Fn layer a dimmed key says it has no Fn function, in its tooltip and on a click, and no
// picker opens; a key with a slot opens the Fn layer's picker. The Fn key stays fixed.
TEST_F(FnLayerTest, ADimmedKeySaysItHasNoFnFunctionAndOpensNoPicker)
{
    CVarkelDlg &dlg = openIn(KeyLayer::Fn);
    std::vector<int> normalPicks, fnPicks;
    dlg.SetKeyPicker([&](QWidget *, int k, KeyInfo &) {
        normalPicks.push_back(k);
        return false;
    });
    dlg.SetFnKeyPicker([&](QWidget *, int k, KeyInfo &record) {
        fnPicks.push_back(k);
        EXPECT_TRUE(same(record, key(k)));
        return false;
    });
    const int esc = keyTyping(0x1B), f1 = keyTyping(0x70);
    const int fnKey = Options().KeyUnSet - 1;
    CKBColorDlg &picture = *dlg.Picture();
    const auto *tips = picture.findChild<KeyTooltips *>();
    ASSERT_NE(tips, nullptr);
    const auto tipOf = [&](int k) {
        const KeyColorEntry &entry = picture.Entry(k);
        return tips->textAt(QPoint((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2));
    };
    EXPECT_TRUE(tipOf(esc).endsWith(QLatin1Char('\n') + Text(Tx::fn_no_slot))) << qPrintable(tipOf(esc));
    EXPECT_FALSE(tipOf(f1).contains(Text(Tx::fn_no_slot))) << qPrintable(tipOf(f1));

    SendWinMessage(&dlg, Msg::KeyClicked, uintptr_t(esc));
    EXPECT_EQ(QToolTip::text(), Text(Tx::fn_no_slot));
    QToolTip::hideText();
    SendWinMessage(&dlg, Msg::KeyClicked, uintptr_t(fnKey));
    EXPECT_EQ(QToolTip::text(), Text(Tx::fn_fixed));
    QToolTip::hideText();
    EXPECT_TRUE(fnPicks.empty());
    SendWinMessage(&dlg, Msg::KeyClicked, uintptr_t(f1));
    EXPECT_EQ(fnPicks, std::vector<int>{f1});
    EXPECT_TRUE(normalPicks.empty());

    // The key under the mouse gets no outline while it is dimmed: nothing there can be chosen.
    const KeyColorEntry &e = picture.Entry(esc);
    const QPoint centre((e.left + e.right) / 2, (e.top + e.bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, centre, picture.mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&picture, &move);
    ASSERT_EQ(picture.HoverKey(), esc);
    const auto leftEdge = [&] {
        QImage frame(picture.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::black);
        {
            QPainter painter(&frame);
            picture.Render(painter);
        }
        return frame.pixelColor(e.left, centre.y());
    };
    EXPECT_NE(leftEdge(), ColorFromRef(Options().ClrKeyOv));

    // In the normal layer the same keys open the normal picker, and nothing is dimmed.
    dlg.Layers().choose(KeyLayer::Normal);
    EXPECT_EQ(leftEdge(), ColorFromRef(Options().ClrKeyOv));
    SendWinMessage(&dlg, Msg::KeyClicked, uintptr_t(esc));
    SendWinMessage(&dlg, Msg::KeyClicked, uintptr_t(f1));
    EXPECT_EQ(normalPicks, (std::vector<int>{esc, f1}));
    EXPECT_EQ(fnPicks.size(), 1u);
    EXPECT_FALSE(tipOf(esc).contains(Text(Tx::fn_no_slot)));
}

// A pick in the Fn layer goes into the key's Fn layer through the key picker; a later change of
// the normal layer keeps it, and the picker's restore in the Fn layer takes back the Fn default
// alone.
TEST_F(FnLayerTest, AnFnPickLandsInTheFnLayerAndEachLayerKeepsTheOther)
{
    CVarkelDlg &dlg = openIn(KeyLayer::Fn);
    dlg.SetKeyPicker(RunKeyFunctionPicker);
    const int f1 = keyTyping(0x70);
    const KeyInfo before = key(f1);
    ASSERT_TRUE(clickKey(f1, [](CKeyFunPickDlg &picker) {
        EXPECT_TRUE(picker.FnLayer());
        pickKeyboardFunction(picker, 0x080000B2);
    }));
    EXPECT_EQ(key(f1).fn.funid, 0x080000B2u);
    EXPECT_TRUE(same(key(f1).normal, before.normal));
    EXPECT_EQ(key(f1).fnSlot, before.fnSlot);
    EXPECT_EQ(dlg.Picture()->Entry(f1).mark, 1u);
    EXPECT_TRUE(log().contains(QStringLiteral("Key[0][%1] Fn set to %2 (funid=0x080000b2)").arg(f1).arg(Text(Tc::adv_str1))));

    dlg.Layers().choose(KeyLayer::Normal);
    ASSERT_TRUE(clickKey(f1, [](CKeyFunPickDlg &picker) {
        EXPECT_FALSE(picker.FnLayer());
        pickCtrlQ(picker);
    }));
    EXPECT_EQ(key(f1).normal.modifiers, 0x01);
    EXPECT_EQ(key(f1).normal.keyCode, 'Q');
    EXPECT_EQ(key(f1).fn.funid, 0x080000B2u);

    dlg.Layers().choose(KeyLayer::Fn);
    BoxAnswerer yes;
    ASSERT_TRUE(clickKey(f1, [](CKeyFunPickDlg &picker) { picker.RestoreDefault(); }));
    EXPECT_EQ(yes.texts, QStringList{Text(Tc::msg14)});
    EXPECT_TRUE(same(key(f1).fn, g_defKEY[f1].fn));
    EXPECT_EQ(key(f1).normal.keyCode, 'Q');
    EXPECT_EQ(dlg.Picture()->Entry(f1).mark, 0u);  // the Fn layer is as shipped again
    dlg.Layers().choose(KeyLayer::Normal);
    EXPECT_EQ(dlg.Picture()->Entry(f1).mark, 1u);  // its own function is not
}

// What the Fn layer refuses leaves the key as it was and says why in a box; OK with nothing
// chosen changes nothing, even on a key whose stored Fn layer no new choice could give.
TEST_F(FnLayerTest, RefusalsAreShownWithTheirReasonAndLeaveTheKeyAlone)
{
    CVarkelDlg &dlg = openIn(KeyLayer::Fn);
    const int f1 = keyTyping(0x70);
    const struct {
        const char *what;
        std::function<void(KeyInfo &)> pick;
        QStringList boxes;
    } cases[] = {
        {"a macro",
         [](KeyInfo &k) {
             k.fn.funid = FunidPickedMacro;
             k.fn.macroId = 0x000011;
         },
         {Text(Tx::fn_no_macro)}},
        {"Ctrl and Alt without a key",
         [](KeyInfo &k) {
             k.fn = KeyFunc{};
             k.fn.funid = FunidPickedCombo;
             k.fn.modifiers = 0x05;
         },
         {Text(Tx::combo_needs_key)}},
        {"a raw code", [](KeyInfo &k) { k.fn.funid = 0x09000000; }, {Text(Tc::msg3)}},
        {"a slot lost while the picker was open",
         [](KeyInfo &k) {
             k.fn.funid = 0x080000B0;
             current().keys[1].fnSlot = 60;  // a reload of an odd record
         },
         {Text(Tx::fn_no_slot)}},
        {"nothing chosen on a stored macro", [](KeyInfo &) {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        key(f1) = g_defKEY[f1];
        key(f1).fn.funid = FunidPickedMacro;  // as an imported profile may hold it
        key(f1).fn.macroId = 0x000022;
        const KeyInfo stored = key(f1);
        dlg.SetFnKeyPicker([&](QWidget *, int, KeyInfo &record) {
            c.pick(record);
            return true;
        });
        const QString logBefore = log();
        BoxAnswerer boxes;
        SendWinMessage(&dlg, Msg::KeyClicked, uintptr_t(f1));
        EXPECT_EQ(boxes.texts, c.boxes);
        key(f1).fnSlot = stored.fnSlot;
        EXPECT_TRUE(same(key(f1), stored));
        EXPECT_EQ(log().count(QStringLiteral(" Fn set to ")), logBefore.count(QStringLiteral(" Fn set to ")));
    }
}

// Restore of the profile takes both layers of every key back to the layout's.
TEST_F(FnLayerTest, RestoreOfTheProfileResetsBothLayers)
{
    CVarkelDlg &dlg = openIn(KeyLayer::Fn);
    const int f1 = keyTyping(0x70);
    key(f1).normal.modifiers = 0x01;
    key(f1).fn.funid = 0x080000B2;
    dlg.RefreshViews();
    ASSERT_EQ(dlg.Picture()->Entry(f1).mark, 1u);
    BoxAnswerer yes;
    dlg.Restore();
    EXPECT_TRUE(same(key(f1), g_defKEY[f1]));
    EXPECT_EQ(dlg.Picture()->Entry(f1).mark, 0u);
    EXPECT_EQ(dlg.Picture()->Layer(), KeyLayer::Fn);
}

// On the simulated keyboard: F1's Fn-layer function is entry 180 + its Fn slot of the key table
// (Brightness up: 0d000100), its own code entry 132 + the slot, and its matrix position points at
// the slot (02000000 + slot). A later change of its normal layer keeps the Fn entry.
TEST_F(FnLayerTest, AnFnPickOnF1ReachesTheKeyboardAndSurvivesANormalChange)
{
    CVarkelDlg &dlg = openIn(KeyLayer::Fn);
    dlg.SetKeyPicker(RunKeyFunctionPicker);
    const int f1 = keyTyping(0x70);
    const int slot = g_defKEY[f1].fnSlot;
    const int matrix = g_defKEY[f1].normal.matrixIndex;
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, 48);
    const auto entry = [](const QByteArray &report, int index) { return report.mid(8 + 4 * index, 4).toHex(); };
    const auto lastTable = [this] {
        const QList<QByteArray> tables = sent("0604c8");
        return tables.isEmpty() ? QByteArray() : tables.last();
    };

    ASSERT_TRUE(clickKey(f1, [](CKeyFunPickDlg &picker) { pickKeyboardFunction(picker, 0x080000B2); }));
    ASSERT_TRUE(dlg.Apply());
    QByteArray table = lastTable();
    ASSERT_EQ(table.size(), 1032);
    EXPECT_EQ(entry(table, 180 + slot), QByteArray("0d000100"));
    EXPECT_EQ(entry(table, 132 + slot), QByteArray("0000003a"));  // F1's own usage
    EXPECT_EQ(entry(table, matrix), QByteArray::number(0x02000000 + slot, 16).rightJustified(8, '0'));

    dlg.Layers().choose(KeyLayer::Normal);
    ASSERT_TRUE(clickKey(f1, pickCtrlQ));
    ASSERT_TRUE(dlg.Apply());
    const int tables = int(sent("0604c8").size());
    EXPECT_GE(tables, 2);
    table = lastTable();
    ASSERT_EQ(table.size(), 1032);
    EXPECT_EQ(entry(table, 180 + slot), QByteArray("0d000100"));
    EXPECT_EQ(entry(table, 132 + slot), QByteArray("00000114"));  // Ctrl + Q
    EXPECT_EQ(entry(table, matrix), QByteArray::number(0x02000000 + slot, 16).rightJustified(8, '0'));
}

// For a look by eye: the function view in the Fn layer with its switch, F1's Fn function changed,
// then the Fn layer's picker on its keyboard page. Each state is checked before it is saved.
TEST_F(FnLayerScreens, TheFnLayerViewAndItsPicker)
{
    CVarkelDlg &dlg = open();
    dlg.show();
    dlg.findChild<CLedDlg *>()->SwitchView(false);
    const int f1 = keyTyping(0x70), esc = keyTyping(0x1B), f5 = keyTyping(0x74);
    key(f1).fn.funid = 0x080000B2;
    dlg.RefreshViews();
    QTest::mouseClick(&dlg.Layers().button(KeyLayer::Fn), Qt::LeftButton);
    CKBColorDlg &picture = *dlg.Picture();
    ASSERT_TRUE(dlg.Layers().button(KeyLayer::Fn).isVisible());
    ASSERT_TRUE(dlg.Layers().button(KeyLayer::Fn).IsLatched());
    ASSERT_FALSE(dlg.Layers().button(KeyLayer::Normal).IsLatched());
    const QImage shot = dlg.grab().toImage();
    const auto at = [&](int k, QPoint offset) {
        const KeyColorEntry &e = picture.Entry(k);
        return shot.pixelColor(picture.mapTo(&dlg, QPoint(e.left, e.top) + offset));
    };
    EXPECT_EQ(at(f1, QPoint(0, 10)), ColorFromRef(Options().ClrKeyDn));  // framed
    EXPECT_NE(at(f5, QPoint(0, 10)), ColorFromRef(Options().ClrKeyDn));
    EXPECT_TRUE(picture.IsDimmed(esc));
    EXPECT_FALSE(picture.IsDimmed(f5));
    EXPECT_LT(qGray(at(esc, QPoint(5, 5)).rgb()), qGray(at(f5, QPoint(5, 5)).rgb()));
    // The held button looks unlike the other.
    const auto middle = [](CPngBtn &button) { return button.grab().toImage().pixelColor(8, 12); };
    EXPECT_NE(middle(dlg.Layers().button(KeyLayer::Fn)), middle(dlg.Layers().button(KeyLayer::Normal)));
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("main-fn-layer.png")).size(), dlg.size());

    CKeyFunPickDlg picker(&dlg);
    picker.SetKeyIndex(f1);
    picker.SetResult(key(f1));
    picker.SetFnLayer(true);
    ASSERT_TRUE(picker.Initialise());
    picker.show();
    QTest::mouseClick(&picker.CategoryButton(2), Qt::LeftButton);
    SendWinMessage(&picker.KeyboardDropDown(), Msg::MenuChoice, 0x080000B0);
    ASSERT_EQ(picker.Page(), PickerChoice::KeyboardPage);
    EXPECT_TRUE(picker.CategoryButton(2).IsSelected());
    EXPECT_EQ(picker.CategoryButton(2).Text(), Text(Tx::keyboard_list));
    EXPECT_TRUE(picker.KeyboardDropDown().isVisible());
    EXPECT_EQ(picker.KeyboardDropDown().Text(), Text(Tc::msg16));
    EXPECT_FALSE(picker.MacroTree().isVisible());
    EXPECT_EQ(picker.TitleText(), QString::fromUtf8("Fn + F1 \u2013 Current: ") + Text(Tc::adv_str1));
    const std::vector<CKeyFunPickDlg::PaintedText> texts = picker.PaintedTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto &t) { return t.text == Text(Tx::fn_no_macro); }));
    EXPECT_FALSE(SaveScreen(picker, QStringLiteral("picker_fn_layer.png")).isNull());
    picker.Cancel();
}
