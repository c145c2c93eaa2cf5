#include "ui/keys/KeyHitTest.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Three keys in a row: 0 and 1 touch at x = 30, key 2 stands apart; key 3 is a triangle with
// its right angle at (100,10), inside the rectangle (100,10)-(130,40); key 4 overlaps key 0.
const std::vector<KeyRect> Rects = {
    {10, 10, 30, 30}, {30, 10, 50, 30}, {60, 10, 80, 30}, {100, 10, 130, 40}, {10, 10, 20, 20},
};
const std::vector<QPoint> Triangle = {{100, 10}, {130, 10}, {100, 40}, {100, 10}};

struct HitCase {
    QPoint point;
    int keyCount;
    int expected;
    const char *why;
};
}  // namespace

TEST(KeyHitTest, RectanglesIncludeLeftAndTopOnlyAndTheFirstMatchWins)
{
    const QPainterPath polygon = KeyPolygonPath(Triangle);
    const HitCase cases[] = {
        {{10, 10}, 5, 0, "top-left corner belongs to the key"},
        {{29, 29}, 5, 0, "last pixel inside"},
        {{30, 20}, 5, 1, "right edge of key 0 is the left edge of key 1"},
        {{50, 20}, 5, -1, "right edge of key 1, nothing beyond"},
        {{20, 30}, 5, -1, "bottom edge"},
        {{55, 20}, 5, -1, "gap between keys"},
        {{15, 15}, 5, 0, "key 4 overlaps key 0: the lower index wins"},
        {{9, 10}, 5, -1, "left of the first key"},
        {{105, 15}, 5, 3, "inside the triangle"},
        {{125, 35}, 5, -1, "inside the polygon key's rectangle, outside the triangle"},
        {{70, 20}, 2, -1, "key 2 lies beyond the key count"},
        {{30, 20}, 1, -1, "key 1 lies beyond the key count"},
        {{70, 20}, 200, 2, "a count above the table is cut to the table"},
        {{20, 20}, 0, -1, "no keys"},
        {{20, 20}, -3, -1, "negative count: no keys"},
    };
    for (const HitCase &c : cases)
        EXPECT_EQ(HitTestKeys(Rects, c.keyCount, 3, polygon, c.point), c.expected) << c.why;
}

TEST(KeyHitTest, WithoutAPolygonKeyEveryKeyIsItsRectangle)
{
    EXPECT_EQ(HitTestKeys(Rects, 5, -1, {}, {125, 35}), 3);
    EXPECT_EQ(HitTestKeys(Rects, 5, -1, {}, {130, 20}), -1);
}

TEST(KeyHitTest, APolygonNeedsThreePoints)
{
    EXPECT_TRUE(KeyPolygonPath({}).isEmpty());
    const std::vector<QPoint> two = {{0, 0}, {10, 10}};
    EXPECT_TRUE(KeyPolygonPath(two).isEmpty());
    const QPainterPath triangle = KeyPolygonPath(std::span(Triangle).first(3));
    EXPECT_FALSE(triangle.isEmpty());
    // Three points are closed back to the first even when the list does not repeat it.
    EXPECT_TRUE(triangle.contains(QPointF(101, 38)));
    EXPECT_FALSE(triangle.contains(QPointF(129, 39)));
}
