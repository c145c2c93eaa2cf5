/*
 * Exercises the key picture widget CKBColorDlg and the free profile colour helpers. Tests use the
 * KeyPicture fixture's create(), render(), parent and skin members, and the globals KeyCount,
 * g_defKEY and g_AppOptions that shape the layout. Most painting checks read single channels of a
 * render over black, so a fill's alpha shows up as its channel value. The groups cover index rules
 * of the setters, painting per view state, mouse press, release and hover with the repainted area,
 * keys kept from the parent, loading the layout, and reading or storing per-group colours by
 * matrix index.
 */
#include "KBColorTestSupport.h"

#include "base/Messages.h"
#include "settings/ProfileRecord.h"
#include "support/KeptKeys.h"

#include <QPaintEvent>
#include <QTest>
#include <cstring>

namespace {
// One expected red value at a point, with a label printed when the check fails.
struct PixelCase {
    QPoint at;
    int red;  // red channel over black
    const char *where;
};

// With Red filled over a black render, the red channel equals the fill alpha, so alpha 200 reads
// back as about 200.
int redAt(const QImage &image, QPoint at)
{
    return image.pixelColor(at).red();
}
}  // namespace

// Index rules of the setters ----------------------------------------------------------------

TEST_F(KeyPicture, ColourAndMarkSettersFollowTheIndexRules)
{
    CKBColorDlg &kb = create();
    kb.SetKeyColor(-1, Red);  // no current key: nothing
    kb.SetKeyMark(-1, 1);
    // 132 is one past the last table index, so both setters ignore it just like -1 with no current
    // key.
    kb.SetKeyColor(132, Red);
    kb.SetKeyMark(132, 1);
    // Walking every entry shows that neither -1 nor 132 wrapped onto some other slot.
    for (int i = 0; i < MaxKeys; ++i) {
        EXPECT_EQ(kb.Entry(i).colour, 0u) << i;
        EXPECT_EQ(kb.Entry(i).mark, 0u) << i;
    }
    kb.SetKeyColor(131, Red);  // the table has 132 entries whatever the layout holds
    EXPECT_EQ(kb.Entry(131).colour, Red);

    // (70,20) lies inside key 2, so the click makes key 2 the current key that negative indices
    // now address.
    QTest::mouseClick(&kb, Qt::LeftButton, {}, QPoint(70, 20));
    ASSERT_EQ(kb.CurrentKey(), 2);
    kb.SetKeyColor(-1, Green);
    // Any negative index, not only -1, goes to the current key.
    kb.SetKeyMark(-5, 7);
    EXPECT_EQ(kb.Entry(2).colour, Green);
    EXPECT_EQ(kb.Entry(2).mark, 7u);
}

