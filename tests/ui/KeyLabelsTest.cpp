// Short labels on remapped keys and warning outlines of odd records on the keyboard picture:
// how a label is laid out in a key, where its pixels land, and which view and layer show what.
#include "KBColorTestSupport.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPrompt.h"
#include "ui/keys/KeyTooltips.h"

#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileRecord.h"
#include "ui/keys/KeyLabels.h"
#include "ui/keys/KeyWarnings.h"

#include <QFontMetrics>

namespace {
// Pixels as light as the label text (the keys and background of the fixture are dark or pure).
int lightPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() > 150 && c.blue() > 150;
        }
    return count;
}

bool isWarningPixel(const QColor &c)
{
    return c == KeyWarnings::Colour || c == QColor(Qt::black);
}

class KeyLabelsPicture : public KeyPicture {
protected:
    QRect keyRect(int k) const { return picture->KeyBounds(k); }
};
}  // namespace

// Whatever the text and the key, a label keeps to the key's text area, is at least 8 pixels,
// keeps every character it can on one line or two, and is a dot only when nothing else fits.
TEST(KeyLabelLayout, EveryLabelKeepsToItsKeyAndToTheSizeRules)
{
    const QStringList texts = {"Ctrl+C", "Vol +", "Shift+Num +", "Ctrl+Alt+Shift+Win+Delete", "Jump and duck",
                               "Bright +", "Disabled", "W", ""};
    const QSize sizes[] = {{120, 30}, {60, 27}, {36, 27}, {28, 27}, {14, 27}, {28, 12}, {9, 9}};
    for (const QSize &size : sizes)
        for (const QString &text : texts) {
            const QRect key(QPoint(5, 7), size);
            const KeyLabels::Layout layout = KeyLabels::LayOut(text, key);
            const QRect area = KeyLabels::TextArea(key);
            const std::string what = text.toStdString() + " in " + std::to_string(size.width()) + "x" + std::to_string(size.height());
            EXPECT_TRUE(area.contains(layout.box)) << what;
            if (layout.dot()) {
                // Not even one character and the ellipsis fit at 8 pixels.
                const QFontMetrics small(KeyLabels::Font(KeyLabels::MinPixelSize));
                const bool oneFits = !text.isEmpty() && small.height() <= area.height()
                    && small.horizontalAdvance(text.left(1) + QStringLiteral("…")) <= area.width();
                EXPECT_FALSE(oneFits) << what;
                continue;
            }
            ASSERT_LE(layout.lines.size(), 2) << what;
            EXPECT_GE(layout.pixelSize, KeyLabels::MinPixelSize) << what;
            EXPECT_LE(layout.pixelSize, KeyLabels::MaxPixelSize) << what;
            const QFontMetrics metrics(KeyLabels::Font(layout.pixelSize));
            for (const QString &line : layout.lines)
                EXPECT_LE(metrics.horizontalAdvance(line), area.width()) << what;
            // Whole, or cut short with an ellipsis; a break at a space drops the space only.
            const bool whole = layout.lines.join(QString()) == text || layout.lines.join(QStringLiteral(" ")) == text;
            const bool elided = layout.lines.size() == 1 && layout.lines[0].endsWith(QStringLiteral("…"))
                && text.startsWith(layout.lines[0].chopped(1));
            EXPECT_TRUE(whole || elided) << what << ": " << layout.lines.join('|').toStdString();
        }
}

