/*
 * Drives CPngBtn through CreatePngButton and CreatePngButtonFromImages against a throw-away skin
 * folder whose images are each one solid colour, so reading one pixel tells which state image is
 * painted. The fixture writes red normal, green hover and blue down images of 40 by 20 and shows a
 * parent widget. create() places the shared button at (10,30) in either style. Tests then send
 * mouse moves, leave events and setDown, latch, toggle and select calls, and check geometry,
 * painted colour and the text colour taken from g_AppOptions. Tests that change g_AppOptions reset
 * it to defaults at their end.
 */
#include "controls/CPngBtn.h"
#include "controls/CreatePngButton.h"

#include "ControlsTestSupport.h"
#include "config/AppOptions.h"
#include "controls/SkinImage.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Red, Green and Blue belong to the three fixture images; Grey marks images that single tests add,
// so they can be told apart from those three.
const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Grey(60, 60, 60);

class PngButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All three fixture images are 40 by 20, so a button made from them is expected to take
        // that size.
        skin.add("b_nr.png", {40, 20}, Red);
        skin.add("b_ov.png", {40, 20}, Green);
        skin.add("b_dn.png", {40, 20}, Blue);
        // The parent is shown before any button exists, so the missing-image test can show that a
        // refused button stays hidden even under a visible parent.
        parent.resize(200, 100);
        parent.show();
    }
    // A fatal assertion inside a void helper only returns from the helper: a failed creation is
    // reported, but the calling test carries on.
    void create(bool factoryStyle, const QString &text = {})
    {
        PngButtonSetup setup;
        setup.factoryStyle = factoryStyle;
        setup.text = text;
        ASSERT_TRUE(CreatePngButton(button, &parent, "b_nr.png", "b_ov.png", "b_dn.png", setup, 10, 30));
    }
    // (1,1) lies inside every 40 by 20 image, so its colour names the state image currently
    // painted.
    QColor shown() { return PixelOf(button, 1, 1); }

    TestSkinFolder skin;
    QWidget parent;
    CPngBtn button;
};
}  // namespace

// Plain style with no text: the position comes from the x and y arguments, the size from b_nr.png,
// and the normal image is painted first.
TEST_F(PngButton, FactoryPlacesAndSizesFromTheNormalImage)
{
    create(false);
    EXPECT_TRUE(button.IsCreated());
    EXPECT_EQ(button.parentWidget(), &parent);
    EXPECT_EQ(button.geometry(), QRect(10, 30, 40, 20));
    EXPECT_EQ(shown(), Red);
}

// A hover file that does not exist, one that is not an image and an empty name must each leave the
// button uncreated, without a parent and hidden; one bad image of the three is enough to refuse.
TEST_F(PngButton, MissingOrBrokenImageCreatesNoButton)
{
    CPngBtn missing, broken, unnamed;
    skin.addBroken("bad_ov.png");
    EXPECT_FALSE(CreatePngButton(missing, &parent, "b_nr.png", "gone_ov.png", "b_dn.png", {}, 0, 0));
    EXPECT_FALSE(CreatePngButton(broken, &parent, "b_nr.png", "bad_ov.png", "b_dn.png", {}, 0, 0));
    EXPECT_FALSE(CreatePngButton(unnamed, &parent, "b_nr.png", "", "b_dn.png", {}, 0, 0));
    for (CPngBtn *b : {&missing, &broken, &unnamed}) {
        EXPECT_FALSE(b->IsCreated());
        EXPECT_EQ(b->parentWidget(), nullptr);
        EXPECT_FALSE(b->isVisible());
    }
}

// Each state shows the picture of the file whose name matches in another case: one colour per
// file tells them apart.
TEST_F(PngButton, NamesAreMatchedWithoutRegardToCase)
{
    // Only this file is grey, so a grey hover pixel for the lower-case name 'mixed_ov.png' proves
    // the mixed-case file was found.
    skin.add("Mixed_OV.Png", {40, 20}, Grey);
    const struct {
        const char *normal, *hover, *down;
        QColor hoverColor;
    } cases[] = {
        {"B_NR.png", "b_Ov.PNG", "b_dn.png", Green},
        {"b_nr.png", "mixed_ov.png", "B_DN.PNG", Grey},  // the file's own name is mixed case
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hover);
        CPngBtn matched;
        // The default setup is expected to show blue on setDown below, as the plain style does;
        // factory style would keep green while held.
        ASSERT_TRUE(CreatePngButton(matched, &parent, c.normal, c.hover, c.down, PngButtonSetup{}, 0, 0));
        EXPECT_EQ(matched.geometry(), QRect(0, 0, 40, 20));
        EXPECT_EQ(PixelOf(matched, 1, 1), Red);
        MoveMouse(matched, QPoint(5, 5));
        // The hover pixel check only means something once the button has taken the hover state.
        ASSERT_TRUE(matched.IsHover());
        EXPECT_EQ(PixelOf(matched, 1, 1), c.hoverColor);
        matched.setDown(true);
        EXPECT_EQ(PixelOf(matched, 1, 1), Blue);
    }
}

