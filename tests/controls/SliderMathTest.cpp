/*
 * Tests the pixel and step conversions a slider uses: StepFromPixel turns a click's x into a step,
 * either by the nearest scale position or by an even share of the track, and clamps outside the
 * track; PixelOfStep goes the other way; StandardScalePositions spreads n positions from 9 to 171.
 */
#include "controls/SliderMath.h"

#include <gtest/gtest.h>
#include <vector>

using namespace SliderMath;

struct StepCase {
    int x;
    int expected;
};

TEST(SliderMath, NearestScalePositionWinsAndTheLaterOneOnATie)
{
    // The four standard positions for a 180-pixel track, 54 apart (162 / 3).
    const std::vector<int> positions = {9, 63, 117, 171};
    // Clicks left of the first or right of the last position clamp to the first or last step, as
    // 400 and -50 show.
    const StepCase cases[] = {
        {0, 1}, {9, 1}, {35, 1}, {36, 2},   // 36 is 27 from both 9 and 63: the later wins
        {89, 2}, {90, 3},                   // 90 is 27 from 63 and from 117
        {117, 3}, {171, 4}, {400, 4}, {-50, 1},
    };
    for (const StepCase &c : cases)
        EXPECT_EQ(StepFromPixel(c.x, 180, 1, 4, positions), c.expected) << "x=" << c.x;
}

TEST(SliderMath, EvenTrackRoundsToTheNearerStepAndTheLowerOnATie)
{
    // 100 pixels over steps 0 to 10 is a stride of 10: x 5 is half a stride from 0 and 1 and stays
    // at 0, x 16 rounds up to 2.
    const StepCase cases[] = {
        {0, 0}, {4, 0}, {5, 0}, {6, 1}, {14, 1}, {15, 1}, {16, 2},
        {95, 9}, {96, 10}, {100, 10}, {150, 10}, {-20, 0},
    };
    for (const StepCase &c : cases)
        EXPECT_EQ(StepFromPixel(c.x, 100, 0, 10, {}), c.expected) << "x=" << c.x;
}

TEST(SliderMath, DegenerateRangesStayAtTheMinimum)
{
    EXPECT_EQ(StepFromPixel(50, 100, 3, 3, {}), 3);
    // A zero-width track also gives the minimum instead of dividing by zero.
    EXPECT_EQ(StepFromPixel(50, 0, 0, 10, {}), 0);
    EXPECT_EQ(PixelOfStep(3, 100, 3, 3, {}), 0);
}

TEST(SliderMath, PixelOfStepUsesScalePositionsOrTheTruncatedStride)
{
    const std::vector<int> positions = {9, 63, 117, 171};
    EXPECT_EQ(PixelOfStep(3, 180, 1, 4, positions), 117);
    EXPECT_EQ(PixelOfStep(9, 180, 1, 4, positions), 0);  // no position for that step
    // 180 / 7 = 25 first, then times the step.
    EXPECT_EQ(PixelOfStep(3, 180, 0, 7, {}), 75);
}

TEST(SliderMath, StandardPositionsSpreadTheRemainderFromTheMiddle)
{
    EXPECT_EQ(StandardScalePositions(4), (std::vector<int>{9, 63, 117, 171}));
    // The 162-pixel span does not divide by 4, so the gaps here are 41, 41, 40 and 40.
    EXPECT_EQ(StandardScalePositions(5), (std::vector<int>{9, 50, 91, 131, 171}));
    EXPECT_EQ(StandardScalePositions(2), (std::vector<int>{9, 171}));
    EXPECT_EQ(StandardScalePositions(1), (std::vector<int>{9}));
    EXPECT_TRUE(StandardScalePositions(0).empty());
    for (int n = 2; n <= 30; ++n) {
        const std::vector<int> p = StandardScalePositions(n);
        ASSERT_EQ(int(p.size()), n);
        EXPECT_EQ(p.front(), 9);
        EXPECT_EQ(p.back(), 171);
        for (int i = 1; i < n; ++i)
            EXPECT_GT(p[size_t(i)], p[size_t(i - 1)]) << "n=" << n;
    }
}