TEST(KeyLabelLayout, ALabelTakesTheLargestSizeThenTwoLinesThenAnEllipsis)
{
    const struct {
        const char *text;
        QSize key;
        QStringList lines;
    } cases[] = {
        {"Ctrl+C", {120, 30}, {"Ctrl+C"}},
        {"Shift+Num +", {36, 30}, {"Shift+", "Num +"}},       // broken after the "+" that joins, not in "Num +"
        {"Reload gun", {44, 30}, {"Reload", "gun"}},         // or at a space
        {"Ctrl+Alt+Shift+Win+Delete", {28, 14}, {}},         // one line of 8 pixels: elided below
    };
    for (const auto &c : cases) {
        const KeyLabels::Layout layout = KeyLabels::LayOut(QString::fromUtf8(c.text), QRect(QPoint(0, 0), c.key));
        if (c.lines.isEmpty()) {
            ASSERT_EQ(layout.lines.size(), 1) << c.text;
            EXPECT_TRUE(layout.lines[0].endsWith(QStringLiteral("…"))) << layout.lines[0].toStdString();
            EXPECT_EQ(layout.pixelSize, KeyLabels::MinPixelSize);
        } else {
            EXPECT_EQ(layout.lines, c.lines) << c.text;
        }
    }
    EXPECT_EQ(KeyLabels::LayOut("Ctrl+C", QRect(0, 0, 120, 30)).pixelSize, KeyLabels::MaxPixelSize);
    EXPECT_TRUE(KeyLabels::LayOut("Ctrl+C", QRect(0, 0, 7, 30)).dot());
    EXPECT_TRUE(KeyLabels::LayOut("Ctrl+C", QRect(0, 0, 40, 9)).dot());  // too low for 8 pixels
}

// A labelled key shows light text pixels inside its own rectangle and nowhere else; a key too
// small for any text gets a dot at its centre; the lighting view shows no labels.
TEST_F(KeyLabelsPicture, ALabelsPixelsStayInsideItsKey)
{
    CKBColorDlg &kb = create();
    kb.SetEntry(1, EntryOver(QRect(QPoint(36, 14), QPoint(43, 21))));  // an 8 x 8 key
    kb.SetViewState(CKBColorDlg::ViewFunctions);
    kb.Labels().SetLabel(KeyLayer::Normal, 0, QStringLiteral("Ctrl+C"));
    kb.Labels().SetLabel(KeyLayer::Normal, 1, QStringLiteral("Vol +"));
    const QImage image = render();
    EXPECT_GT(lightPixels(image, keyRect(0)), 8);
    EXPECT_EQ(lightPixels(image, image.rect()), lightPixels(image, keyRect(0)) + lightPixels(image, keyRect(1)));
    ASSERT_NE(kb.Labels().LaidOut(KeyLayer::Normal, 1, keyRect(1)), nullptr);
    EXPECT_TRUE(kb.Labels().LaidOut(KeyLayer::Normal, 1, keyRect(1))->dot());
    const QPoint centre = keyRect(1).center();
    EXPECT_GT(lightPixels(image, QRect(centre - QPoint(2, 2), QSize(5, 5))), 4);
    EXPECT_EQ(lightPixels(image, keyRect(1)), lightPixels(image, QRect(centre - QPoint(3, 3), QSize(7, 7))));
    EXPECT_EQ(lightPixels(image, keyRect(2)), 0);  // no label

    kb.SetViewState(CKBColorDlg::ViewLighting);
    EXPECT_EQ(lightPixels(render(), QRect(0, 0, 140, 50)), 0);
}

// The function view prints the labels of the layer shown, and never on a key dimmed there.
TEST_F(KeyLabelsPicture, LabelsFollowTheLayerShown)
{
    CKBColorDlg &kb = create();
    kb.SetViewState(CKBColorDlg::ViewFunctions);
    kb.Labels().SetLabel(KeyLayer::Normal, 0, QStringLiteral("Ctrl+C"));
    kb.Labels().SetLabel(KeyLayer::Fn, 2, QStringLiteral("Vol +"));
    QImage image = render();
    EXPECT_GT(lightPixels(image, keyRect(0)), 0);
    EXPECT_EQ(lightPixels(image, keyRect(2)), 0);

    kb.SetLayer(KeyLayer::Fn, nullptr);  // a refresh without a profile drops every label
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Fn, 2), std::nullopt);
    kb.Labels().SetLabel(KeyLayer::Normal, 0, QStringLiteral("Ctrl+C"));
    kb.Labels().SetLabel(KeyLayer::Fn, 2, QStringLiteral("Vol +"));
    image = render();
    EXPECT_EQ(lightPixels(image, keyRect(0)), 0);
    EXPECT_GT(lightPixels(image, keyRect(2)), 0);
}

