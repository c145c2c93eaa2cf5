/*
 * Tests of the colour swatch button: how it draws its colour, ring and state-dependent frame, the
 * green look of a new button, what a left click inside posts to its parent, and which keys it
 * keeps. The fixture sets a fixed size and index, and render() draws the button alone into an
 * image, so pixel checks do not depend on a window.
 */
#include "ui/lighting/CColorBtnDlg.h"

#include "base/Messages.h"
#include "controls/ControlsTestSupport.h"
#include "support/KeptKeys.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class ColourButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 20 by 20 size is what the pixel cases and the 14 × 14 count below assume.
        button.setGeometry(15, 152, 20, 20);
        // This index is what a click posts back as lParam.
        button.SetIndex(272);
    }
    QImage render() const
    {
        // A white fill makes any pixel the button leaves unpainted show as white rather than as
        // its colour.
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        button.Render(painter);
        return image;
    }

    MessageSink parent;
    CColorBtnDlg button{&parent};
};

const QColor Ring(0x12, 0x12, 0x12);
}  // namespace

TEST_F(ColourButton, ShowsA14By14SquareInADarkRingAndAOnePixelFrame)
{
    const QColor paint(0x20, 0x40, 0x60), frame(0x96, 0x96, 0x96), selectedFrame(0xBD, 0x13, 0x15);
    // With 0x00BBGGRR, 0x604020 reads as red 0x20, green 0x40 and blue 0x60, which is paint above.
    button.SetColor(0x604020);  // 0x00BBGGRR
    button.SetFrameColor(0x969696);
    button.SetSelectedFrameColor(0x1513BD);
    struct Case {
        QPoint at;
        bool frameOfState;  // the frame colour of the state, else the expected colour below
        QColor expected;
    };
    // Rows and columns 0 and 19 are the frame, 1 to 2 and 17 to 18 the ring, and 3 to 16 the
    // paint: 14 pixels across.
    const Case cases[] = {
        {{0, 0}, true, {}},    {{19, 19}, true, {}},  {{10, 0}, true, {}},   {{0, 10}, true, {}},
        {{19, 10}, true, {}},  {{10, 19}, true, {}},  {{1, 1}, false, Ring}, {{2, 10}, false, Ring},
        {{17, 10}, false, Ring}, {{18, 18}, false, Ring}, {{10, 2}, false, Ring}, {{3, 3}, false, paint},
        {{16, 16}, false, paint}, {{3, 16}, false, paint}, {{10, 10}, false, paint},
    };
    for (bool selected : {false, true}) {
        button.SetSelected(selected);
        const QImage image = render();
        for (const Case &c : cases)
            EXPECT_EQ(image.pixelColor(c.at), c.frameOfState ? (selected ? selectedFrame : frame) : c.expected)
                << "selected " << selected << " at " << c.at.x() << "," << c.at.y();
        // Counting the paint pixels shows the square is exactly 196 pixels, so none reaches the
        // ring or frame.
        int square = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                square += image.pixelColor(x, y) == paint;
        EXPECT_EQ(square, 14 * 14);
    }
}

TEST_F(ColourButton, ANewButtonIsGreenInAGreenFrame)
{
    CColorBtnDlg fresh;
    fresh.resize(20, 20);
    const QImage image = fresh.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(1, 1), Ring);
    fresh.SetSelected(true);
    EXPECT_EQ(fresh.grab().toImage().pixelColor(0, 0), QColor(0x96, 0x96, 0x96));
}

TEST_F(ColourButton, ReleaseInsideReportsWhetherItWasUnselected)
{
    for (bool selected : {false, true}) {
        button.SetSelected(selected);
        const QImage before = render();
        parent.messages.clear();
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
        const auto posted = parent.take(Msg::SwatchClicked);
        ASSERT_EQ(posted.size(), 1u);
        // wParam is 1 when the button was unselected before the click, 0 when it was selected.
        EXPECT_EQ(posted[0].wParam, selected ? 0u : 1u);
        EXPECT_EQ(posted[0].lParam, 272);
        EXPECT_EQ(button.IsSelected(), selected);  // the click leaves the look alone
        EXPECT_EQ(render(), before);
    }
}

TEST_F(ColourButton, OtherButtonsAndReleasesOutsidePostNothing)
{
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // x 25 lies past the button's 20-pixel width, so this release is outside it.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(25, 10));
    EXPECT_TRUE(parent.take(Msg::SwatchClicked).empty());
}

TEST_F(ColourButton, EnterEscapeSpaceAndF1StopAtTheButton)
{
    TypeKeptKeysThenA(button);
    EXPECT_EQ(parent.keys, OnlyAPassedOn);
}
