// The C entry points of libmenuex.so, called the way any host would call them.
#include "menuex.h"

#include "ControlsTestSupport.h"
#include "platform/Library.h"
#include "support/SkinnedMenus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Each test loads the shared library and resolves its four C entry points by name, as a host
// would; owner collects the messages the menu sends.
class MenuExLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.load(QStringLiteral(VARKEL_PROGRAM_DIR "/libmenuex.so"))) << qPrintable(library.errorText());
        create = library.resolve<decltype(&CreateMenuEx)>("CreateMenuEx");
        destroy = library.resolve<decltype(&DestroyMenuEx)>("DestroyMenuEx");
        setGdiInit = library.resolve<decltype(&SetGdiInit)>("SetGdiInit");
        preTranslate = library.resolve<decltype(&DllPreTranslateMessage)>("DllPreTranslateMessage");
        // If any entry point is missing, the test body does not run.
        ASSERT_TRUE(create && destroy && setGdiInit && preTranslate);
        owner.resize(100, 100);
    }
    void TearDown() override
    {
        // destroy() closes any menu a test left open, setGdiInit(1) undoes a test that turned
        // drawing readiness off, and flushing deferred deletes makes closed menu widgets actually
        // go away before the next test.
        destroy();
        setGdiInit(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int open(const MenuExItem *items, int count)
    {
        const uint32_t frame = 0x323232;
        // 20 is the row height and 120 the width, as one item's menu measures 120 by 20; the call
        // returns 1 when a menu opened and 0 otherwise.
        return create(&owner, 20, 120, MenuExPoint{10, 10}, 0xFFFFFF, 0xFF, 0xFF00, "", "", "", "", nullptr,
                      nullptr, nullptr, nullptr, 0, &frame, items, count);
    }
    static MenuExItem item(int parent, int id, const char16_t *text)
    {
        // Zero-filling first leaves every character after a short text zero.
        MenuExItem i{};
        i.parent = parent;
        i.id = id;
        // Copying stops at the text's end or after MENUEX_TEXT_CHARS characters, whichever comes
        // first.
        for (int n = 0; text[n] && n < MENUEX_TEXT_CHARS; ++n)
            i.text[n] = text[n];
        return i;
    }
    Library library;
    decltype(&CreateMenuEx) create = nullptr;
    decltype(&DestroyMenuEx) destroy = nullptr;
    decltype(&SetGdiInit) setGdiInit = nullptr;
    decltype(&DllPreTranslateMessage) preTranslate = nullptr;
    MessageSink owner;
};
}  // namespace

TEST_F(MenuExLibrary, NothingToShowOpensNothing)
{
    // A null item list with a nonzero count, or a count of zero, opens nothing.
    EXPECT_EQ(open(nullptr, 3), 0);
    const MenuExItem one = item(MENUEX_TOP_LEVEL, 1, u"One");
    EXPECT_EQ(open(&one, 0), 0);
    // Items that only hang off themselves or off nothing never reach the top level.
    const MenuExItem orphans[] = {item(0, 1, u"Self"), item(7, 2, u"Nowhere"), item(-1, 3, u"Negative")};
    // Parent 0 is the item's own index, and 7 and -1 name no item, so none of the three is
    // top-level.
    EXPECT_EQ(open(orphans, 3), 0);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
}

TEST_F(MenuExLibrary, UnterminatedTextIsCutAndTheChoiceCarriesTheId)
{
    MenuExItem full{};
    full.parent = MENUEX_TOP_LEVEL;
    full.id = 0x4000021;
    // Filling every character leaves the text with no terminator.
    for (char16_t &c : full.text)
        c = u'x';
    ASSERT_EQ(open(&full, 1), 1);
    const auto menus = OpenSkinnedMenus();
    ASSERT_EQ(menus.size(), 1u);
    // The over-long text still gives a single 120-by-20 row, so it is cut rather than widening the
    // menu.
    EXPECT_EQ(menus[0]->size(), QSize(120, 20));
    QTest::mouseClick(menus[0], Qt::LeftButton, {}, QPoint(5, 5));
    const auto choices = owner.take(MENUEX_CHOICE_MESSAGE);
    ASSERT_EQ(choices.size(), 1u);
    // The choice message's wParam carries the item id unchanged.
    EXPECT_EQ(choices[0].wParam, 0x4000021u);
}

