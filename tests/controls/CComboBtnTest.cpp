/*
 * Tests the combo button and the skinned menu it opens through the menu library. The fixture
 * writes skin images, shows a parent widget, creates the button from its image and fills list 0
 * with 21 items. Items 0 to 20 get ids 100 to 120, so one item lies beyond the first twenty the
 * button offers. Tests that need the menu load the library first. Since loading it lasts for the
 * whole process, the test that expects no library skips itself once it is loaded. Open menus are
 * found as visible top-level widgets by object name.
 */
#include "controls/CComboBtn.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"

#include "ControlsTestSupport.h"
#include "base/Messages.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Returns the first visible top-level widget named VarkelSkinnedMenu, or null when no menu is
// open.
QWidget *OpenMenuWidget()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "VarkelSkinnedMenu" && w->isVisible())
            return w;
    return nullptr;
}

class ComboBtn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The four menu backgrounds are 20 pixels high, matching the row height the later tests
        // divide menus by.
        skin.add("combo_nr.png", {140, 24}, Qt::darkGray);
        for (const char *name : {"menu_nr.bmp", "menu_ov.bmp", "menusub_nr.bmp", "menusub_ov.bmp"})
            skin.add(name, {150, 20}, Qt::darkGray);
        parent.resize(300, 200);
        parent.show();
        ASSERT_TRUE(CreatePngButton(combo, &parent, "combo_nr.png", "combo_nr.png", "combo_nr.png", {}, 20, 20));
        for (int i = 0; i < 21; ++i)
            combo.AddItem(0, uint32_t(100 + i), QStringLiteral("Item %1").arg(i));
    }
    // Puts the program's menu library into the test's program folder and loads it.
    bool loadLibrary()
    {
        // The built library is linked, not copied, into the test folder. The link's result is
        // ignored, so a link left by an earlier test in the same run does no harm, and
        // LoadMenuLibrary alone decides success.
        QFile::link(QStringLiteral(VARKEL_PROGRAM_DIR "/libmenuex.so"), skin.path() + "libmenuex.so");
        return LoadMenuLibrary();
    }

    TestSkinFolder skin;
    MessageSink parent;
    CComboBtn combo;
};
}  // namespace

TEST(ComboMenu, OpensBelowTheButtonOrAboveNearTheScreenBottom)
{
    const QRect button(100, 500, 140, 24);
    // Worked example for a menu of 5 items at 20 pixels: below the button it would span 524 to
    // 624, which fits when the screen bottom is 624 or more. At 623 it does not fit, so it opens
    // above at 500 - 100 = 400. In both cases x is the button's left plus 2.
    EXPECT_EQ(ComboMenuPosition(button, 5, 1000), QPoint(102, 524));
    EXPECT_EQ(ComboMenuPosition(button, 5, 624), QPoint(102, 524));
    EXPECT_EQ(ComboMenuPosition(button, 5, 623), QPoint(102, 400));
}

TEST(ComboMenu, ItemTextsAreCutToTheirFields)
{
    const QString long25 = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    CComboBtn combo;
    ASSERT_TRUE(combo.AddItem(0, 1, long25));
    // ListCount is one past the last list, so adding there fails.
    EXPECT_FALSE(combo.AddItem(CComboBtn::ListCount, 1, long25));
    combo.SelectIndex(0);
    // The shown text keeps 19 characters and a menu item keeps 39, whatever the input length.
    EXPECT_EQ(combo.Text(), long25.left(19));
    const MenuExItem item = MakeMenuItem(MENUEX_TOP_LEVEL, 7, QString(50, QLatin1Char('m')));
    EXPECT_EQ(QString::fromUtf16(item.text), QString(39, QLatin1Char('m')));
}