TEST_F(KeyPicture, SettingAllColoursForgetsTheCurrentKeyAndReadsBack)
{
    CKBColorDlg &kb = create();
    QTest::mouseClick(&kb, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(kb.CurrentKey(), 0);
    KeyColors colors{};
    // Distinct values per slot expose any misplaced entry: slot 0 holds 1 and slot 131 holds 394.
    for (int i = 0; i < MaxKeys; ++i)
        colors[i] = uint32_t(i * 3 + 1);
    kb.SetAllColors(colors);
    // Replacing all colours drops the current key, so a later -1 has no target.
    EXPECT_EQ(kb.CurrentKey(), -1);
    EXPECT_EQ(kb.Colors(), colors);
    kb.SetKeyColor(-1, Red);  // the current key is gone, so this changes nothing
    EXPECT_EQ(kb.Colors(), colors);
}

TEST_F(KeyPicture, PolygonKeyNeedsAnIndexInTheTableAndThreePoints)
{
    CKBColorDlg &kb = create();
    // Two points are one short of the three a polygon needs.
    const std::vector<QPoint> two = {{0, 0}, {5, 5}};
    kb.SetPolygonKey(1, two);
    kb.SetPolygonKey(132, Triangle);
    // All three calls are refused, so the polygon key and its triangle stay as they were.
    kb.SetPolygonKey(-1, Triangle);
    EXPECT_EQ(kb.PolygonKey(), 3);
    // (125,35) is inside key 3's rectangle but outside its triangle, so hit testing uses the
    // polygon.
    EXPECT_EQ(kb.HitTest({125, 35}), -1);  // still the triangle, not key 3's rectangle
    EXPECT_EQ(kb.HitTest({105, 15}), 3);
}

TEST_F(KeyPicture, OutOfTableEntriesAreRefused)
{
    CKBColorDlg &kb = create();
    KeyColorEntry entry;
    entry.colour = Red;
    kb.SetEntry(132, entry);
    kb.SetEntry(-1, entry);
    // Reads outside the table return a zeroed entry and an empty bounds rectangle instead of
    // failing.
    EXPECT_EQ(kb.Entry(132).colour, 0u);
    EXPECT_EQ(kb.Entry(-1).colour, 0u);
    EXPECT_TRUE(kb.KeyBounds(132).isEmpty());
}

// Painting ------------------------------------------------------------------------------------

TEST_F(KeyPicture, FillUsesAlphas200150100FromInsideToTheOutline)
{
    CKBColorDlg &kb = create();
    // Only a view that draws colours shows the fill; the lighting view does.
    kb.SetViewState(CKBColorDlg::ViewLighting);
    kb.SetKeyColor(2, Red);  // key 2: (60,10)-(80,30)
    const QImage image = render();
    // Key 2 spans 60..80 by 10..30: its edge pixels get alpha 100, the ring one pixel in gets 150,
    // and 62..78 get the full 200; 59 and 81 stay black.
    const PixelCase cases[] = {
        {{70, 20}, 200, "middle"},       {{62, 12}, 200, "first fill pixel"},
        {{78, 28}, 200, "last fill pixel"}, {{61, 20}, 150, "inner ring, left"},
        {{79, 20}, 150, "inner ring, right"}, {{70, 11}, 150, "inner ring, top"},
        {{70, 29}, 150, "inner ring, bottom"}, {{60, 20}, 100, "outline, left"},
        {{80, 20}, 100, "outline, right (the key's right edge)"}, {{70, 10}, 100, "outline, top"},
        {{70, 30}, 100, "outline, bottom"}, {{81, 20}, 0, "outside"},
        {{59, 20}, 0, "outside"},
    };
    // A tolerance of one covers rounding when the alpha is blended.
    for (const PixelCase &c : cases)
        EXPECT_NEAR(redAt(image, c.at), c.red, 1) << c.where;
}

TEST_F(KeyPicture, FillAlphasComeFromTheOpacityByIntegerSteps)
{
    struct Case {
        int opacity;
        FillAlphas alphas;
    };
    // The cases fit three quarters and one half of the opacity rounded up: 255 gives 192 and 128,
    // 3 gives 3 and 2; 999 is clamped to 255's triple.
    const Case cases[] = {
        {200, {200, 150, 100}}, {255, {255, 192, 128}}, {100, {100, 75, 50}},
        {3, {3, 3, 2}},         {0, {0, 0, 0}},         {999, {255, 192, 128}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyFillAlphas(c.opacity), c.alphas) << c.opacity;
}

TEST_F(KeyPicture, PolygonKeyFillsItsPathOnly)
{
    CKBColorDlg &kb = create();
    kb.SetViewState(CKBColorDlg::ViewLighting);
    kb.SetKeyColor(3, Red);
    const QImage image = render();
    // (105,15) is inside key 3's triangle and filled; (125,35) is in the rectangle only and stays
    // black.
    EXPECT_NEAR(redAt(image, {105, 15}), 200, 1);
    EXPECT_EQ(redAt(image, {125, 35}), 0);
}

TEST_F(KeyPicture, EachViewStateDrawsItsOwnParts)
{
    CKBColorDlg &kb = create();
    kb.SetKeyMark(0, 1);
    kb.SetKeyColor(2, Red);
    // markLeft is key 0's left edge, markedInside its interior, colourFill the middle of key 2.
    const QPoint markLeft(10, 20), markedInside(20, 20), colourFill(70, 20);
    struct Case {
        int state;
        int markGreen, colourRed;
    };
    // Images draws neither marks nor colours, functions draws the green mark outline and the fill,
    // lighting draws only the fill.
    const Case cases[] = {
        {CKBColorDlg::ViewImages, 0, 0},
        {CKBColorDlg::ViewFunctions, 255, 200},
        {CKBColorDlg::ViewLighting, 0, 200},
    };
    for (const Case &c : cases) {
        kb.SetViewState(c.state);
        const QImage image = render();
        EXPECT_EQ(image.pixelColor(markLeft).green(), c.markGreen) << "state " << c.state;
        // A mark is an outline only, so the inside of key 0 stays black in every state.
        EXPECT_EQ(image.pixelColor(markedInside), QColor(Qt::black)) << "state " << c.state;
        EXPECT_NEAR(redAt(image, colourFill), c.colourRed, 1) << "state " << c.state;
    }
}

TEST_F(KeyPicture, KeysBeyondTheLayoutAreNeitherDrawnNorHit)
{
    CKBColorDlg &kb = create();
    kb.SetViewState(CKBColorDlg::ViewLighting);
    kb.SetKeyColor(2, Red);
    // Lowering KeyCount to 2 puts key 2 beyond the layout even though its entry still holds Red.
    KeyCount = 2;
    EXPECT_EQ(redAt(render(), {70, 20}), 0);
    EXPECT_EQ(kb.HitTest({70, 20}), -1);
    QTest::mouseClick(&kb, Qt::LeftButton, {}, QPoint(70, 20));
    // Clicking a key outside the layout posts nothing.
    EXPECT_TRUE(parent.take(Msg::KeyClicked).empty());
    // Raising KeyCount again brings the key back without setting its entry anew.
    KeyCount = 4;
    EXPECT_NEAR(redAt(render(), {70, 20}), 200, 1);
}

TEST_F(KeyPicture, WithoutKeyimgTheKeysAreStillDrawn)
{
    CKBColorDlg &kb = create();
    // No KeyImg.png was added to the skin, so there is no picture.
    EXPECT_FALSE(kb.HasPicture());
    kb.SetViewState(CKBColorDlg::ViewLighting);
    kb.SetKeyColor(0, Red);
    const QImage image = render();
    EXPECT_NEAR(redAt(image, {20, 20}), 200, 1);
    // (55,20) lies between keys and shows the black background.
    EXPECT_EQ(image.pixelColor(55, 20), QColor(Qt::black));
}

TEST_F(KeyPicture, PictureIsScaledOverTheWholeWindowAboveTheBackground)
{
    // A 14 by 5 image, far smaller than the window, so the checks below prove it is scaled up.
    skin.add("KeyImg.png", {14, 5}, QColor(0, 0, 255, 128));  // half transparent blue
    CKBColorDlg &kb = create();
    ASSERT_TRUE(kb.HasPicture());
    QImage main(300, 100, QImage::Format_ARGB32_Premultiplied);
    main.fill(Qt::black);
    QPainter(&main).fillRect(QRect(100, 0, 140, 50), QColor(0, 255, 0));
    // A crop of zero width is not kept, so no green background appears.
    kb.SetBackground(main, QRect(QPoint(0, 0), QSize(0, 50)));  // empty crop: not kept
    EXPECT_EQ(render().pixelColor(55, 20).green(), 0);
    kb.SetBackground(main, QRect(100, 0, 140, 50));
    const QImage image = render();
    // Corners and middle all show green 255 halved by the blue layer to about 127, plus blue about
    // 128, so the picture covers the whole 140 by 50 window.
    for (QPoint at : {QPoint(0, 0), QPoint(55, 20), QPoint(139, 49)}) {
        const QColor pixel = image.pixelColor(at);
        EXPECT_NEAR(pixel.green(), 127, 2) << at.x();
        EXPECT_NEAR(pixel.blue(), 128, 2) << at.x();
    }
}

// Mouse ---------------------------------------------------------------------------------------

namespace {
// Counts the events of one type that reach the object it filters.
class EventCounter : public QObject {
public:
    // The count is held by reference, so the int must outlive the filter.
    EventCounter(QEvent::Type type, int &count) : m_type(type), m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == m_type ? 1 : 0;
        // Returning false lets every event go on to its target; the filter only counts.
        return false;
    }

private:
    QEvent::Type m_type;
    int &m_count;
};
}  // namespace

TEST_F(KeyPicture, ReleaseOverAKeyPostsKeyClickedToTheParent)
{
    CKBColorDlg &kb = create();
    struct Case {
        QPoint at;
        Qt::MouseButton button;
        int posted;  // key index, or -1 for no message
    };
    // (55,20) is background, (125,35) is outside key 3's triangle, and a right button never posts.
    const Case cases[] = {
        {{20, 20}, Qt::LeftButton, 0},  {{30, 20}, Qt::LeftButton, 1},  {{105, 15}, Qt::LeftButton, 3},
        {{55, 20}, Qt::LeftButton, -1}, {{125, 35}, Qt::LeftButton, -1}, {{70, 20}, Qt::RightButton, -1},
    };
    for (const Case &c : cases) {
        parent.messages.clear();
        QTest::mouseClick(&kb, c.button, {}, c.at);
        const auto posted = parent.take(Msg::KeyClicked);
        if (c.posted < 0) {
            EXPECT_TRUE(posted.empty()) << c.at.x() << "," << c.at.y();
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.at.x() << "," << c.at.y();
        // wParam carries the key index and lParam stays zero; the click also makes that key
        // current.
        EXPECT_EQ(posted[0].wParam, uintptr_t(c.posted));
        EXPECT_EQ(posted[0].lParam, 0);
        EXPECT_EQ(kb.CurrentKey(), c.posted);
    }
}

// A press in the picture stays there: the window behind would start moving on it. Only a press
// and a release on the same key make a click.
TEST_F(KeyPicture, PressesStayInThePictureAndAClickNeedsOneKey)
{
    CKBColorDlg &kb = create();
    int pressesOnParent = 0;
    // Counts presses that reach the parent; none may, since the picture keeps them.
    EventCounter counter(QEvent::MouseButtonPress, pressesOnParent);
    parent.installEventFilter(&counter);
    const struct {
        const char *what;
        QPoint press, release;
        int posted;
    } cases[] = {
        {"one key", {20, 20}, {22, 21}, 0},
        {"from one key to another", {20, 20}, {30, 20}, -1},
        {"from the background onto a key", {55, 20}, {20, 20}, -1},
        {"from a key onto the background", {20, 20}, {55, 20}, -1},
        {"the background only", {55, 20}, {55, 20}, -1},
    };
    for (const auto &c : cases) {
        parent.messages.clear();
        QTest::mousePress(&kb, Qt::LeftButton, {}, c.press);
        QTest::mouseRelease(&kb, Qt::LeftButton, {}, c.release);
        const auto posted = parent.take(Msg::KeyClicked);
        // (22,21) is still inside key 0, so that release completes a click.
        EXPECT_EQ(posted.size(), c.posted < 0 ? 0u : 1u) << c.what;
        if (!posted.empty())
            EXPECT_EQ(posted[0].wParam, uintptr_t(c.posted)) << c.what;
    }
    EXPECT_EQ(pressesOnParent, 0);
}

TEST_F(KeyPicture, HoverFollowsTheMouseAndIsClearedOnLeaving)
{
    CKBColorDlg &kb = create();
    kb.SetViewState(CKBColorDlg::ViewFunctions);
    MoveMouse(kb, {70, 20});
    EXPECT_EQ(kb.HoverKey(), 2);
    // (60,20) is key 2's left edge, outlined in blue while hovered in the function view.
    EXPECT_EQ(render().pixelColor(60, 20), QColor(0, 0, 255));
    MoveMouse(kb, {55, 20});
    EXPECT_EQ(kb.HoverKey(), -1);
    MoveMouse(kb, {20, 20});
    EXPECT_EQ(kb.HoverKey(), 0);
    LeaveWidget(kb);
    EXPECT_EQ(kb.HoverKey(), -1);
    // After leaving, key 0's edge at (10,20) is black again, so the outline was repainted away.
    EXPECT_EQ(render().pixelColor(10, 20), QColor(Qt::black));
}

TEST_F(KeyPicture, HoverOutlineInBothViewsButNeverOnTheUnsetKeyOfTheFunctionView)
{
    CKBColorDlg &kb = create();
    // KeyUnSet counts from 1, so 3 means key index 2.
    g_AppOptions.KeyUnSet = 3;  // 1-based: key index 2
    kb.SetViewState(CKBColorDlg::ViewFunctions);
    MoveMouse(kb, {70, 20});
    EXPECT_EQ(kb.HoverKey(), 2);
    // The unset key gets no hover outline in the function view.
    EXPECT_EQ(render().pixelColor(60, 20), QColor(Qt::black));
    QTest::mouseClick(&kb, Qt::LeftButton, {}, QPoint(70, 20));
    const auto posted = parent.take(Msg::KeyClicked);
    ASSERT_EQ(posted.size(), 1u);  // the unset key is still reported
    EXPECT_EQ(posted[0].wParam, 2u);

    MoveMouse(kb, {20, 20});
    EXPECT_EQ(render().pixelColor(10, 20), QColor(0, 0, 255));
    kb.SetViewState(CKBColorDlg::ViewLighting);  // the lighting view outlines the key to paint
    EXPECT_EQ(render().pixelColor(10, 20), QColor(0, 0, 255));
    MoveMouse(kb, {70, 20});
    EXPECT_EQ(render().pixelColor(60, 20), QColor(0, 0, 255));
    // The images view draws no hover outline at all.
    kb.SetViewState(CKBColorDlg::ViewImages);
    EXPECT_EQ(render().pixelColor(60, 20), QColor(Qt::black));
}

namespace {
// Records the area of every paint, to show what a change repaints.
class PaintRecordingPicture : public CKBColorDlg {
public:
    using CKBColorDlg::CKBColorDlg;
    // Union of every painted region since the test last reset it.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        // The region is recorded before the normal painting runs, so nothing is lost if painting
        // changes state.
        CKBColorDlg::paintEvent(event);
    }
};
}  // namespace

TEST_F(KeyPicture, AChangeRepaintsOnlyTheKeysItTouches)
{
    // Real paint events need a shown, exposed window; render() alone would not go through the
    // event loop.
    parent.show();
    PaintRecordingPicture kb(&parent);
    kb.setGeometry(0, 0, 140, 50);
    for (int i = 0; i < 3; ++i)
        kb.SetEntry(i, EntryOver(Rects[i]));
    kb.SetViewState(CKBColorDlg::ViewFunctions);
    kb.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Flushes the first full paints so they do not count as part of a change.
    QCoreApplication::processEvents();

    // Resets the record, runs the change, then waits so the queued update is painted before the
    // region is read.
    const auto paintedAfter = [&kb](auto change) {
        kb.painted = QRegion();
        change();
        QTest::qWait(30);
        return kb.painted;
    };
    const QRegion hover = paintedAfter([&] { MoveMouse(kb, {70, 20}); });
    EXPECT_FALSE(hover.isEmpty());
    // Hovering key 2 repaints nothing outside key 2's bounds.
    EXPECT_TRUE(hover.subtracted(kb.KeyBounds(2)).isEmpty());
    const QRegion moved = paintedAfter([&] { MoveMouse(kb, {20, 20}); });
    // Moving from key 2 to key 0 repaints both the old and new key and nothing else.
    EXPECT_TRUE(moved.subtracted(QRegion(kb.KeyBounds(2)).united(kb.KeyBounds(0))).isEmpty());
    EXPECT_TRUE(moved.intersects(kb.KeyBounds(2)));
    EXPECT_TRUE(moved.intersects(kb.KeyBounds(0)));
    const QRegion coloured = paintedAfter([&] { kb.SetKeyColor(1, Red); });
    EXPECT_TRUE(coloured.subtracted(kb.KeyBounds(1)).isEmpty());
    EXPECT_TRUE(paintedAfter([&] { MoveMouse(kb, {22, 22}); }).isEmpty());  // same key: no repaint
}

TEST_F(KeyPicture, EnterEscapeSpaceAndF1StopAtThePicture)
{
    CKBColorDlg &kb = create();
    TypeKeptKeysThenA(kb);
    // The parent must see only the A key; Enter, Escape, Space and F1 stay in the picture.
    EXPECT_EQ(parent.keys, OnlyAPassedOn);
}

// The layout and the profile ------------------------------------------------------------------

TEST_F(KeyPicture, LoadLayoutTakesTheKeysOfTheLoadedLayout)
{
    // A three-key layout: the keypad Enter, right Ctrl and a macro at matrix 9.
    KeyCount = 3;
    const KeyFunc keys[3] = {
        {FunidKey, 0, 0, 20, 20, 130, 0, 0, 13, 0, 0, 0},  // Enter at matrix 130: the keypad Enter
        {FunidKey, 20, 0, 40, 20, 7, 0, 0x10, 0, 0, 0, 0},  // right Ctrl
        {0x05000000, 40, 0, 60, 20, 9, 77, 0, 0, 0, 0, 0},  // a macro
    };
    for (int i = 0; i < 3; ++i)
        g_defKEY[i].normal = keys[i];
    // ClrKeyDn becomes the mark colour, as the green pixel checked at the end shows.
    g_AppOptions.ClrKeyDn = Green;
    g_AppOptions.ClrKeyOv = Blue;
    // 9 matches the macro's matrix index, so key 2 should become the polygon key.
    g_AppOptions.UnRectKeyIndex = 9;
    g_AppOptions.UnRectPointCount = 4;
    g_AppOptions.UnRectPoints = {{{40, 0}, {60, 0}, {40, 20}, {40, 0}}};
    CKBColorDlg &kb = create();
    // Index 5 is beyond the three-key layout, so LoadLayout must clear it.
    kb.SetEntry(5, KeyColorEntry{Red, 200, 1, 0, 0, 0, 0, 9, 9});  // not a layout key: cleared
    kb.LoadLayout();

    // Loading switches to the lighting view.
    EXPECT_EQ(kb.ViewState(), CKBColorDlg::ViewLighting);
    const uint32_t codes[3] = {253, 0xA3, 0};
    for (int i = 0; i < 3; ++i) {
        // Every layout key gets opacity 200 and the bounds of its layout entry.
        EXPECT_EQ(kb.Entry(i).opacity, 200u) << i;
        EXPECT_EQ(kb.Entry(i).left, keys[i].left) << i;
        EXPECT_EQ(kb.Entry(i).bottom, keys[i].bottom) << i;
        EXPECT_EQ(kb.Entry(i).keyCode, codes[i]) << i;
    }
    EXPECT_EQ(kb.Entry(5).colour, 0u);
    EXPECT_EQ(kb.Entry(5).right, 0);
    EXPECT_EQ(kb.PolygonKey(), 2);
    // The triangle (40,0),(60,0),(40,20) holds points with x+y up to 60 in its frame; (58,18) sums
    // to 76 and is outside, (42,2) sums to 4 and is inside.
    EXPECT_EQ(kb.HitTest({58, 18}), -1);  // outside the triangle, inside the rectangle
    EXPECT_EQ(kb.HitTest({42, 2}), 2);
    kb.SetViewState(CKBColorDlg::ViewFunctions);
    kb.SetKeyMark(0, 1);
    EXPECT_EQ(render().pixelColor(0, 10), QColor(0, 255, 0));
}

TEST_F(KeyPicture, LoadLayoutWithoutAMatchingKeyHasNoPolygon)
{
    // Key 0 carries matrix 1 and UnRectKeyIndex is 50, so no key matches the polygon.
    g_defKEY[0].normal.matrixIndex = 1;
    g_AppOptions.UnRectKeyIndex = 50;
    g_AppOptions.UnRectPointCount = 4;
    g_AppOptions.UnRectPoints = {{{40, 0}, {60, 0}, {40, 20}, {40, 0}}};
    CKBColorDlg &kb = create();
    kb.LoadLayout();
    EXPECT_EQ(kb.PolygonKey(), -1);
}

namespace {
// Sets up a four-key layout and a profile in custom lighting mode with colours at matrix 5 and
// 131.
class ProfileColours : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyCount = 4;
        const int matrix[4] = {5, 200, -1, 131};  // keys 1 and 2 lie outside the key table
        for (int i = 0; i < 4; ++i)
            g_defKEY[i].normal.matrixIndex = matrix[i];
        profile = NewProfileRecord(QStringLiteral("p"));
        profile.lightingMode = CustomLightingMode;
        // Group 1 is current, so its values rather than group 0's are expected.
        profile.nCurGameGroup = 1;
        profile.groupKeyColours[0][5] = 0x10;
        profile.groupKeyColours[1][5] = 0x11;
        profile.groupKeyColours[1][131] = 0x31;
    }
    KeyTablesGuard tables;
    ProfileRecord profile{};
};
}  // namespace

