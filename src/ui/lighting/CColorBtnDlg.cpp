/*
 * Draws a single framed colour swatch and reports clicks on it to its parent. Each setter stores
 * its value and repaints only when the value changes. Render fills a dark ring, the colour inset
 * by ColourInset pixels, and a 1-pixel frame coloured by the selected flag. A left-button release
 * inside the button closes any open skinned menu and posts a swatch-clicked message to the parent.
 */
#include "ui/lighting/CColorBtnDlg.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinImage.h"
#include "controls/SwallowedKeys.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr uint32_t RingColour = 0x121212;  // the dark ring between the colour and the frame
constexpr int ColourInset = 3;
}  // namespace

CColorBtnDlg::CColorBtnDlg(QWidget *parent) : QWidget(parent)
{
    // Render covers every pixel, so Qt need not clear the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorBtnDlg::SetColor(uint32_t colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void CColorBtnDlg::SetSelected(bool selected)
{
    if (selected == IsSelected())
        return;
    m_selected = selected ? 1 : 0;
    update();
}

void CColorBtnDlg::SetSelectedFrameColor(uint32_t colour)
{
    if (colour == m_selectedFrameColour)
        return;
    m_selectedFrameColour = colour;
    update();
}

void CColorBtnDlg::SetFrameColor(uint32_t colour)
{
    if (colour == m_frameColour)
        return;
    m_frameColour = colour;
    update();
}

void CColorBtnDlg::Render(QPainter &painter) const
{
    painter.fillRect(rect(), ColorFromRef(RingColour));
    painter.fillRect(rect().adjusted(ColourInset, ColourInset, -ColourInset, -ColourInset), ColorFromRef(m_colour));
    painter.setPen(QPen(ColorFromRef(IsSelected() ? m_selectedFrameColour : m_frameColour), 1));
    painter.setBrush(Qt::NoBrush);
    // width()-1 and height()-1 keep the 1-pixel frame on the last column and row instead of
    // outside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void CColorBtnDlg::paintEvent(QPaintEvent *)
{
    // The whole button is rendered through OffscreenFrame at the widget's device pixel ratio on a
    // black fill, then the image is drawn in a single call.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CColorBtnDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release that is still over the button counts, so pressing and then dragging off the
    // button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        CloseSkinnedMenu();
        // The button does not change its own selected flag. It sends its current state and index,
        // and the parent decides what the click means.
        PostWinMessage(parentWidget(), Msg::SwatchClicked, IsSelected() ? 0 : 1, m_index);
    }
    QWidget::mouseReleaseEvent(event);
}

void CColorBtnDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys that IsSwallowedKey reports stop here. All other keys follow the usual QWidget route to
    // the parent.
    if (!IsSwallowedKey(event))
        QWidget::keyPressEvent(event);
}

void CColorBtnDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsSwallowedKey(event))
        QWidget::keyReleaseEvent(event);
}
