/*
 * Draws a button from cropped state images. Which image and text colour to use is decided by
 * ChooseButtonLook, fed from this widget's flags, Qt's down and enabled state, and the hover flag
 * kept by the mouse handlers. Render stacks the background copy, the state image, the icon and the
 * text in that order. paintEvent draws all of this offscreen and copies it through the optional
 * clip region. Every setter that changes the look calls update().
 */
#include "controls/CPngBtn.h"

#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/OffscreenFrame.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

CPngBtn::CPngBtn(QWidget *parent) : QAbstractButton(parent), m_font(SkinFont(15, 400))
{
    // Tracking delivers moves without a held button, which is what sets m_hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void CPngBtn::SetImages(int x, int y, int width, int height, const QImage &normal,
                        const QImage &hover, const QImage &down)
{
    const QRect area(x, y, width, height);
    // The same rectangle is cut from each of the three sources.
    auto cut = [&area](const QImage &source) { return CropImage(source, area); };
    m_normal = cut(normal);
    m_hoverImage = cut(hover);
    m_down = cut(down);
    // The disabled look reuses the normal image; Render fades it with DisabledOpacity.
    m_disabled = cut(normal);
    setFocusPolicy(Qt::NoFocus);
    updateGeometry();
    update();
}

void CPngBtn::SetText(const QString &text, int textOffset)
{
    m_text = text;
    m_textOffset = textOffset;
    update();
}

void CPngBtn::SetLatched(bool latched)
{
    if (m_latched == latched)
        return;
    m_latched = latched;
    update();
}

void CPngBtn::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void CPngBtn::SetTooltip(const QString &text)
{
    setToolTip(text);
}

void CPngBtn::SetTextColors(const QColor &normal, const QColor &hover, const QColor &down)
{
    m_colorNormal = normal;
    m_colorHover = hover;
    m_colorDown = down;
    update();
}

void CPngBtn::SetTextRect(const QRect &rect)
{
    m_textRect = rect;
    m_hasTextRect = true;
    update();
}

void CPngBtn::SetTextFormat(int alignmentFlags)
{
    m_textFormat = alignmentFlags;
    update();
}

void CPngBtn::SetIconImage(const QImage &icon)
{
    m_icon = icon;
    update();
}

void CPngBtn::SetIconX(int x)
{
    m_iconX = x;
    update();
}

void CPngBtn::SetSelectedImage(const QImage &image)
{
    m_selectedImage = image;
    update();
}

void CPngBtn::SetBackgroundImage(const QImage &image)
{
    m_background = image;
    update();
}

void CPngBtn::SetClipRegion(const QRegion &region)
{
    m_clipRegion = region;
    m_clip = true;
    update();
}

void CPngBtn::SetFont(const QFont &font)
{
    m_font = font;
    update();
}

ButtonLook CPngBtn::CurrentLook() const
{
    // Gathers the widget's state for ChooseButtonLook, so the choice of look stays in one pure
    // function.
    ButtonState state;
    state.factoryStyle = m_factoryStyle;
    state.latched = m_latched;
    state.hover = m_hover;
    state.pressed = isDown();
    state.disabled = !isEnabled();
    state.selected = m_selected;
    state.hasSelectedImage = !m_selectedImage.isNull();
    state.pressShift = m_pressShift;
    return ChooseButtonLook(state);
}

QColor CPngBtn::CurrentTextColor() const
{
    switch (CurrentLook().color) {
    case BtnColor::Hover:
        return m_colorHover;
    case BtnColor::Down:
        return m_colorDown;
    case BtnColor::Normal:
        break;
    }
    return m_colorNormal;
}

const QImage &CPngBtn::imageFor(BtnImage which) const
{
    // An empty image for BtnImage::None, returned by reference, so it must outlive the call.
    static const QImage none;
    switch (which) {
    case BtnImage::Normal:
        return m_normal;
    case BtnImage::Hover:
        return m_hoverImage;
    case BtnImage::Down:
        return m_down;
    case BtnImage::Disabled:
        return m_disabled;
    case BtnImage::Selected:
        return m_selectedImage;
    case BtnImage::None:
        break;
    }
    return none;
}

void CPngBtn::Render(QPainter &painter) const
{
    // Without a normal image the button has no size and draws nothing.
    if (m_normal.isNull())
        return;
    const QRect full(QPoint(0, 0), LogicalSize(m_normal));
    // The background is drawn before the opacity change, so only the state image, icon and text
    // fade when disabled.
    if (!m_background.isNull())
        painter.drawImage(full, m_background);
    // A disabled button fades into what it sits on, so it reads as not available.
    if (!isEnabled())
        painter.setOpacity(DisabledOpacity);

    const ButtonLook look = CurrentLook();
    const QImage &image = imageFor(look.image);
    if (!image.isNull())
        painter.drawImage(full.translated(look.shifted ? QPoint(-1, 1) : QPoint()), image);

    // The icon and text test the held press themselves. A factory-style button held without its
    // latch therefore moves its icon and text, while the look chooses an unshifted image.
    const bool pressShifted = m_pressShift && isDown();
    if (!m_icon.isNull()) {
        // The icon is centred vertically at m_iconX.
        QPoint at(m_iconX, (height() - LogicalHeight(m_icon)) / 2);
        if (pressShifted)
            at += QPoint(-1, 1);
        painter.drawImage(at, m_icon);
    }
    if (!m_text.isEmpty())
        drawText(painter, CurrentTextColor(), pressShifted);
}

void CPngBtn::drawText(QPainter &painter, const QColor &color, bool shifted) const
{
    QRect rect = TextArea();
    rect.setLeft(rect.left() + m_textOffset);
    if (shifted)
        rect.translate(-1, 1);
    painter.setFont(m_font);
    painter.setPen(color);
    // An explicit format is used as given, without eliding or single-line layout.
    if (m_textFormat != 0) {
        painter.drawText(rect, m_textFormat, m_text);
        return;
    }
    // A zero or negative offset centres the text. A positive offset, such as 10, aligns it left,
    // starting 10 pixels in.
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine |
                      (m_textOffset <= 0 ? Qt::AlignHCenter : Qt::AlignLeft);
    const QString shown = QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, rect.width());
    painter.drawText(rect, flags, shown);
}

QRect CPngBtn::TextArea() const
{
    return m_hasTextRect ? m_textRect : QRect(QPoint(0, 0), size());
}

void CPngBtn::paintEvent(QPaintEvent *)
{
    // A transparent frame lets the parent show through wherever the images leave gaps.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::transparent, [this](QPainter &painter) { Render(painter); });
    QPainter painter(this);
    if (m_clip)
        painter.setClipRegion(m_clipRegion);
    painter.drawImage(0, 0, frame);
}

void CPngBtn::mouseMoveEvent(QMouseEvent *event)
{
    // Only the first move after entering repaints; later moves just pass on to the base.
    if (!m_hover) {
        m_hover = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CPngBtn::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CPngBtn::mousePressEvent(QMouseEvent *event)
{
    // A factory-style toggle flips its latch on the left press, before the base class handles the
    // press.
    if (event->button() == Qt::LeftButton && m_factoryStyle && m_toggle) {
        m_latched = !m_latched;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void CPngBtn::changeEvent(QEvent *event)
{
    // The look depends on the enabled state, so a change repaints the button.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

QSize CPngBtn::sizeHint() const
{
    // A button without a normal image reports an invalid size hint.
    return m_normal.isNull() ? QSize() : LogicalSize(m_normal);
}