// Factory style: held keeps the hover image, only SetLatched shows down, and disabled shows the
// faded normal image with the normal text colour.
TEST_F(PngButton, FactoryStyleShowsHoverWhileHeldAndDownOnlyWhenLatched)
{
    create(true);
    MoveMouse(button, QPoint(5, 5));
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(shown(), Green);
    button.setDown(true);
    EXPECT_EQ(shown(), Green);
    button.setDown(false);
    button.SetLatched(true);
    EXPECT_EQ(shown(), Blue);
    // Disabled while still latched: the expected picture is the faded normal image, not the down
    // one.
    button.setEnabled(false);
    // The disabled image is the normal one, faded into what the button sits on.
    const QColor faded = shown();
    EXPECT_NE(faded, Red) << faded.name().toStdString();
    // Red blended with any grey background keeps red above green and green equal to blue, so these
    // checks hold without fixing the blend amount.
    EXPECT_GT(faded.red(), faded.green()) << faded.name().toStdString();
    EXPECT_EQ(faded.green(), faded.blue()) << faded.name().toStdString();
    // The text colour is expected to be the normal one even though the pointer was last over the
    // button.
    EXPECT_EQ(button.CurrentTextColor(), ColorFromRef(Options().Btn_txt_clr_nr));
}

// Plain style: pressed shows down; released with the pointer still over it shows hover; a leave
// event returns to normal.
TEST_F(PngButton, PlainStyleShowsDownWhilePressedAndHoverAfterwards)
{
    create(false);
    MoveMouse(button, QPoint(5, 5));
    button.setDown(true);
    EXPECT_EQ(shown(), Blue);
    button.setDown(false);
    EXPECT_EQ(shown(), Green);
    LeaveWidget(button);
    EXPECT_FALSE(button.IsHover());
    EXPECT_EQ(shown(), Red);
}

// The current one of a set of buttons (a selected button with a picture for it) keeps that
// picture under the pointer and while held, in either style, so it never looks like the others.
TEST_F(PngButton, TheSelectedLookStaysUnderThePointerAndWhileHeld)
{
    const QColor Yellow(255, 255, 0);
    QImage selectedLook(40, 20, QImage::Format_ARGB32);
    selectedLook.fill(Yellow);
    // Both styles are checked because they differ on which picture shows while held.
    for (const bool factoryStyle : {false, true}) {
        CPngBtn other;
        PngButtonSetup setup;
        setup.factoryStyle = factoryStyle;
        ASSERT_TRUE(CreatePngButton(other, &parent, "b_nr.png", "b_ov.png", "b_dn.png", setup, 10, 30));
        other.SetSelectedImage(selectedLook);
        other.SetSelected(true);
        EXPECT_EQ(PixelOf(other, 1, 1), Yellow) << factoryStyle;
        MoveMouse(other, QPoint(5, 5));
        EXPECT_EQ(PixelOf(other, 1, 1), Yellow) << factoryStyle;
        other.setDown(true);
        EXPECT_EQ(PixelOf(other, 1, 1), Yellow) << factoryStyle;
        other.setDown(false);
        // Not selected, it answers the pointer with its hover picture again.
        other.SetSelected(false);
        EXPECT_EQ(PixelOf(other, 1, 1), Green) << factoryStyle;
    }
}

// With toggle on, each full click flips the latch and still emits clicked, so two clicks give
// latched, then unlatched and a count of 2.
TEST_F(PngButton, ToggleFlipsOnEveryPressAndStillClicks)
{
    create(true);
    button.SetToggle(true);
    // The spy must exist before the clicks to count them.
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.IsLatched());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.IsLatched());
    EXPECT_EQ(clicks.count(), 2);
    // Unlatched and no longer hovered, the button must be back to its normal image.
    LeaveWidget(button);
    EXPECT_EQ(shown(), Red);
}