// The warning ring lies on a key's outline and the pixel inside it, yellow dashes on black: in the
// lighting view for either layer, in the function view for the layer shown.
TEST_F(KeyLabelsPicture, AnOddRecordIsOutlinedWhereItsLayerIsShown)
{
    CKBColorDlg &kb = create();
    const struct {
        int view;
        KeyLayer shown;
        KeyLayer odd;
        bool outlined;
    } cases[] = {
        {CKBColorDlg::ViewLighting, KeyLayer::Normal, KeyLayer::Normal, true},
        {CKBColorDlg::ViewLighting, KeyLayer::Normal, KeyLayer::Fn, true},
        {CKBColorDlg::ViewFunctions, KeyLayer::Normal, KeyLayer::Normal, true},
        {CKBColorDlg::ViewFunctions, KeyLayer::Normal, KeyLayer::Fn, false},
        {CKBColorDlg::ViewFunctions, KeyLayer::Fn, KeyLayer::Fn, true},
        {CKBColorDlg::ViewFunctions, KeyLayer::Fn, KeyLayer::Normal, false},
        {CKBColorDlg::ViewImages, KeyLayer::Normal, KeyLayer::Normal, false},
    };
    for (const auto &c : cases) {
        kb.SetLayer(c.shown, nullptr);
        kb.SetViewState(c.view);
        kb.Warnings().SetOdd(2, c.odd, true);
        const QImage image = render();
        const QRect key = keyRect(2);
        int ring = 0, yellow = 0;
        for (int x = key.left(); x <= key.right(); ++x)
            for (int y : {key.top(), key.top() + 1, key.bottom() - 1, key.bottom()}) {
                ring += isWarningPixel(image.pixelColor(x, y));
                yellow += image.pixelColor(x, y) == KeyWarnings::Colour;
            }
        const int ringPixels = 4 * key.width();
        if (c.outlined) {
            EXPECT_EQ(ring, ringPixels) << "view " << c.view;
            EXPECT_GT(yellow, ringPixels / 3) << "view " << c.view;
        } else {
            EXPECT_EQ(yellow, 0) << "view " << c.view;
        }
        EXPECT_NE(image.pixelColor(key.center()), KeyWarnings::Colour);
        EXPECT_NE(image.pixelColor(keyRect(1).left(), keyRect(1).center().y()), KeyWarnings::Colour);  // its neighbour
        kb.Warnings().SetOdd(2, c.odd, false);
    }
}

// From a profile: a remapped key gets its short label and an odd record its ring; a change of
// the key brought in by RefreshKey replaces both.
TEST_F(KeyLabelsPicture, TheProfileGivesLabelsAndWarningsAndAKeyRefreshKeepsThemTrue)
{
    for (int k = 0; k < 4; ++k) {
        g_defKEY[k] = KeyInfo{};
        g_defKEY[k].normal.funid = FunidKey;
        g_defKEY[k].normal.keyCode = uint8_t('A' + k);
        g_defKEY[k].fnSlot = k;
        g_defKEY[k].fn.funid = 0x03000021;
    }
    StMacro jump = NewMacroRecord(QStringLiteral("Jump"));
    jump.MacroId = 0x4242;
    ASSERT_TRUE(MacroList::instance().add(jump));
    ProfileRecord profile{};
    profile.profileId = 1;
    std::copy(std::begin(g_defKEY), std::end(g_defKEY), std::begin(profile.keys));
    profile.keys[0].normal.modifiers = 0x01;
    profile.keys[0].normal.keyCode = 'C';
    profile.keys[1].normal.funid = 0x05000000;
    profile.keys[1].normal.macroId = 0x4242;
    profile.keys[2].normal.keyCode2 = 'Y';  // odd: a second key
    profile.keys[3].fn.funid = 0x04000026;

    CKBColorDlg &kb = create();
    kb.RefreshFromProfile(&profile);
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Normal, 0), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Normal, 1), QStringLiteral("Jump"));
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Normal, 3), std::nullopt);
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Fn, 3), QStringLiteral("Vol +"));
    EXPECT_TRUE(kb.Warnings().IsOdd(2, KeyLayer::Normal));
    EXPECT_FALSE(kb.Warnings().IsOdd(0));

    profile.keys[2].normal.keyCode2 = 0;
    profile.keys[2].normal.keyCode = 'Q';
    profile.keys[0].normal = g_defKEY[0].normal;
    kb.RefreshKey(profile, 2);
    kb.RefreshKey(profile, 0);
    EXPECT_FALSE(kb.Warnings().IsOdd(2));
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Normal, 2), QStringLiteral("Q"));
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Normal, 0), std::nullopt);
    EXPECT_EQ(kb.Entry(0).mark, 0u);

    kb.RefreshFromProfile(nullptr);
    EXPECT_EQ(kb.Labels().Label(KeyLayer::Normal, 1), std::nullopt);
    MacroList::instance().clear();
}

