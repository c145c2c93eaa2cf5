// A screenshot of the function view with the shipped layout and skin: remapped keys with their
// short labels, two odd records with the warning ring, and the tooltip of one of them shown,
// each checked in the image that is saved.
#include "KBColorTestSupport.h"

#include "base/Folders.h"
#include "base/TextTable.h"
#include "config/OptionFile.h"
#include "controls/SkinImage.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "platform/IniFile.h"
#include "settings/KeyAssignment.h"
#include "settings/SettingsStore.h"
#include "support/Screens.h"
#include "ui/keys/KeyTooltips.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace {
int lightPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    return count;
}

class LabelScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
        const IniFile cfg = IniFile::load(QStringLiteral(VARKEL_SOURCE_DIR "/data/cfg.ini"));
        ASSERT_TRUE(LoadOptions(cfg, QString()));
        LoadFnKeys(cfg);  // the shipped Fn table
        ASSERT_GT(KeyCount, 0);
        const OptRect &rc = Options().rcKB;
        kbRect = QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
        parent.resize(kbRect.right() + 20, kbRect.bottom() + 20);
        kb = std::make_unique<CKBColorDlg>(&parent);
        new KeyTooltips(*kb);
        kb->setGeometry(kbRect);
        kb->SetBackground(LoadSkinImage(QStringLiteral("main_nr.png")), kbRect);
        kb->LoadLayout();
        store().completeLoad(0, 0);
        StMacro jump = NewMacroRecord(QStringLiteral("Jump"));
        jump.MacroId = 0x4711;
        ASSERT_TRUE(MacroList::instance().add(jump));
    }
    void TearDown() override
    {
        QToolTip::hideText();
        kb.reset();
        store().clear();
        MacroList::instance().clear();
        SetProgramFolder(previousFolder);
    }
    static SettingsStore &store() { return SettingsStore::instance(); }
    // The key of the layout whose normal function types code.
    static int keyTyping(uint8_t code)
    {
        for (int k = 0; k < KeyCount; ++k)
            if (g_defKEY[k].normal.type() == FunType::Key && g_defKEY[k].normal.keyCode == code)
                return k;
        return -1;
    }
    static void setCombo(KeyFunc &func, uint8_t modifiers, uint8_t key, uint8_t key2 = 0)
    {
        func.funid = FunidKey;
        func.modifiers = modifiers;
        func.keyCode = key;
        func.keyCode2 = key2;
    }

    QString previousFolder = ProgramFolder();
    KeyTablesGuard tables;
    RecordingPrompt prompt;
    QWidget parent;
    std::unique_ptr<CKBColorDlg> kb;
    QRect kbRect;
};
}  // namespace

