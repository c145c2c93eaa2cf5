/*
 * Builds, draws and clicks the line that names the current profile. Create places it and keeps the
 * click callback, SetText shows it only while it has text, and a release inside it runs the
 * callback.
 */
#include "ui/main/CurrentProfileLine.h"

#include "config/AppOptions.h"
#include "controls/SkinImage.h"

#include <QMouseEvent>
#include <QPainter>

void CurrentProfileLine::Create(QWidget *parent, const QRect &rect, const QFont &font, std::function<void()> clicked)
{
    setParent(parent);
    setGeometry(rect);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    m_clicked = std::move(clicked);
    // It starts hidden, and an empty first SetText matches the empty m_text and returns early, so
    // it stays hidden until a name arrives.
    setVisible(false);
}

void CurrentProfileLine::SetText(const QString &text)
{
    // Text that has not changed returns early, so repeated refreshes neither repaint the line nor
    // toggle it.
    if (text == m_text)
        return;
    m_text = text;
    setVisible(!text.isEmpty());
    update();
}

void CurrentProfileLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    // A name wider than the line is cut with an ellipsis at the widget's width instead of running
    // past it.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

void CurrentProfileLine::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release that is still inside the line counts, so pressing and dragging off it cancels
    // the click.
    if (rect().contains(event->position().toPoint()) && m_clicked)
        m_clicked();
    QWidget::mouseReleaseEvent(event);
}
