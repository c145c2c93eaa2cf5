#include "ui/lighting/ColorField.h"

#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
const QColor MarkOuter(0, 0, 0);
const QColor MarkInner(255, 255, 255);

// n of 0..span-1 scaled to 0..top, rounded; a span of one pixel gives 0.
int scaled(int n, int span, int top)
{
    return span <= 1 ? 0 : (std::clamp(n, 0, span - 1) * top + (span - 1) / 2) / (span - 1);
}

// The inverse: value of 0..top as a pixel of 0..span-1.
int pixelOf(int value, int span, int top)
{
    return span <= 1 ? 0 : (std::clamp(value, 0, top) * (span - 1) + top / 2) / top;
}

// Each pixel across the field covers 360/width hues and shows the first of them.
int hueAt(int x, int width)
{
    return width <= 0 ? 0 : std::clamp(x, 0, width - 1) * 360 / width;
}

// Red, green and blue of a fully saturated hue at full value.
void pureHue(int hue, int rgb[3])
{
    const int sector = hue / 60, within = hue % 60;
    const int rising = within * 255 / 60, falling = 255 - rising;
    const int table[6][3] = {{255, rising, 0},  {falling, 255, 0}, {0, 255, rising},
                             {0, falling, 255}, {rising, 0, 255},  {255, 0, falling}};
    for (int c = 0; c < 3; ++c)
        rgb[c] = table[std::clamp(sector, 0, 5)][c];
}
}  // namespace

Hsv HueSaturationAt(QPoint at, QSize size, int value)
{
    return {hueAt(at.x(), size.width()), 255 - scaled(at.y(), size.height(), 255), value};
}

QPoint PointOfHueSaturation(const Hsv &hsv, QSize size)
{
    // The first pixel of the hue: a hue that has one is picked there exactly.
    const int width = std::max(size.width(), 1);
    const int x = std::min((std::clamp(hsv.h, 0, 359) * width + 359) / 360, width - 1);
    return {x, pixelOf(255 - hsv.s, size.height(), 255)};
}

int ValueAt(int y, int height)
{
    return 255 - scaled(y, height, 255);
}

int YOfValue(int value, int height)
{
    return pixelOf(255 - value, height, 255);
}

QImage HueSaturationPicture(QSize size)
{
    if (size.isEmpty())
        return {};
    QImage picture(size, QImage::Format_RGB32);
    // Column by column: the hue's pure colour, whitened towards the bottom.
    for (int x = 0; x < size.width(); ++x) {
        int pure[3];
        pureHue(hueAt(x, size.width()), pure);
        for (int y = 0; y < size.height(); ++y) {
            const int s = 255 - scaled(y, size.height(), 255);
            int c[3];
            for (int n = 0; n < 3; ++n)
                c[n] = 255 - (255 - pure[n]) * s / 255;
            reinterpret_cast<QRgb *>(picture.scanLine(y))[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    return picture;
}

uint32_t ColorRefOfHsv(const Hsv &hsv)
{
    const QColor colour =
        QColor::fromHsv(std::clamp(hsv.h, 0, 359), std::clamp(hsv.s, 0, 255), std::clamp(hsv.v, 0, 255));
    return uint32_t(colour.red()) | uint32_t(colour.green()) << 8 | uint32_t(colour.blue()) << 16;
}

Hsv HsvOfColorRef(uint32_t colour, const Hsv &before)
{
    const QColor rgb(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
    int h = 0, s = 0, v = 0;
    rgb.getHsv(&h, &s, &v);
    if (v == 0)
        return {before.h, before.s, 0};
    if (h < 0)
        return {before.h, s, v};
    return {h, s, v};
}

CColorField::CColorField(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void CColorField::SetHsv(const Hsv &hsv)
{
    if (hsv == m_hsv)
        return;
    // The field's picture does not depend on the value, nor the strip's marker on hue and
    // saturation; either still repaints, as the other's marks move.
    m_hsv = hsv;
    update();
}

void CColorField::Render(QPainter &painter) const
{
    const QRect area = rect();
    if (m_kind == HueSaturation) {
        painter.drawImage(QPoint(0, 0), m_picture);
        const QPoint mark = PointOfHueSaturation(m_hsv, size());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(MarkOuter, 3));
        painter.drawEllipse(QPointF(mark), 5, 5);
        painter.setPen(QPen(MarkInner, 1.5));
        painter.drawEllipse(QPointF(mark), 5, 5);
        return;
    }
    QLinearGradient ramp(0, 0, 0, area.height());
    ramp.setColorAt(0, QColor::fromHsv(m_hsv.h, m_hsv.s, 255));
    ramp.setColorAt(1, Qt::black);
    painter.fillRect(area, ramp);
    const int y = YOfValue(m_hsv.v, area.height());
    painter.fillRect(QRect(0, y - 2, area.width(), 5), MarkOuter);
    painter.fillRect(QRect(0, y - 1, area.width(), 3), MarkInner);
}

void CColorField::paintEvent(QPaintEvent *)
{
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CColorField::resizeEvent(QResizeEvent *event)
{
    if (m_kind == HueSaturation)
        m_picture = HueSaturationPicture(size());
    QWidget::resizeEvent(event);
}

void CColorField::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    if (event->button() == Qt::LeftButton)
        pick(event->position().toPoint());
}

void CColorField::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().toPoint());
}

void CColorField::pick(QPoint at)
{
    Hsv picked = m_hsv;
    // A pick in the field from black would change nothing to see: it brings the value up.
    if (m_kind == HueSaturation)
        picked = HueSaturationAt(at, size(), m_hsv.v == 0 ? 255 : m_hsv.v);
    else
        picked.v = ValueAt(at.y(), height());
    if (m_picked)
        m_picked(picked);
}
