/*
 * Implements the draggable thumb of a skinned slider: a child widget showing an image that moves
 * along its parent, which serves as the track. Steps run over m_lo..m_hi. SetPos and the mouse
 * handlers convert between steps, pixels and reported values through SliderMath, the optional
 * scale positions and the optional value table. A release, or SetPos with notify set, reports the
 * chosen value to the parent; a drag also reports values while m_notifyWhileDragging is on.
 * Placement reads the parent's width or height, so it only means something once Create has given
 * the thumb a parent.
 */
#include "controls/CPngSlider.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/UserPrompt.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinImage.h"
#include "controls/SliderMath.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CPngSlider::CPngSlider(QWidget *parent) : QWidget(parent)
{
    // The widget paints its whole area itself (background slice plus thumb), so Qt need not clear
    // it first.
    setAttribute(Qt::WA_NoSystemBackground);
}

void CPngSlider::Create(int sliderId, const QImage &thumbImage, QWidget *parent, int controlId)
{
    m_sliderId = sliderId;
    m_controlId = controlId;
    // A zero-width image would give a zero-size widget; a 1x1 transparent image keeps the thumb a
    // real but invisible widget.
    if (thumbImage.width() > 0) {
        m_thumb = thumbImage;
    } else {
        m_thumb = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        m_thumb.fill(Qt::transparent);
    }
    setParent(parent);
    setFocusPolicy(Qt::TabFocus);
    // Starts at the parent's origin at the image's logical size; placeThumb later moves it onto a
    // step.
    setGeometry(QRect(QPoint(0, 0), LogicalSize(m_thumb)));
    setVisible(true);
    // Stacked above its siblings so other children of the track do not cover the thumb.
    raise();
}

void CPngSlider::SetRange(int lo, int hi)
{
    m_lo = lo;
    m_hi = hi;
    // The upper bound is max(lo, hi) so an inverted range never hands std::clamp a low bound above
    // the high one; e.g. lo 5, hi 3 pins m_pos to 5.
    m_pos = std::clamp(m_pos, lo, std::max(lo, hi));
}

void CPngSlider::SetPos(int value, bool notifyParent)
{
    // Without a table the value is the step itself. With one, the value is looked up and its index
    // becomes the step: table {10,20,40} with lo 1 maps value 40 to step 3. A value missing from
    // the table leaves the slider untouched and sends nothing.
    int step = value;
    if (m_tableCount > 0) {
        const auto table = std::span<const int>(m_table.data(), size_t(m_tableCount));
        const auto found = std::find(table.begin(), table.end(), value);
        if (found == table.end())
            return;
        step = m_lo + int(found - table.begin());
    }
    // An out-of-range step falls back to lo rather than being clamped to the nearer end.
    m_pos = (step >= m_lo && step <= m_hi) ? step : m_lo;
    placeThumb();
    // The parent hears the value of the step actually taken, which after the fallback to lo may
    // differ from the value passed in.
    if (notifyParent)
        notify(Msg::SliderChosen, ValueOfStep(m_pos));
}

void CPngSlider::SetScalePos(std::span<const int> positions)
{
    // Checked against the range as it stands now, so SetRange has to come first for this check to
    // mean anything.
    if (int(positions.size()) != m_hi - m_lo + 1)
        ShowPrompt(QStringLiteral("CPngSlider::SetScalePos  dwScale and Range unmatch!"),
                   QStringLiteral("Warning"), PromptIcon::Warning);
    // The count is kept beside the fixed array; ScalePositions exposes only the first
    // m_positionCount entries.
    m_positionCount = int(std::min(positions.size(), m_positions.size()));
    std::copy_n(positions.begin(), m_positionCount, m_positions.begin());
    if (QWidget *track = parentWidget())
        track->update();  // the track marks the steps where they now stand
}

void CPngSlider::SetValueTable(std::span<const int> values)
{
    // Cleared first because ValueOfStep bounds its index by the range and MaxSteps, not by
    // m_tableCount, so steps past a shorter new table read these zeros instead of old values.
    m_table.fill(0);
    m_tableCount = int(std::min(values.size(), m_table.size()));
    std::copy_n(values.begin(), m_tableCount, m_table.begin());
}

