#pragma once
// Skinned windows draw everything into an off-screen image first and copy it in one step, so a
// repaint never shows a half-drawn state.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

// The frame of a window of the given size: filled with fill, then drawn by draw(QPainter &).
// An empty size gives a null image (drawing it does nothing).
template <typename Draw>
QImage OffscreenFrame(QSize size, const QColor &fill, Draw draw)
{
    if (size.isEmpty())
        return {};
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(fill);
    {
        QPainter painter(&frame);
        draw(painter);
    }
    return frame;
}