namespace {
class MainWindowLabels : public MainWindowFixture {
protected:
    static ProfileRecord &current() { return *SettingsStore::instance().currentProfile(); }
    RecordingPrompt prompt;
};

KeyFunc combo(uint8_t modifiers, uint8_t key)
{
    KeyFunc func{};
    func.funid = FunidKey;
    func.modifiers = modifiers;
    func.keyCode = key;
    return func;
}
}  // namespace

// In the main window a key given a function gets its label at once, an odd record read from the
// store its ring and the reason in the tooltip of either view, and a new function for that key
// takes the ring away.
TEST_F(MainWindowLabels, AnAssignmentRelabelsTheKeyAndClearsItsWarning)
{
    CVarkelDlg &dlg = open();
    CKBColorDlg &picture = *dlg.Picture();
    SendWinMessage(&dlg, Msg::LightingView, 0);
    dlg.AssignKey(10, combo(0x01, 'C'));
    EXPECT_EQ(picture.Labels().Label(KeyLayer::Normal, 10), QStringLiteral("Ctrl+C"));

    current().keys[11].normal = combo(0x04, 'X');
    current().keys[11].normal.keyCode2 = 'Y';
    dlg.RefreshViews();
    EXPECT_TRUE(picture.Warnings().IsOdd(11, KeyLayer::Normal));
    const auto *tips = picture.findChild<KeyTooltips *>();
    ASSERT_NE(tips, nullptr);
    const QPoint centre = picture.KeyBounds(11).center();
    const QString note = Text(Tx::odd_record).arg(QStringLiteral("second key Y (0x59) is not sent"));
    EXPECT_TRUE(tips->textAt(centre).endsWith(note)) << tips->textAt(centre).toStdString();
    SendWinMessage(&dlg, Msg::LightingView, 1);
    EXPECT_TRUE(tips->textAt(centre).endsWith(note)) << tips->textAt(centre).toStdString();
    SendWinMessage(&dlg, Msg::LightingView, 0);

    dlg.AssignKey(11, combo(0x01, 'V'));
    EXPECT_FALSE(picture.Warnings().IsOdd(11));
    EXPECT_EQ(picture.Labels().Label(KeyLayer::Normal, 11), QStringLiteral("Ctrl+V"));
    EXPECT_FALSE(tips->textAt(centre).contains(Text(Tx::odd_record).left(12)));
}

// A macro renamed in the macro editor renames the labels of its keys once the editor closes.
TEST_F(MainWindowLabels, AMacroRenamedInTheEditorRenamesItsKeysLabels)
{
    CVarkelDlg &dlg = open();  // reads the (empty) macro folder
    StMacro jump = NewMacroRecord(QStringLiteral("Jump"));
    jump.MacroId = 0x4242;
    ASSERT_TRUE(MacroList::instance().add(jump));
    SendWinMessage(&dlg, Msg::LightingView, 0);
    KeyFunc macro{};
    macro.funid = 0x05000000;
    macro.macroId = 0x4242;
    dlg.AssignKey(12, macro);
    ASSERT_EQ(dlg.Picture()->Labels().Label(KeyLayer::Normal, 12), QStringLiteral("Jump"));
    dlg.SetMacroEditor([](QWidget *, const std::function<bool(uint32_t)> &) {
        SetMacroName(*MacroList::instance().find(0x4242), QStringLiteral("Duck"));
    });
    QTest::mouseClick(&dlg.MacroButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.Picture()->Labels().Label(KeyLayer::Normal, 12), QStringLiteral("Duck"));
    MacroList::instance().clear();
}