TEST_F(LabelScreens, FunctionViewWithLabelsAndAnOddRecordsTooltip)
{
    const int f1 = keyTyping(0x70), f2 = keyTyping(0x71), f3 = keyTyping(0x72), enter = keyTyping(0x0D);
    const int k = keyTyping('K'), f12 = keyTyping(0x7B), backspace = keyTyping(0x08);
    for (int key : {f1, f2, f3, enter, k, f12, backspace})
        ASSERT_GE(key, 0);
    ProfileRecord &profile = *store().currentProfile();
    setCombo(profile.keys[f1].normal, 0x01, 'C');
    profile.keys[f2].normal.funid = 0x05000000;
    profile.keys[f2].normal.macroId = 0x4711;
    profile.keys[f3].normal.funid = 0x04000026;
    setCombo(profile.keys[enter].normal, 0x04, 0x73);          // Alt + F4
    setCombo(profile.keys[backspace].normal, 0x02, 0x6B);      // Shift + Num +
    setCombo(profile.keys[k].normal, 0x04, 'X', 'Y');         // odd: a second key
    setCombo(profile.keys[f12].normal, 0x00, 0x6C);            // odd: no HID usage
    kb->RefreshFromProfile(&profile);
    kb->SetViewState(CKBColorDlg::ViewFunctions);
    parent.show();

    // The tooltip of the odd key K, as a pause of the mouse over it brings it.
    const QPoint centre = kb->KeyBounds(k).center();
    QHelpEvent help(QEvent::ToolTip, centre, kb->mapToGlobal(centre));
    QApplication::sendEvent(kb.get(), &help);
    EXPECT_TRUE(QToolTip::text().endsWith(Text(Tx::odd_record).arg("second key Y (0x59) is not sent")))
        << QToolTip::text().toStdString();
    QWidget *tip = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            tip = top;
    ASSERT_NE(tip, nullptr);

    const QImage picture = kb->grab().toImage();
    EXPECT_EQ(kb->Labels().Label(KeyLayer::Normal, f2), QStringLiteral("Jump"));
    for (int key : {f1, f2, f3, enter, backspace})
        EXPECT_GT(lightPixels(picture, kb->KeyBounds(key)), 6) << "key " << key;
    for (int key : {k, f12}) {
        const QRect bounds = kb->KeyBounds(key);
        int yellow = 0;
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            yellow += picture.pixelColor(x, bounds.top()) == KeyWarnings::Colour;
        EXPECT_GT(yellow, bounds.width() / 3) << "key " << key;
    }

    // The picture with the tooltip where it stands over it.
    const QRect pictureOnScreen(kb->mapToGlobal(QPoint(0, 0)), kb->size());
    const QRect area = pictureOnScreen | tip->frameGeometry();
    QImage shot(area.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    {
        QPainter painter(&shot);
        painter.drawImage(pictureOnScreen.topLeft() - area.topLeft(), picture);
        painter.drawImage(tip->frameGeometry().topLeft() - area.topLeft(), tip->grab().toImage());
    }
    QLabel composed;
    composed.setPixmap(QPixmap::fromImage(shot));
    composed.resize(shot.size());
    const QImage saved = SaveScreen(composed, QStringLiteral("kbcolor_labels_tooltip.png"));
    ASSERT_EQ(saved.size(), shot.size());
    // The saved image holds the picture's labels and the tooltip's box.
    const QPoint offset = pictureOnScreen.topLeft() - area.topLeft();
    EXPECT_EQ(lightPixels(saved, kb->KeyBounds(f1).translated(offset)), lightPixels(picture, kb->KeyBounds(f1)));
    const QRect tipArea(tip->frameGeometry().topLeft() - area.topLeft(), tip->size());
    EXPECT_EQ(saved.pixelColor(tipArea.center()), tip->grab().toImage().pixelColor(tip->rect().center()));
}

// The Fn layer shown: the keys whose Fn function was changed carry its label, a key remapped in
// the normal layer alone carries none, and the keys without a place in the Fn table stay dimmed.
TEST_F(LabelScreens, FnLayerShowsTheLabelsOfItsOwnFunctions)
{
    const int f1 = keyTyping(0x70), f5 = keyTyping(0x74), a = keyTyping('A');
    for (int key : {f1, f5, a})
        ASSERT_GE(key, 0);
    ProfileRecord &profile = *store().currentProfile();
    ASSERT_TRUE(HasKeyboardFnSlot(profile.keys[f1]));
    ASSERT_TRUE(HasKeyboardFnSlot(profile.keys[f5]));
    ASSERT_FALSE(HasKeyboardFnSlot(profile.keys[a]));
    setCombo(profile.keys[f1].fn, 0x01, 'C');
    profile.keys[f5].fn.funid = 0x04000026;
    setCombo(profile.keys[f5].normal, 0x01, 'V');  // its normal layer's label is not shown here
    setCombo(profile.keys[a].normal, 0x01, 'Z');
    kb->RefreshFromProfile(&profile);
    kb->SetViewState(CKBColorDlg::ViewFunctions);
    const QImage normal = kb->grab().toImage();
    kb->SetLayer(KeyLayer::Fn, &profile);
    const QImage fn = kb->grab().toImage();

    EXPECT_EQ(kb->Labels().Label(KeyLayer::Fn, f5), QStringLiteral("Vol +"));
    EXPECT_GT(lightPixels(fn, kb->KeyBounds(f1)), 6);
    EXPECT_GT(lightPixels(fn, kb->KeyBounds(f5)), 6);
    EXPECT_NE(fn.copy(kb->KeyBounds(f5)), normal.copy(kb->KeyBounds(f5)));  // Vol + in place of Ctrl+V
    EXPECT_TRUE(kb->IsDimmed(a));
    EXPECT_LT(lightPixels(fn, kb->KeyBounds(a)), lightPixels(normal, kb->KeyBounds(a)));
    EXPECT_EQ(SaveScreen(*kb, QStringLiteral("kbcolor_labels_fn.png")).size(), kb->size());
}