TEST_F(ProfileColours, CustomModeShowsTheCurrentGroupByMatrixIndex)
{
    // Key 0 (matrix 5) shows group 1's 0x11 and key 3 (matrix 131) shows 0x31; keys 1 and 2 lie
    // outside the table and stay 0.
    KeyColors expected{};
    expected[0] = 0x11;
    expected[3] = 0x31;
    EXPECT_EQ(ProfileKeyColors(profile, KeyCount), expected);
    // With a key count of 3, key 3 is not read at all.
    expected[3] = 0;
    EXPECT_EQ(ProfileKeyColors(profile, 3), expected);

    profile.nCurGameGroup = 9;  // outside 0..4: group 0
    KeyColors group0{};
    group0[0] = 0x10;
    EXPECT_EQ(ProfileKeyColors(profile, KeyCount), group0);

    // A mode other than custom lighting shows no colours.
    profile.lightingMode = 3;
    EXPECT_EQ(ProfileKeyColors(profile, KeyCount), KeyColors{});
}

TEST_F(ProfileColours, StoringWritesTheLayoutKeysOfOneGroupOnly)
{
    const ProfileRecord before = profile;
    KeyColors colors{};
    colors.fill(0xAB);
    // -1, 5 and 99 are outside groups 0..4, so the profile stays byte for byte unchanged.
    for (int badGroup : {-1, 5, 99}) {
        StoreKeyColors(profile, badGroup, colors, KeyCount);
        EXPECT_EQ(std::memcmp(&profile, &before, sizeof profile), 0) << badGroup;
    }
    // Only keys 0 and 3 have matrix indices in the table, so only slots 5 and 131 of group 2 are
    // written.
    StoreKeyColors(profile, 2, colors, KeyCount);
    for (int m = 0; m < MaxKeys; ++m)
        EXPECT_EQ(profile.groupKeyColours[2][m], (m == 5 || m == 131) ? 0xABu : 0u) << m;
    // Other groups keep their values.
    EXPECT_EQ(profile.groupKeyColours[1][5], 0x11u);
}

