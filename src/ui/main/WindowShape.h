#pragma once
// The main window's shape: every pixel of a picture that is not the see-through magenta, as
// one-pixel-high runs row by row.
#include <QImage>
#include <QRegion>
#include <QRgb>

// A pixel the shape leaves out: red >= 215, green <= 40, blue >= 215.
bool IsShapeTransparent(QRgb pixel);
// The picture the shape is cut from: the mask picture drawn on white when there is one, else the
// main picture drawn on magenta (so that its transparent parts are left out).
QImage ShapeSource(const QImage &mask, const QImage &main);
// The region of every kept pixel of source.
QRegion ShapeRegion(const QImage &source);