TEST_F(PngButton, TextColourFollowsTheStateFromTheOptions)
{
    // Each state gets a distinct value, so each expected QColor can be traced: 0x00112233 gives
    // red 0x33, green 0x22, blue 0x11.
    g_AppOptions.Btn_txt_clr_nr = 0x00112233;  // 0x00BBGGRR
    g_AppOptions.Btn_txt_clr_ov = 0x00445566;
    g_AppOptions.Btn_txt_clr_dn = 0x00778899;
    create(false, "Go");
    EXPECT_EQ(button.CurrentTextColor(), QColor(0x33, 0x22, 0x11));
    MoveMouse(button, QPoint(5, 5));
    EXPECT_EQ(button.CurrentTextColor(), QColor(0x66, 0x55, 0x44));
    button.setDown(true);
    EXPECT_EQ(button.CurrentTextColor(), QColor(0x99, 0x88, 0x77));
    // g_AppOptions is global and would leak into later tests; failed EXPECTs do not stop the test,
    // so this reset still runs.
    g_AppOptions = AppOptions();
}

// On a 200-wide grey (lightness about 60) button with white normal text, the first column holding
// a pixel of lightness above 150 is where the text begins.
TEST_F(PngButton, TextOffsetZeroCentresAndAPositiveOffsetStartsThere)
{
    skin.add("wide.png", {200, 30}, Grey);
    g_AppOptions.Btn_txt_clr_nr = 0x00FFFFFF;
    // Each call builds its own button, scans columns left to right and each column top to bottom,
    // and returns the first bright x, or -1 if none.
    auto firstTextColumn = [this](int offset) {
        CPngBtn b;
        PngButtonSetup setup;
        EXPECT_TRUE(CreatePngButton(b, &parent, "wide.png", "wide.png", "wide.png", setup, 0, 0));
        b.SetText("IIII", offset);
        const QImage image = b.grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).lightness() > 150)
                    return x;
        return -1;
    };
    const int centred = firstTextColumn(0);
    const int offset10 = firstTextColumn(10);
    // Centred four-letter text starts well right of the left edge; offset 10 must start at 10,
    // with up to 3 pixels allowed for the glyph's own left margin.
    EXPECT_GT(centred, 70);
    EXPECT_GE(offset10, 10);
    EXPECT_LE(offset10, 13);
    g_AppOptions = AppOptions();
}

// The image is fully transparent, so only the background shows. The picture is black except for a
// yellow 10 by 10 square at (20,40), so yellow at (1,1) proves the background was cut at
// backgroundPoint and not at the button's own (0,0).
TEST_F(PngButton, BackgroundIsCutFromTheParentPictureAtThePoint)
{
    skin.add("hole.png", {10, 10}, QColor(0, 0, 0, 0));
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    for (int y = 40; y < 50; ++y)
        for (int x = 20; x < 30; ++x)
            picture.setPixelColor(x, y, Qt::yellow);
    PngButtonSetup setup;
    setup.parentBackground = &picture;
    setup.backgroundPoint = QPoint(20, 40);
    ASSERT_TRUE(CreatePngButton(button, &parent, "hole.png", "hole.png", "hole.png", setup, 0, 0));
    EXPECT_EQ(shown(), QColor(Qt::yellow));
}

// One sheet serves all three states. Its blue block matches the rectangle exactly, so the button
// takes that rectangle as geometry and shows blue; buttons from loaded images are expected to be
// factory style with an empty setup.
TEST_F(PngButton, LoadedImagesAreCutFromTheGivenRectangle)
{
    QImage sheet(100, 50, QImage::Format_ARGB32);
    sheet.fill(Red);
    for (int y = 10; y < 30; ++y)
        for (int x = 50; x < 80; ++x)
            sheet.setPixelColor(x, y, Blue);
    const QRect where(50, 10, 30, 20);
    ASSERT_TRUE(CreatePngButtonFromImages(button, &parent, sheet, sheet, sheet, &where, {}));
    EXPECT_TRUE(button.IsFactoryStyle());
    EXPECT_EQ(button.geometry(), where);
    EXPECT_EQ(shown(), Blue);
}

// (90,40) with size 30 by 20 reaches (120,60), past the 100 by 50 sheet, so creation must fail and
// the button stay uncreated.
TEST_F(PngButton, ARectangleOutsideTheLoadedImagesCreatesNoButton)
{
    QImage sheet(100, 50, QImage::Format_ARGB32);
    sheet.fill(Red);
    const QRect outside(90, 40, 30, 20);
    EXPECT_FALSE(CreatePngButtonFromImages(button, &parent, sheet, sheet, sheet, &outside, {}));
    EXPECT_FALSE(button.IsCreated());
}
