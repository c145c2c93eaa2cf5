// The lighting preview in the main window: it plays outside the custom mode in the lighting view
// only, pauses while the picture cannot be seen, stays under 30 frames a second and never
// reaches the stored key colours.
#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/KeyLayout.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "support/WaitFor.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/lighting/CLedDlg.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>

namespace {

constexpr int Wave = 2;

ProfileRecord &current()
{
    return *SettingsStore::instance().currentProfile();
}

// Counts the picture's repaints.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class EffectPreviewInMainWindow : public MainWindowFixture {
protected:
    CVarkelDlg &open()
    {
        CVarkelDlg &window = MainWindowFixture::open();
        window.show();
        panel = window.findChild<CLedDlg *>();
        picture = window.Picture();
        EXPECT_NE(panel, nullptr);
        return window;
    }
    void choose(int mode) { SendWinMessage(&panel->ModeList(), Msg::MenuChoice, uintptr_t(mode)); }
    // The first key of the layout with a place in the key colour table.
    static int paintableKey()
    {
        for (int k = 0; k < KeyCount; ++k)
            if (g_defKEY[k].normal.matrixIndex >= 0 && g_defKEY[k].normal.matrixIndex < MaxKeys)
                return k;
        return -1;
    }

    static const QLabel *captionOf(const CVarkelDlg &window)
    {
        for (const QLabel *label : window.findChildren<QLabel *>())
            if (label->text() == Text(Tx::preview))
                return label;
        return nullptr;
    }

    CLedDlg *panel = nullptr;
    CKBColorDlg *picture = nullptr;
};

}  // namespace

TEST_F(EffectPreviewInMainWindow, PlaysOutsideCustomAndNeverReachesTheStoredColours)
{
    CVarkelDlg &dlg = open();
    const int k = paintableKey();
    ASSERT_GE(k, 0);
    current().groupKeyColours[0][g_defKEY[k].normal.matrixIndex] = 0x0000FF;
    choose(Wave);
    ASSERT_TRUE(picture->Previewing());
    EXPECT_EQ(picture->Colors(), KeyColors{});  // the keys' own colours stay
    // A caption under the picture says it is a preview.
    const QLabel *caption = captionOf(dlg);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), Text(Tx::preview));
    EXPECT_GE(caption->geometry().top(), picture->geometry().bottom());

    PaintCounter counter(*picture);
    QTest::qWait(510);
    EXPECT_GE(counter.paints, 3);   // it animates
    EXPECT_LE(counter.paints, 16);  // at under 30 frames a second
    const QImage wave = SaveScreen(dlg, QStringLiteral("lighting-wave-preview.png"));
    ASSERT_EQ(wave.size(), dlg.size());

    const ProfileRecord before = current();
    panel->WriteBack(current());
    EXPECT_EQ(std::memcmp(before.groupKeyColours, current().groupKeyColours, sizeof before.groupKeyColours), 0);

    // Custom shows the group's own colours, with no preview over them.
    choose(CustomLightingMode);
    EXPECT_FALSE(picture->Previewing());
    EXPECT_FALSE(caption->isVisible());
    EXPECT_EQ(picture->Entry(k).colour, 0x0000FFu);
    EXPECT_EQ(current().groupKeyColours[0][g_defKEY[k].normal.matrixIndex], 0x0000FFu);

}

TEST_F(EffectPreviewInMainWindow, PausesWhileThePictureCannotBeSeen)
{
    CVarkelDlg &dlg = open();
    choose(Wave);
    ASSERT_TRUE(picture->Previewing());

    QTest::mouseClick(&panel->FunctionBox(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(picture->Previewing());
    QTest::mouseClick(&panel->LightingBox(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(picture->Previewing());

    picture->hide();  // as the gesture page does
    EXPECT_FALSE(picture->Previewing());
    picture->show();
    EXPECT_TRUE(picture->Previewing());

    dlg.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(WaitFor([&] { return !picture->Previewing(); }));
    dlg.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(WaitFor([&] { return picture->Previewing(); }));

    // Once stopped, no frame follows.
    dlg.hide();
    ASSERT_FALSE(picture->Previewing());
    PaintCounter counter(*picture);
    QTest::qWait(150);
    EXPECT_EQ(counter.paints, 0);
}
