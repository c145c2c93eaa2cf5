/*
 * Tests the picture slider bar and its thumb: the fixture puts a plain 180x18 track picture in a
 * test skin folder, makes a red 10x18 thumb and shows a 300x200 panel that records the messages
 * posted to it. make() builds the bar through CreateSliderBar with id 148 and then gives its thumb
 * the standard scale positions, so clicks are turned into steps by nearest position. Tests click
 * with QTest, then read SliderChosen messages from the panel with take(), and warnings land in
 * prompts.
 */
#include "controls/CPngSliderBar.h"
#include "controls/SliderMath.h"

#include "ControlsTestSupport.h"
#include "base/Messages.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
class SliderBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One plain colour for the whole track, so the tick test below can treat any differing
        // bottom-row pixel as a tick.
        skin.add("dpi_bar.png", {180, 18}, QColor(30, 30, 30));
        thumb = QImage(10, 18, QImage::Format_ARGB32);
        thumb.fill(Qt::red);
        background = QImage(300, 200, QImage::Format_ARGB32);
        background.fill(Qt::darkGray);
        panel.resize(300, 200);
        panel.show();
    }
    bool make(int steps)
    {
        // The id 148 comes back as lParam of every SliderChosen the bar posts.
        if (!CreateSliderBar(bar, &panel, background, thumb, steps, 148, nullptr, QRect(15, 145, 180, 18),
                             QRect(15, 145, 180, 18)))
            return false;
        // For 4 steps these are 9, 63, 117 and 171 in the bar's own coordinates.
        bar.Thumb().SetScalePos(SliderMath::StandardScalePositions(steps));
        return true;
    }

    TestSkinFolder skin;
    RecordingPrompt prompts;
    QImage thumb, background;
    MessageSink panel;
    // Members are destroyed in reverse order, so the bar leaves the panel before the panel would
    // delete its children; the bar is not on the heap and must not be deleted by its parent.
    CPngSliderBar bar;
};
}  // namespace

TEST_F(SliderBar, FactoryComposesTheBarAndStartsAtStepOne)
{
    ASSERT_TRUE(make(4));
    EXPECT_EQ(bar.geometry(), QRect(15, 145, 180, 18));
    EXPECT_EQ(bar.BarImage().size(), QSize(180, 18));
    EXPECT_EQ(bar.Thumb().Pos(), 1);
    EXPECT_EQ(bar.Thumb().Min(), 1);
    EXPECT_EQ(bar.Thumb().Max(), 4);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SliderBar, MissingTrackOrThumbImageCreatesNothing)
{
    // A null thumb picture makes creation fail before the bar is given a parent.
    CPngSliderBar other;
    EXPECT_FALSE(CreateSliderBar(other, &panel, background, QImage(), 4, 1, nullptr, QRect(0, 0, 180, 18),
                                 QRect(0, 0, 180, 18)));
    EXPECT_EQ(other.parentWidget(), nullptr);
    // With this empty folder in place of the fixture's, the track picture is missing and creation
    // fails as well.
    TestSkinFolder empty;
    EXPECT_FALSE(CreateSliderBar(other, &panel, background, thumb, 4, 1, nullptr, QRect(0, 0, 180, 18),
                                 QRect(0, 0, 180, 18)));
}

TEST_F(SliderBar, ClickOnTheBarPicksTheNearestPositionAndPostsOnce)
{
    ASSERT_TRUE(make(4));
    // Drops whatever was posted while the bar was made, so each click below is counted alone.
    panel.take(Msg::SliderChosen);
    panel.messages.clear();
    for (const bool notify : {false, true}) {
        bar.SetNotify(notify);
        // 89 is 26 from 63 and 28 from 117, so step 2; 90 is 27 from both and the later position
        // wins, so step 3.
        for (const auto &[x, step] : {std::pair{89, 2}, {90, 3}, {171, 4}, {0, 1}}) {
            QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(x, 15));
            const auto chosen = panel.take(Msg::SliderChosen);
            ASSERT_EQ(chosen.size(), 1u) << "x=" << x << " notify=" << notify;
            EXPECT_EQ(int(chosen[0].wParam), step);
            EXPECT_EQ(chosen[0].lParam, 148);
            EXPECT_EQ(bar.Thumb().Pos(), step);
            panel.messages.clear();
        }
    }
}

TEST_F(SliderBar, ThumbSitsCentredOnItsScalePosition)
{
    ASSERT_TRUE(make(4));
    bar.Thumb().SetPos(3, false);
    // The thumb's left edge is its scale position less half its 10-pixel width: 117 - 5 = 112.
    EXPECT_EQ(bar.Thumb().x(), 117 - 5);
}

