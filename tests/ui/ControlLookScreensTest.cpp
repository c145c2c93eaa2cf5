// The skinned controls in their windows, with the shipped skin and texts: the lighting panel's
// mode list beside its label, a long drop-down text clear of the arrow, the sliders' ticks, and
// in the key function picker the current page and the open list's current entry marked and the
// top-level macros clear of the tree's frame. Each case checks the pixels or the geometry that
// matter and saves a screenshot to look at.
#include "KBColorTestSupport.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "config/AppOptions.h"
#include "controls/MenuLibrary.h"
#include "controls/SkinImage.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "settings/ProfileRecord.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "support/SkinnedMenus.h"
#include "support/TestMacroFile.h"
#include "ui/keys/CKeyFunPickDlg.h"
#include "ui/lighting/CLedDlg.h"

#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool isTitleInk(const QColor &c)
{
    return c.green() > 200 && c.red() < 60 && c.blue() < 60;
}

// The smallest rectangle around the title pixels of image inside area.
QRect titleInkIn(const QImage &image, const QRect &area)
{
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (isTitleInk(image.pixelColor(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Windows and menus grabbed as they lie on the screen, put together into one picture.
QImage Composed(const std::vector<QWidget *> &windows)
{
    QRect area;
    for (QWidget *w : windows)
        area |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    QImage shot(area.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    for (QWidget *w : windows)
        painter.drawImage(w->mapToGlobal(QPoint(0, 0)) - area.topLeft(), w->grab().toImage());
    return shot;
}

void SaveComposed(const QImage &shot, const QString &name)
{
    QLabel label;
    label.setPixmap(QPixmap::fromImage(shot));
    label.resize(shot.size());
    EXPECT_EQ(SaveScreen(label, name).size(), shot.size()) << qPrintable(name);
}

class ControlLookScreens : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MacroList::instance().clear();
    }
    void TearDown() override
    {
        CloseSkinnedMenu();
        MacroList::instance().clear();
        MainWindowFixture::TearDown();
    }
    // The panel's own painting: background and titles, without its controls.
    static QImage panelTexts(const CLedDlg &panel)
    {
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        panel.Render(painter);
        return image;
    }
    static KeyInfo keyRecord()
    {
        KeyInfo record;
        std::memset(&record, 0, sizeof record);
        record.normal.funid = FunidKey;
        record.normal.keyCode = 'Q';
        return record;
    }
    void openPicker(CKeyFunPickDlg &picker)
    {
        picker.SetKeyIndex(3);
        picker.SetResult(keyRecord());
        ASSERT_TRUE(picker.Initialise());
        picker.show();
    }

    KeyTablesGuard tables;  // the options and key tables as they were
};

}  // namespace

// The mode list sits under "Lighting effects", starting where that text starts, and covers no
// title of the panel, in a mode with both sliders and in the custom mode with its group list.
TEST_F(ControlLookScreens, TheLightingModeListCoversNoTextAndLinesUpWithItsLabel)
{
    g_AppOptions.Txt_clr = 0x00FF00;  // the panel's titles in pure green
    CVarkelDlg &window = open();
    window.show();
    auto *panel = window.findChild<CLedDlg *>();
    ASSERT_NE(panel, nullptr);
    if (!panel->LightingBox().IsLatched())
        QTest::mouseClick(&panel->LightingBox(), Qt::LeftButton, {}, QPoint(3, 3));
    const struct {
        int mode;
        const char *screen;
    } cases[] = {{6, "controls-lighting-sliders.png"}, {CustomLightingMode, "controls-lighting-custom.png"}};
    for (const auto &c : cases) {
        SendWinMessage(&panel->ModeList(), Msg::MenuChoice, uintptr_t(c.mode));
        ASSERT_TRUE(panel->ModeList().isVisibleTo(panel)) << c.mode;
        const QImage texts = panelTexts(*panel);
        const QRect list = panel->ModeList().geometry();
        const QRect box = panel->LightingBox().geometry();
        // The label: the title ink on the lighting box's row, right of the box.
        const QRect label = titleInkIn(texts, QRect(box.right() + 1, box.top() - 4, texts.width(), box.height() + 6));
        ASSERT_FALSE(label.isNull()) << c.mode;
        EXPECT_TRUE(titleInkIn(texts, list).isNull()) << c.mode << ": the list hides a title";
        EXPECT_FALSE(list.intersects(label)) << c.mode;
        EXPECT_TRUE(panel->rect().contains(list)) << c.mode;
        EXPECT_GE(list.left(), label.left() - 2) << c.mode;
        EXPECT_LE(list.left(), label.left()) << c.mode;
        // Between its label and the next title down.
        EXPECT_GT(list.top(), label.bottom()) << c.mode;
        const QRect next = titleInkIn(texts, QRect(0, label.bottom() + 2, texts.width(), texts.height()));
        ASSERT_FALSE(next.isNull()) << c.mode;
        EXPECT_LT(list.bottom(), next.top()) << c.mode;
        EXPECT_EQ(SaveScreen(*panel, QString::fromLatin1(c.screen)).size(), panel->size());
    }

    // A name as long as a list item may be is cut before the arrow: the arrow's part of the list
    // looks as it does without any text.
    CComboBtn &modes = panel->ModeList();
    modes.AddItem(0, 99, QStringLiteral("Spectrum cycle, fast"));
    ASSERT_TRUE(modes.SelectId(99));
    const QImage longName = modes.grab().toImage();
    const QString shown = modes.Text();
    modes.SetText(QString(), 0);
    const QImage bare = modes.grab().toImage();
    modes.SetText(shown, 0);
    const QRect arrowPart(modes.width() - CComboBtn::ArrowWidth, 0, CComboBtn::ArrowWidth, modes.height());
    EXPECT_EQ(longName.copy(arrowPart), bare.copy(arrowPart));
    EXPECT_NE(longName, bare);
    EXPECT_EQ(SaveScreen(*panel, QStringLiteral("controls-lighting-long-mode.png")).size(), panel->size());
}

// In the picker, the current page's button keeps its look under the pointer, and the open media
// list marks the function the list shows.
TEST_F(ControlLookScreens, ThePickersCurrentPageAndTheOpenListsCurrentEntryAreMarked)
{
    ASSERT_TRUE(LoadMenuLibrary());
    QCursor::setPos(0, 0);  // no row of the list opens under the pointer
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    CKeyFunPickDlg picker(&owner);
    openPicker(picker);

    const QPoint edge(8, 20);  // inside the button, clear of its text
    CPngBtn &keys = picker.CategoryButton(1);
    CPngBtn &media = picker.CategoryButton(3);
    MoveMouse(keys, edge);
    const QColor otherHovered = PixelOf(keys, edge.x(), edge.y());
    LeaveWidget(keys);
    QTest::mouseClick(&media, Qt::LeftButton, {}, edge);
    ASSERT_EQ(picker.Page(), 3);
    LeaveWidget(media);
    const QColor current = PixelOf(media, edge.x(), edge.y());
    MoveMouse(media, edge);
    EXPECT_EQ(PixelOf(media, edge.x(), edge.y()), current);
    EXPECT_NE(PixelOf(media, edge.x(), edge.y()), otherHovered);

    CComboBtn &list = picker.MediaDropDown();
    SendWinMessage(&list, Msg::MenuChoice, 0x04000026);
    ASSERT_GE(list.SelectedIndex(), 0);
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, 10));
    const std::vector<QWidget *> menus = OpenSkinnedMenus();
    ASSERT_EQ(menus.size(), 1u);
    // The current entry's tick is drawn at the row's right end in the pressed text colour.
    const QImage menu = menus[0]->grab().toImage();
    const QColor pressed = ColorFromRef(Options().Menu_txt_clr_dn);
    auto tickPixels = [&](int row) {
        int count = 0;
        for (int y = row * CComboBtn::MenuItemHeight; y < (row + 1) * CComboBtn::MenuItemHeight; ++y)
            for (int x = menu.width() - 20; x < menu.width(); ++x) {
                const QColor c = menu.pixelColor(x, y);
                count += std::abs(c.red() - pressed.red()) + std::abs(c.green() - pressed.green()) +
                             std::abs(c.blue() - pressed.blue()) < 60;
            }
        return count;
    };
    for (int row = 0; row < menu.height() / CComboBtn::MenuItemHeight; ++row) {
        if (row == list.SelectedIndex())
            EXPECT_GT(tickPixels(row), 3) << row;
        else
            EXPECT_EQ(tickPixels(row), 0) << row;
    }
    SaveComposed(Composed({&picker, menus[0]}), QStringLiteral("controls-picker-current-page-and-list.png"));
    CloseSkinnedMenu();
}