TEST_F(ComboBtn, SelectionByIndexAndIdWithinTheFirstTwenty)
{
    combo.SelectIndex(3);
    EXPECT_EQ(combo.SelectedId(), 103);
    EXPECT_EQ(combo.Text(), "Item 3");
    combo.SelectIndex(40);  // no such item: nothing changes
    EXPECT_EQ(combo.SelectedIndex(), 3);
    EXPECT_TRUE(combo.SelectId(119));
    EXPECT_EQ(combo.SelectedIndex(), 19);
    // SelectId searches only the first twenty items, so id 120 at index 20 is not found and the
    // selection stays.
    EXPECT_FALSE(combo.SelectId(120));  // the 21st item is never offered
    EXPECT_EQ(combo.SelectedIndex(), 19);
    // An index of -1 clears the selection: the id becomes -1 and the text empty.
    combo.SelectIndex(-1);
    EXPECT_EQ(combo.SelectedId(), -1);
    EXPECT_TRUE(combo.Text().isEmpty());
    combo.AddItem(1, 5, "Other list");
    combo.SetCurrentList(1);
    EXPECT_TRUE(combo.SelectId(5));
    EXPECT_EQ(combo.Text(), "Other list");
}

TEST_F(ComboBtn, WithoutTheMenuLibraryNothingOpens)
{
    // The library cannot be unloaded here, so this test only means something when it runs before
    // any loading test in the process.
    if (MenuLibraryLoaded())
        GTEST_SKIP() << "another test of this process loaded the menu library";
    EXPECT_FALSE(LoadMenuLibrary());
    QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(OpenMenuWidget(), nullptr);
    // Closing when no menu is open must be harmless.
    CloseSkinnedMenu();
    EXPECT_EQ(combo.SelectedId(), -1);
}

TEST_F(ComboBtn, ChoiceFromTheMenuLibraryRoundTrips)
{
    ASSERT_TRUE(loadLibrary());
    EXPECT_TRUE(MenuPicturePath(0).endsWith("/skins/menu_nr.bmp"));
    EXPECT_TRUE(MenuPicturePath(7).endsWith("/skins/menusub_nr.bmp"));
    QSignalSpy commands(&combo, &QAbstractButton::clicked);
    QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(10, 10));
    QWidget *menu = OpenMenuWidget();
    ASSERT_NE(menu, nullptr);
    // Twenty rows of 20 pixels. The width is 4 less than the button, consistent with the 2-pixel x
    // offset.
    EXPECT_EQ(menu->height(), 20 * 20);          // only the first 20 items
    EXPECT_EQ(menu->width(), combo.width() - 4);
    EXPECT_EQ(commands.count(), 0);

    // y = 50 falls in the third row, index 2. Posted deferred deletes are flushed so the closed
    // menu is gone before the checks.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(10, 2 * 20 + 10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenMenuWidget(), nullptr);
    EXPECT_EQ(combo.Text(), "Item 2");
    EXPECT_EQ(combo.SelectedId(), 102);
    // A choice from the menu emits clicked exactly once.
    EXPECT_EQ(commands.count(), 1);

    // Escape closes the menu without a choice; so does DestroyMenuEx.
    QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(10, 10));
    menu = OpenMenuWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(OpenMenuWidget(), nullptr);
    QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_NE(OpenMenuWidget(), nullptr);
    CloseSkinnedMenu();
    EXPECT_EQ(OpenMenuWidget(), nullptr);
    EXPECT_EQ(commands.count(), 1);

    // A choice that is not in the list changes nothing and tells nobody.
    SendWinMessage(&combo, Msg::MenuChoice, 999, 0);
    EXPECT_EQ(combo.SelectedId(), 102);
    EXPECT_EQ(commands.count(), 1);

    // Sub-menus hang off their parent item; the choice goes to the owner with the caller's value.
    const MenuExItem items[] = {
        MakeMenuItem(MENUEX_TOP_LEVEL, 1, "Media"), MakeMenuItem(MENUEX_TOP_LEVEL, 2, "Mute"),
        MakeMenuItem(0, 3, "Play"), MakeMenuItem(0, 4, "Stop"),
    };
    ShowSkinnedMenu(&parent, 0, 120, QPoint(50, 50), 0xFFFFFF, 0xFF, 0xFF00, 6, items);
    menu = OpenMenuWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->height(), 2 * 20);
    // Hovering the first row opens a second menu window. A click at y 30 falls in its second row,
    // so id 4 and the caller's value 6 reach the parent as a MenuChoice, and both menus close.
    MoveMouse(*menu, QPoint(10, 10));
    QWidget *sub = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != menu && w->objectName() == "VarkelSkinnedMenu" && w->isVisible())
            sub = w;
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->height(), 2 * 20);
    QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(10, 30));
    const auto choices = parent.take(Msg::MenuChoice);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].wParam, 4u);
    EXPECT_EQ(choices[0].lParam, 6);
    EXPECT_EQ(OpenMenuWidget(), nullptr);
}

