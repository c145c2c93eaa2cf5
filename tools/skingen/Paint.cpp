/*
 * Painting helpers for generating skin pictures, with one piece of file-wide state: the canvas
 * ratio. A CanvasRatioScope sets that ratio and puts the earlier one back when it ends. Canvas
 * reads the ratio to make transparent images of logical size times ratio, tagged with that device
 * pixel ratio, so the drawing helpers work in logical units at any ratio. The other functions
 * paint the window background, panels, wells, button faces and the brand onto whatever painter
 * they are given.
 */
#include "Paint.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace Skin {

namespace {
qreal canvasRatio = 1;
}

qreal CanvasRatio()
{
    return canvasRatio;
}

// Keeps the ratio in force so the destructor can restore it; nested scopes unwind in reverse
// order.
CanvasRatioScope::CanvasRatioScope(qreal ratio) : m_previous(canvasRatio)
{
    canvasRatio = ratio;
}

CanvasRatioScope::~CanvasRatioScope()
{
    canvasRatio = m_previous;
}

QImage Canvas(int width, int height)
{
    // The pixel size is rounded: a 15-wide canvas at ratio 1.5 is 22.5, which becomes 23 pixels.
    QImage image(qRound(width * canvasRatio), qRound(height * canvasRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(canvasRatio);
    // A newly constructed QImage holds uninitialised pixels, so the canvas is cleared explicitly.
    image.fill(Qt::transparent);
    return image;
}

QFont Font(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void WindowBackground(QPainter &p, const QRectF &area, qreal radius)
{
    QLinearGradient sheen(area.topLeft(), area.bottomLeft());
    sheen.setColorAt(0, QColor(34, 34, 42));
    sheen.setColorAt(0.08, Base);
    sheen.setColorAt(1, QColor(12, 12, 15));
    p.setPen(QPen(Edge, 1));
    p.setBrush(sheen);
    // Insetting by half a pixel keeps the 1-wide edge pen fully inside area instead of straddling
    // its border.
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // A fine diagonal texture keeps the large areas from looking flat.
    p.save();
    QPainterPath clip;
    // The clip sits one unit inside so the texture lines never cover the edge stroke.
    clip.addRoundedRect(area.adjusted(1, 1, -1, -1), radius, radius);
    p.setClipPath(clip);
    p.setPen(QPen(QColor(255, 255, 255, 6), 1));
    // Each line rises by area's height over a run of the same height (45 degrees); starting one
    // height to the left lets lines fill the top-left corner.
    for (qreal x = area.left() - area.height(); x < area.right(); x += 6)
        p.drawLine(QPointF(x, area.bottom()), QPointF(x + area.height(), area.top()));
    p.restore();
}

void PanelBox(QPainter &p, const QRectF &area, qreal radius)
{
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setColorAt(0, PanelLight);
    fill.setColorAt(1, Panel);
    p.setPen(QPen(Edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // The highlight is shortened by radius at each end so it stays off the rounded corners.
    p.drawLine(QPointF(area.left() + radius, area.top() + 1.5), QPointF(area.right() - radius, area.top() + 1.5));
}

void Well(QPainter &p, const QRectF &area, qreal radius)
{
    p.setPen(QPen(EdgeDark, 1));
    p.setBrush(QColor(14, 14, 17));
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(area.left() + radius, area.bottom() - 0.5), QPointF(area.right() - radius, area.bottom() - 0.5));
}

void ButtonFace(QPainter &p, const QRectF &area, qreal radius, Look look)
{
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    QColor border;
    switch (look) {
    case Look::Normal:
        fill.setColorAt(0, QColor(64, 64, 76));
        fill.setColorAt(1, QColor(36, 36, 44));
        border = QColor(80, 80, 94);
        break;
    case Look::Hover:
        fill.setColorAt(0, QColor(78, 60, 68));
        fill.setColorAt(1, QColor(44, 30, 36));
        border = Accent;
        break;
    case Look::Down:
        // Down reverses the accent gradient, dark at the top.
        fill.setColorAt(0, AccentDark);
        fill.setColorAt(1, Accent);
        border = QColor(255, 90, 100);
        break;
    }
    const QRectF face = area.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(face, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, look == Look::Down ? 30 : 40), 1));
    p.drawLine(QPointF(face.left() + radius, face.top() + 1), QPointF(face.right() - radius, face.top() + 1));
}

void Brand(QPainter &p, const QPointF &at, qreal height)
{
    QPainterPath chevron;
    chevron.moveTo(at);
    chevron.lineTo(at + QPointF(height * 0.45, height));
    // Proportions follow height: at height 20 the arms end at x 18 and the notch dips to y 11.
    chevron.lineTo(at + QPointF(height * 0.9, 0));
    chevron.lineTo(at + QPointF(height * 0.68, 0));
    chevron.lineTo(at + QPointF(height * 0.45, height * 0.55));
    chevron.lineTo(at + QPointF(height * 0.22, 0));
    chevron.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPath(chevron);
    p.setFont(Font(int(height * 0.8), true));
    p.setPen(Text);
    // The text box starts 0.2 height higher and is 1.4 tall, so its centre lies at half height,
    // level with the chevron's middle.
    p.drawText(QRectF(at.x() + height * 1.1, at.y() - height * 0.2, height * 8, height * 1.4),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VARKEL"));
}

}  // namespace Skin
