#pragma once
// Which key of the keyboard picture lies under a point: a pure function over the key rectangles
// and the one polygon key, so that it can be checked without a window.
#include <QPainterPath>
#include <QPoint>
#include <span>

struct KeyRect {
    int left, top, right, bottom;  // left and top belong to the key, right and bottom do not
};

// The closed outline through the given points (a line from each point to the next); empty when
// fewer than 3 points are given, since those enclose nothing.
QPainterPath KeyPolygonPath(std::span<const QPoint> points);

// The first key i < keyCount (and < rects.size()) whose shape holds the point: the polygon path
// for i == polygonKey, the rectangle for every other key. -1 when no key holds it.
int HitTestKeys(std::span<const KeyRect> rects, int keyCount, int polygonKey, const QPainterPath &polygon,
                QPoint point);