TEST_F(KeyPicture, RefreshFromAProfileMarksChangedKeysAndShowsItsColours)
{
    // Default keys get codes 0x41.. and matrix index equal to their key index.
    for (int i = 0; i < 4; ++i) {
        g_defKEY[i].normal.funid = FunidKey;
        g_defKEY[i].normal.keyCode = uint8_t(0x41 + i);
        g_defKEY[i].normal.matrixIndex = i;
    }
    ProfileRecord profile = NewProfileRecord(QStringLiteral("p"));
    // Key 1 now differs from its default, so it should be marked.
    profile.keys[1].normal.keyCode = 0x5A;
    profile.lightingMode = CustomLightingMode;
    profile.nCurGameGroup = 0;
    profile.groupKeyColours[0][2] = Red;
    CKBColorDlg &kb = create();
    kb.SetViewState(CKBColorDlg::ViewFunctions);
    MoveMouse(kb, {20, 20});
    ASSERT_EQ(kb.HoverKey(), 0);

    // Refreshing drops the hover, marks changed keys and loads colours by matrix index, putting
    // Red at key 2.
    kb.RefreshFromProfile(&profile);
    EXPECT_EQ(kb.HoverKey(), -1);
    EXPECT_EQ(kb.Entry(0).mark, 0u);
    EXPECT_EQ(kb.Entry(1).mark, 1u);
    EXPECT_EQ(kb.Entry(2).colour, Red);
    // A null profile clears every mark and every colour.
    kb.RefreshFromProfile(nullptr);
    EXPECT_EQ(kb.Entry(1).mark, 0u);
    EXPECT_EQ(kb.Colors(), KeyColors{});
}