// The bar marks every step with a tick under the track, right where the thumb stands for it,
// whether the steps come from scale positions or share the track evenly.
TEST_F(SliderBar, OneTickPerStepWhereTheThumbStands)
{
    const struct {
        int steps;
        bool scalePositions;
    } cases[] = {{4, true}, {5, true}, {8, false}};
    for (const auto &c : cases) {
        CPngSliderBar other;
        ASSERT_TRUE(CreateSliderBar(other, &panel, background, thumb, c.steps, 148, nullptr, QRect(15, 145, 180, 18),
                                    QRect(15, 145, 180, 18)));
        if (c.scalePositions)
            other.Thumb().SetScalePos(SliderMath::StandardScalePositions(c.steps));
        QImage image(other.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        other.Render(painter);
        painter.end();
        // The track picture is one plain colour: whatever differs in the bottom row is a tick.
        const QColor track = image.pixelColor(0, 0);
        std::vector<int> ticks;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, image.height() - 1) != track)
                ticks.push_back(x);
        std::vector<int> thumbCentres;
        for (int step = 1; step <= c.steps; ++step) {
            other.Thumb().SetPos(step, false);
            // The centre of the thumb for each step, in the same coordinates as the ticks.
            thumbCentres.push_back(other.Thumb().x() + other.Thumb().width() / 2);
        }
        EXPECT_EQ(ticks, thumbCentres) << c.steps << " steps";
        for (int x : ticks)  // short marks below the track, not lines across it
            EXPECT_EQ(image.pixelColor(x, image.height() / 2), track) << c.steps << " steps, x " << x;
    }
}

TEST_F(SliderBar, LockedBarIgnoresClicks)
{
    ASSERT_TRUE(make(4));
    // A locked bar posts nothing and its thumb stays at step 1.
    bar.SetLocked(true);
    panel.take(Msg::SliderChosen);
    panel.messages.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(171, 15));
    EXPECT_TRUE(panel.take(Msg::SliderChosen).empty());
    EXPECT_EQ(bar.Thumb().Pos(), 1);
}

TEST_F(SliderBar, ValueTableMapsStepsToValues)
{
    ASSERT_TRUE(make(4));
    const int table[] = {25, 50, 75, 100};
    // Steps 1 to 4 stand for 25, 50, 75 and 100; a click at 120 is nearest 117, step 3, and the
    // posted value is the table's 75 while Pos() still reports the step.
    bar.Thumb().SetValueTable(table);
    panel.take(Msg::SliderChosen);
    panel.messages.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(120, 15));
    const auto chosen = panel.take(Msg::SliderChosen);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(int(chosen[0].wParam), 75);
    EXPECT_EQ(bar.Thumb().Pos(), 3);
    bar.Thumb().SetPos(33, false);  // not in the table: the thumb stays
    EXPECT_EQ(bar.Thumb().Pos(), 3);
}

TEST_F(SliderBar, MismatchedScaleCountWarnsButIsTaken)
{
    ASSERT_TRUE(make(4));
    const std::vector<int> five = SliderMath::StandardScalePositions(5);
    // Five positions for a four-step range raise one warning prompt, and the five positions are
    // kept anyway.
    bar.Thumb().SetScalePos(five);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], "Warning: CPngSlider::SetScalePos  dwScale and Range unmatch!");
    EXPECT_EQ(bar.Thumb().ScalePositions().size(), 5u);
}

TEST(Slider, OutOfRangePositionGoesToTheMinimum)
{
    QWidget track;
    track.resize(100, 20);
    QImage image(10, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    CPngSlider slider;
    // The first argument is the id that comes back as lParam, as the drag test below shows with 9.
    slider.Create(7, image, &track, 1);
    slider.SetRange(2, 10);
    slider.SetPos(6, false);
    EXPECT_EQ(slider.Pos(), 6);
    slider.SetPos(11, false);
    // Outside the range 2 to 10, in either direction, the position falls back to the minimum
    // rather than to the nearer end.
    EXPECT_EQ(slider.Pos(), 2);
    slider.SetPos(-1, false);
    EXPECT_EQ(slider.Pos(), 2);
}

TEST(Slider, DraggingStopsAtTheTrackEndAndReleasePostsOnce)
{
    MessageSink track;
    track.resize(100, 20);
    track.show();
    QImage image(10, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    CPngSlider slider;
    slider.Create(9, image, &track, 1);
    slider.SetRange(0, 10);
    slider.SetNotifyWhileDragging(true);
    slider.SetPos(5, false);
    // A 100-pixel track over 0 to 10 has a stride of 10; step 5 is at 50, and the thumb starts 5
    // pixels left of that.
    ASSERT_EQ(slider.x(), 45);

    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(5, 5));
    MoveMouse(slider, QPoint(300, 5), Qt::LeftButton);
    EXPECT_EQ(slider.x() + slider.width(), 100);  // right edge at the track's end
    // With notify-while-dragging on, moves post SliderDragging before any release.
    EXPECT_FALSE(track.take(Msg::SliderDragging).empty());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(8, 5));
    const auto chosen = track.take(Msg::SliderChosen);
    ASSERT_EQ(chosen.size(), 1u);
    // The thumb stopped at the track's end, so the release reports the top step 10 with id 9.
    EXPECT_EQ(int(chosen[0].wParam), 10);
    EXPECT_EQ(chosen[0].lParam, 9);

    // A drag that ends over the same step still reports the choice once.
    track.messages.clear();
    // A press and release with no move between still posts one SliderChosen.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_EQ(track.take(Msg::SliderChosen).size(), 1u);
    EXPECT_EQ(slider.Pos(), 10);
}