TEST_F(MenuExLibrary, EscapeAClickOutsideAndDestroyCloseWithoutAChoice)
{
    const MenuExItem items[] = {item(MENUEX_TOP_LEVEL, 1, u"One"), item(MENUEX_TOP_LEVEL, 2, u"Two")};
    ASSERT_EQ(open(items, 2), 1);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // Keys other than Escape are not consumed, which the return of 0 shows.
    EXPECT_EQ(preTranslate(&other), 0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(preTranslate(&escape), 1);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
    EXPECT_EQ(preTranslate(&escape), 0);  // no menu open any more

    ASSERT_EQ(open(items, 2), 1);
    // A click at (-30, -30) falls outside the menu; the posted events it leaves behind must be
    // delivered before the menu is gone.
    QTest::mouseClick(OpenSkinnedMenus().at(0), Qt::LeftButton, {}, QPoint(-30, -30));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(OpenSkinnedMenus().empty());

    ASSERT_EQ(open(items, 2), 1);
    destroy();
    EXPECT_TRUE(OpenSkinnedMenus().empty());
    // None of the three ways of closing sends a choice message.
    EXPECT_TRUE(owner.take(MENUEX_CHOICE_MESSAGE).empty());
}

TEST_F(MenuExLibrary, OpeningAgainReplacesTheOpenMenu)
{
    const MenuExItem items[] = {item(MENUEX_TOP_LEVEL, 1, u"One")};
    ASSERT_EQ(open(items, 1), 1);
    ASSERT_EQ(open(items, 1), 1);
    EXPECT_EQ(OpenSkinnedMenus().size(), 1u);
}

TEST_F(MenuExLibrary, NoMenusWhileTheHostSaysDrawingIsNotReady)
{
    const MenuExItem items[] = {item(MENUEX_TOP_LEVEL, 1, u"One")};
    // While drawing is reported as not ready, opening returns 0.
    setGdiInit(0);
    EXPECT_EQ(open(items, 1), 0);
    setGdiInit(1);
    EXPECT_EQ(open(items, 1), 1);
}

TEST_F(MenuExLibrary, TheOpenSubMenuHandsClicksOverItsParentOn)
{
    const MenuExItem items[] = {item(MENUEX_TOP_LEVEL, 1, u"Media"), item(MENUEX_TOP_LEVEL, 2, u"Mute"),
                                item(0, 3, u"Play")};
    // "Play" hangs off index 0 ("Media"), so hovering the first row at (5, 5) opens a second menu.
    ASSERT_EQ(open(items, 3), 1);
    QWidget *top = OpenSkinnedMenus().at(0);
    MoveMouse(*top, QPoint(5, 5));
    ASSERT_EQ(OpenSkinnedMenus().size(), 2u);
    // The submenu is whichever open menu is not the top one, since the order of OpenSkinnedMenus()
    // is not relied on; QPointer turns null once it is deleted.
    QPointer<QWidget> sub = OpenSkinnedMenus().at(0) == top ? OpenSkinnedMenus().at(1) : OpenSkinnedMenus().at(0);
    // The pointer goes back to the parent's second row while the sub-menu has the mouse.
    const QPoint overMute = sub->mapFromGlobal(top->mapToGlobal(QPoint(5, 25)));
    MoveMouse(*sub, overMute);
    // The submenu is deleted in a deferred way, so those deletions are flushed before checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());  // the sub-menu is gone
    QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(5, 25));
    const auto choices = owner.take(MENUEX_CHOICE_MESSAGE);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].wParam, 2u);
}

TEST_F(MenuExLibrary, AClickOnTheParentWhileTheSubMenuIsOpenChoosesThere)
{
    const MenuExItem items[] = {item(MENUEX_TOP_LEVEL, 1, u"Media"), item(MENUEX_TOP_LEVEL, 2, u"Mute"),
                                item(0, 3, u"Play")};
    ASSERT_EQ(open(items, 3), 1);
    QWidget *top = OpenSkinnedMenus().at(0);
    MoveMouse(*top, QPoint(5, 5));
    ASSERT_EQ(OpenSkinnedMenus().size(), 2u);
    QWidget *sub = OpenSkinnedMenus().at(0) == top ? OpenSkinnedMenus().at(1) : OpenSkinnedMenus().at(0);
    const QPoint overMute = sub->mapFromGlobal(top->mapToGlobal(QPoint(5, 25)));
    // The press and release go to the submenu, yet they land over the parent's "Mute" row, so id 2
    // is chosen and every menu closes.
    QTest::mousePress(sub, Qt::LeftButton, {}, overMute);
    QTest::mouseRelease(sub, Qt::LeftButton, {}, overMute);
    const auto choices = owner.take(MENUEX_CHOICE_MESSAGE);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].wParam, 2u);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
}

// The owner names its current entry through a property; that row alone is drawn marked.
TEST_F(MenuExLibrary, TheEntryTheOwnerNamesIsMarkedAsCurrent)
{
    const MenuExItem items[] = {item(MENUEX_TOP_LEVEL, 1, u"One"), item(MENUEX_TOP_LEVEL, 2, u"Two"),
                                item(MENUEX_TOP_LEVEL, 3, u"Three"), item(MENUEX_TOP_LEVEL, 4, u"Four")};
    // Opens the menu, cuts its picture into four 20-pixel rows and closes it again; it returns an
    // empty vector if the menu did not open.
    auto rowsShown = [&] {
        std::vector<QImage> rows;
        if (open(items, 4) != 1)
            return rows;
        const QImage shot = OpenSkinnedMenus().at(0)->grab().toImage();
        for (int row = 0; row < 4; ++row)
            rows.push_back(shot.copy(0, row * 20, shot.width(), 20));
        destroy();
        return rows;
    };
    const std::vector<QImage> unmarked = rowsShown();
    ASSERT_EQ(unmarked.size(), 4u);
    const struct {
        QVariant current;
        int markedRow;  // -1: none
    } cases[] = {{QVariant(2), 1}, {QVariant(4), 3}, {QVariant(9), -1}, {QVariant(QStringLiteral("two")), -1},
                 {QVariant(), -1}};
    for (const auto &c : cases) {
        owner.setProperty(MENUEX_CURRENT_ID_PROPERTY, c.current);
        const std::vector<QImage> shown = rowsShown();
        ASSERT_EQ(shown.size(), 4u);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(shown[size_t(row)] != unmarked[size_t(row)], row == c.markedRow)
                << qPrintable(c.current.toString()) << " row " << row;
    }
    // The mark is read when the menu opens and stays while it is open.
    owner.setProperty(MENUEX_CURRENT_ID_PROPERTY, 1);
    ASSERT_EQ(open(items, 4), 1);
    // The property is cleared after opening; row 0 still differing after a repaint shows the value
    // was taken when the menu opened.
    owner.setProperty(MENUEX_CURRENT_ID_PROPERTY, QVariant());
    QWidget *menu = OpenSkinnedMenus().at(0);
    menu->update();
    EXPECT_NE(menu->grab().toImage().copy(0, 0, menu->width(), 20), unmarked[0]);
}
