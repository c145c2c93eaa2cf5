/*
 * Builds the outline of the one non-rectangular key and finds the key under a point. Keys are
 * tested from the lowest index up: the polygon for polygonKey, and a half-open rectangle for every
 * other key.
 */
#include "ui/keys/KeyHitTest.h"

#include <algorithm>

QPainterPath KeyPolygonPath(std::span<const QPoint> points)
{
    QPainterPath path;
    if (points.size() < 3)
        return path;
    path.moveTo(points.front());
    for (const QPoint &point : points.subspan(1))
        path.lineTo(point);
    path.closeSubpath();
    return path;
}

namespace {
bool inRect(const KeyRect &rect, QPoint point)
{
    // The rectangle is half-open, so {0,0,10,10} holds (9,9) but not (10,9), and two touching keys
    // never both claim the pixels on their shared edge.
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top && point.y() < rect.bottom;
}
}  // namespace

int HitTestKeys(std::span<const KeyRect> rects, int keyCount, int polygonKey, const QPainterPath &polygon,
                QPoint point)
{
    // keyCount is clamped to 0..rects.size(), so a negative count tests nothing and a count that
    // is too large never reads past rects. A polygonKey outside that range simply leaves every key
    // rectangular.
    const int count = std::clamp(keyCount, 0, int(rects.size()));
    for (int i = 0; i < count; ++i) {
        const bool hit = i == polygonKey ? polygon.contains(QPointF(point)) : inRect(rects[i], point);
        if (hit)
            return i;
    }
    return -1;
}