TEST_F(ComboBtn, TheTextStaysInTheFieldLeftOfTheArrow)
{
    // All three text colours are white so drawn text differs from the dark grey face wherever a
    // glyph falls.
    combo.SetTextColors(Qt::white, Qt::white, Qt::white);
    // Sets the text, then returns a picture of the whole button for pixel comparison with the bare
    // one.
    auto shot = [this](const QString &text) {
        combo.SetText(text, 0);
        return combo.grab().toImage();
    };
    const QImage bare = shot({});
    const int field = combo.width() - CComboBtn::ArrowWidth;
    const QRect arrowPart(field, 0, CComboBtn::ArrowWidth, combo.height());
    const QRect fieldPart(0, 0, field, combo.height());

    // A text too long for the button is cut before the arrow; the arrow's part looks as without text.
    const QImage longText = shot(QString(19, QLatin1Char('W')));
    EXPECT_EQ(longText.copy(arrowPart), bare.copy(arrowPart));
    EXPECT_NE(longText.copy(fieldPart), bare.copy(fieldPart));

    // A short text is centred in the field, not in the whole button.
    const QImage shortText = shot(QStringLiteral("IIII"));
    int first = -1, last = -1;
    // Finds the leftmost and rightmost columns where any pixel differs from the bare button. Their
    // midpoint must lie within 2 pixels of the field's centre.
    for (int x = 0; x < shortText.width(); ++x)
        for (int y = 0; y < shortText.height(); ++y)
            if (shortText.pixelColor(x, y) != bare.pixelColor(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last) / 2.0, field / 2.0, 2.0);
}

// The open list marks the item the button shows, and only that one.
TEST_F(ComboBtn, TheOpenListMarksTheSelectedItem)
{
    ASSERT_TRUE(loadLibrary());
    // Opens the menu by a click, cuts its picture into rows of MenuItemHeight and closes it again.
    // Deferred deletes are flushed so the next call finds only a fresh menu. It returns no rows
    // when no menu opened.
    auto rowsShown = [this] {
        QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(10, 10));
        QWidget *menu = OpenMenuWidget();
        std::vector<QImage> rows;
        if (!menu)
            return rows;
        const QImage shot = menu->grab().toImage();
        for (int row = 0; row < shot.height() / CComboBtn::MenuItemHeight; ++row)
            rows.push_back(shot.copy(0, row * CComboBtn::MenuItemHeight, shot.width(), CComboBtn::MenuItemHeight));
        CloseSkinnedMenu();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rows;
    };
    const std::vector<QImage> unmarked = rowsShown();
    // The unmarked picture is taken with no selection, from a full list of MaxMenuItems rows.
    ASSERT_EQ(unmarked.size(), size_t(CComboBtn::MaxMenuItems));
    for (const int selected : {5, 2, 19}) {
        combo.SelectIndex(selected);
        const std::vector<QImage> shown = rowsShown();
        ASSERT_EQ(shown.size(), unmarked.size());
        for (size_t row = 0; row < shown.size(); ++row)
            EXPECT_EQ(shown[row] != unmarked[row], int(row) == selected) << "selected " << selected << ", row " << row;
    }
    // Without a selection nothing is marked again.
    combo.SelectIndex(-1);
    const std::vector<QImage> cleared = rowsShown();
    ASSERT_EQ(cleared.size(), unmarked.size());
    for (size_t row = 0; row < cleared.size(); ++row)
        EXPECT_EQ(cleared[row], unmarked[row]) << row;
}
