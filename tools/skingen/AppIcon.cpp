/*
 * Draws the icon on a transparent Canvas and scales the painter so that the fixed AppIconGrid
 * coordinates fill any requested size; at 16, one grid unit is a third of a pixel.
 */
#include "AppIcon.h"

#include "Paint.h"

#include <QPainterPath>

using namespace Skin;

QImage AppIcon(int size)
{
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(size) / AppIconGrid, qreal(size) / AppIconGrid);
    p.setPen(QPen(Edge, 1.5));
    p.setBrush(QColor(24, 24, 30));
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
    QPainterPath chevron;
    // One closed outline traces the outer V down to (24, 38), then the inner V back through (24,
    // 26).
    chevron.moveTo(10, 12);
    chevron.lineTo(24, 38);
    chevron.lineTo(38, 12);
    chevron.lineTo(31, 12);
    chevron.lineTo(24, 26);
    chevron.lineTo(17, 12);
    chevron.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPath(chevron);
    return image;
}
