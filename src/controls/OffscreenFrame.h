#pragma once
// Skinned windows draw everything into an off-screen image first and copy it in one step, so a
// repaint never shows a half-drawn state.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <cmath>

// The frame of a window of the given logical size at a device pixel ratio (the widget's
// devicePixelRatio(), so that @2x pictures keep their pixels on a high-resolution screen): filled
// with fill, then drawn by draw(QPainter &) in logical units. An empty size gives a null image
// (drawing it does nothing).
template <typename Draw>
QImage OffscreenFrame(QSize size, qreal ratio, const QColor &fill, Draw draw)
{
    if (size.isEmpty())
        return {};
    if (!(ratio > 0))
        ratio = 1;
    QImage frame(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(fill);
    {
        QPainter painter(&frame);
        // At 150 % the @2x pictures are scaled down: smoothly, or thin strokes break up.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != std::floor(ratio));
        draw(painter);
    }
    return frame;
}

template <typename Draw>
QImage OffscreenFrame(QSize size, const QColor &fill, Draw draw)
{
    return OffscreenFrame(size, 1.0, fill, draw);
}
