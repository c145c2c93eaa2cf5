/*
 * A clickable label that shows how many entries were skipped and, on a left click, hands the
 * joined list to the teller callback.
 */
#include "ui/macros/MacroSkippedNote.h"

#include "base/TextTable.h"

#include <QMouseEvent>

MacroSkippedNote::MacroSkippedNote(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 190, 60); background: transparent; }"));
    setCursor(Qt::PointingHandCursor);
    hide();
}

void MacroSkippedNote::ShowSkipped(const QStringList &skipped)
{
    m_skipped = skipped;
    setText(QStringLiteral("\u26A0 ") + Text(Tx::not_loaded).arg(skipped.size()));
    // The text is set even for an empty list, but the label is then hidden.
    setVisible(!skipped.isEmpty());
}

QString MacroSkippedNote::ListText() const
{
    return Text(Tx::not_loaded_list).arg(m_skipped.join(QLatin1Char('\n')));
}

void MacroSkippedNote::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the label counts, so a press dragged out and released
    // elsewhere does nothing.
    if (event->button() == Qt::LeftButton && m_tell && rect().contains(event->position().toPoint()))
        m_tell(ListText());
}
