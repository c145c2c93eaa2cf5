/*
 * Implements the slider track: a child widget that paints a composed background, the bar picture
 * and one tick per step, and owns a CPngSlider as its thumb. Clicks on the track snap the thumb to
 * the nearest step. The thumb's messages reach the bar as WinMessage events and are re-posted to
 * the bar's parent with the bar's slider id. CreateSliderBar builds one from the skin's bar
 * picture: it creates the window and the thumb, and composes the parent's background under the bar
 * picture into one image that bar and thumb share. It then sets the range 1..steps and puts the
 * thumb on step 1.
 */
#include "controls/CPngSliderBar.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinImage.h"
#include "controls/SliderMath.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CPngSliderBar::CPngSliderBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void CPngSliderBar::Create(QWidget *parent, const QRect &rect, const QImage &thumbImage)
{
    setParent(parent);
    setGeometry(rect);
    setVisible(true);
    // The thumb takes the bar's slider and control ids as they are at this moment, so SetSliderId
    // and SetControlId must come before Create; the bar's own size becomes the thumb's track.
    m_thumb.Create(m_sliderId, thumbImage, this, m_controlId);
}

void CPngSliderBar::SetRange(int lo, int hi)
{
    m_lo = lo;
    m_hi = hi;
    // Set in both places because click mapping here uses m_lo/m_hi while placement and ticks use
    // the thumb's range.
    m_thumb.SetRange(lo, hi);
}

void CPngSliderBar::SetBarImage(const QImage &image)
{
    m_barImage = image;
    update();
}

void CPngSliderBar::SetBackgroundImage(const QImage &image)
{
    m_background = image;
    update();
}

bool CPngSliderBar::event(QEvent *event)
{
    if (event->type() == WinMessage::eventType()) {
        auto *message = static_cast<WinMessage *>(event);
        // Only the two slider messages are re-posted, keeping the thumb's value in wParam but
        // putting this bar's id in lParam; other WinMessages fall through to QWidget.
        if (message->msg == Msg::SliderChosen || message->msg == Msg::SliderDragging) {
            PostWinMessage(parentWidget(), message->msg, message->wParam, m_sliderId);
            return true;
        }
    }
    return QWidget::event(event);
}

void CPngSliderBar::Render(QPainter &painter) const
{
    if (!m_background.isNull())
        painter.drawImage(QPoint(0, 0), m_background);
    if (!m_barImage.isNull())
        painter.drawImage(QPoint(0, 0), m_barImage);
    drawTicks(painter);
}

void CPngSliderBar::drawTicks(QPainter &painter) const
{
    const bool vertical = m_thumb.Vertical();
    const int extent = vertical ? height() : width();
    const std::span<const int> positions = m_thumb.ScalePositions();
    const int lo = m_thumb.Min(), hi = m_thumb.Max();
    // Steps beyond the scale positions (a count that does not match the range) have no place.
    const int steps = positions.empty() ? hi - lo + 1 : std::min(hi - lo + 1, int(positions.size()));
    // Nothing is drawn for a one-step or inverted range, for more steps than the thumb's arrays
    // hold, or for a bar with no extent.
    if (hi <= lo || steps > CPngSlider::MaxSteps || extent <= 0)
        return;
    // E.g. lo 1 and hi 5 with no scale positions give 5 ticks; with 3 positions only steps 1..3
    // get ticks.
    for (int step = lo; step < lo + steps; ++step) {
        // A step at the very end of the track keeps its tick on the bar.
        const int at = std::clamp(SliderMath::PixelOfStep(step, extent, lo, hi, positions), 0, extent - 1);
        if (vertical)
            painter.fillRect(QRect(width() - TickLength, at, TickLength, 1), TickColor);
        else
            painter.fillRect(QRect(at, height() - TickLength, 1, TickLength), TickColor);
    }
}

void CPngSliderBar::paintEvent(QPaintEvent *)
{
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::transparent, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CPngSliderBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A locked bar ignores clicks on the track entirely.
    if (event->button() != Qt::LeftButton || m_locked)
        return;
    const QPoint at = event->position().toPoint();
    const bool vertical = m_thumb.Vertical();
    const int along = vertical ? at.y() : at.x();
    const int extent = vertical ? height() : width();
    const int step = SliderMath::StepFromPixel(along, extent, m_lo, m_hi, m_thumb.ScalePositions());
    // Step is turned into a value and handed to SetPos, which maps the value back to a step
    // through the table.
    const int value = m_thumb.ValueOfStep(step);
    // With m_notify on, the thumb posts and event() forwards it; with it off, the thumb stays
    // silent and the bar posts here. Either way the parent hears the choice once, with the bar's
    // id.
    m_thumb.SetPos(value, m_notify);
    if (!m_notify)
        PostWinMessage(parentWidget(), Msg::SliderChosen, uintptr_t(value), m_sliderId);
}

bool CreateSliderBar(CPngSliderBar &bar, QWidget *parent, const QImage &parentBackground,
                     const QImage &thumbImage, int steps, int sliderId, const QPoint *barOffset,
                     const QRect &barRect, const QRect &windowRect)
{
    // Both pictures are required; a missing one returns before the bar is placed in the window
    // tree.
    const QImage dpiBar = LoadSkinImage(QStringLiteral("dpi_bar.png"));
    if (dpiBar.width() <= 0 || thumbImage.width() <= 0)
        return false;
    bar.SetSliderId(sliderId);
    bar.SetControlId(CPngSliderBar::ThumbControlId);
    bar.Create(parent, windowRect, thumbImage);
    if (barOffset)
        bar.SetBarOffset(*barOffset);

    // In logical pixels; composed at the finer ratio of the two pictures.
    QRect source(QPoint(0, 0), LogicalSize(dpiBar));
    // A window narrower than the bar picture crops the picture to the window's size.
    if (windowRect.width() < source.width())
        source = QRect(0, 0, windowRect.width(), windowRect.height());
    // Composing only happens when barRect holds the whole, possibly cropped, bar picture;
    // otherwise bar and thumb get no images.
    if (barRect.width() >= source.width() && barRect.height() >= source.height()) {
        // Composed at the higher of the two pixel ratios so neither picture loses detail, e.g.
        // ratios 1.0 and 2.0 give 2.0 and a buffer twice barRect's size.
        const qreal ratio = std::max(parentBackground.devicePixelRatio(), dpiBar.devicePixelRatio());
        QImage composed(barRect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        composed.setDevicePixelRatio(ratio);
        composed.fill(Qt::transparent);
        QPainter painter(&composed);
        // The slice of parent background under barRect goes down first so the bar picture's
        // transparent parts show the parent; the bar picture then goes on at BarOffset.
        painter.drawImage(QRectF(QPointF(0, 0), barRect.size()), parentBackground, PixelRect(parentBackground, barRect));
        painter.drawImage(QRectF(bar.BarOffset(), source.size()), dpiBar, PixelRect(dpiBar, source));
        painter.end();
        bar.SetBarImage(composed);
        // The same image is the thumb's background, which the thumb slices by its own geometry in
        // bar coordinates.
        bar.Thumb().SetBackgroundImage(composed);
    }
    // Range comes before SetPos, since SetPos falls back to lo for a step outside the range.
    bar.SetRange(1, steps);
    bar.Thumb().SetNotifyWhileDragging(true);
    bar.Thumb().SetPos(1, bar.Notify());
    return true;
}