// A macro at the top of the picker's tree starts its name clear of the tree's frame.
TEST_F(ControlLookScreens, TopLevelMacrosInThePickersTreeKeepOffItsFrame)
{
    g_AppOptions.MacroDir = 1;
    WriteTestMacro(MacroFolderPath() + QStringLiteral("/Reload.mck"), 0x000011);
    WriteTestMacro(MacroFolderPath() + QStringLiteral("/Games/Grenade.mck"), 0x000013);
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    CKeyFunPickDlg picker(&owner);
    openPicker(picker);
    QTest::mouseClick(&picker.CategoryButton(2), Qt::LeftButton);
    CTreeCtrlEx &tree = picker.MacroTree();
    const QList<QTreeWidgetItem *> found = tree.findItems(QStringLiteral("Reload"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QImage shot = tree.viewport()->grab().toImage();
    const QRect row = tree.visualItemRect(found[0]);
    int textStart = -1;
    for (int x = 0; x < shot.width() && textStart < 0; ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (shot.pixelColor(x, y).lightness() > 150) {
                textStart = x;
                break;
            }
    ASSERT_GE(textStart, 0);
    EXPECT_GE(textStart, 5);  // the frame is column 0
    EXPECT_FALSE(SaveScreen(picker, QStringLiteral("controls-picker-macro-tree.png")).isNull());
}