void CPngSlider::SetBackgroundImage(const QImage &image)
{
    m_background = image;
    update();
}

int CPngSlider::ValueOfStep(int step) const
{
    if (m_tableCount == 0)
        return step;
    // Table index is relative to lo, e.g. lo 1 and step 3 read m_table[2]; an index outside the
    // range or the array yields 0.
    const int index = step - m_lo;
    if (index < 0 || index >= MaxSteps || index > m_hi - m_lo)
        return 0;
    return m_table[size_t(index)];
}

int CPngSlider::TrackExtent() const
{
    const QWidget *track = parentWidget();
    if (!track)
        return 0;
    return m_vertical ? track->height() : track->width();
}

void CPngSlider::placeThumb()
{
    // The step's pixel is where the thumb's centre goes, so half the thumb's size is subtracted on
    // the slider's axis while the other coordinate stays.
    const int pixel = SliderMath::PixelOfStep(m_pos, TrackExtent(), m_lo, m_hi, ScalePositions());
    if (m_vertical)
        move(x(), pixel - height() / 2);
    else
        move(pixel - width() / 2, y());
    update();
}

void CPngSlider::notify(uint32_t message, int value)
{
    // The value travels in wParam and the slider id in lParam; the bar's event() re-posts these
    // under its own id.
    PostWinMessage(parentWidget(), message, uintptr_t(value), m_sliderId);
}

void CPngSlider::Render(QPainter &painter) const
{
    // The background is the track's picture; the source rect is the thumb's geometry in parent
    // coordinates, so the thumb shows the slice of track it covers behind its image.
    if (!m_background.isNull())
        painter.drawImage(QRectF(rect()), m_background, PixelRect(m_background, geometry()));
    painter.drawImage(QPoint(0, 0), m_thumb);
}

void CPngSlider::paintEvent(QPaintEvent *)
{
    // Composed off-screen at the device pixel ratio and then drawn in one step.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::transparent, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CPngSlider::mousePressEvent(QMouseEvent *event)
{
    // A drag only starts on the left button and while draggable; the press point is kept in
    // thumb-local coordinates.
    if (event->button() != Qt::LeftButton || !m_draggable)
        return;
    m_dragging = true;
    m_dragStart = event->position().toPoint();
}

void CPngSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // The thumb moves under the pointer, so the offset from the local press point is how far it
    // must move again.
    const QPoint offset = event->position().toPoint() - m_dragStart;
    const QWidget *track = parentWidget();
    if (!track)
        return;
    int edge;
    if (m_vertical) {
        // Vertically the centre is clamped to 0..track height, so half the thumb may hang past
        // either end; horizontally the left edge is clamped so the whole thumb stays inside the
        // track.
        const int centre = std::clamp(y() + offset.y() + height() / 2, 0, track->height());
        edge = centre - height() / 2;
        move(x(), edge);
    } else {
        edge = std::clamp(x() + offset.x(), 0, std::max(0, track->width() - width()));
        move(edge, y());
    }
    if (m_notifyWhileDragging) {
        // The moved edge's pixel is turned into the step that is reported while dragging.
        const int step = SliderMath::StepFromPixel(edge, TrackExtent(), m_lo, m_hi, ScalePositions());
        notify(Msg::SliderDragging, ValueOfStep(step));
    }
    update();
}

void CPngSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // Any left release, dragged or not, maps the pointer into track coordinates, so the step comes
    // from where the pointer is and not from the thumb's edge.
    const QPoint inParent = mapToParent(event->position().toPoint());
    const int along = m_vertical ? inParent.y() : inParent.x();
    const int step = SliderMath::StepFromPixel(along, TrackExtent(), m_lo, m_hi, ScalePositions());
    // SetPos looks the value back up in the table; with duplicate table values it lands on the
    // first matching step, and it notifies the parent.
    SetPos(ValueOfStep(step), true);
}
