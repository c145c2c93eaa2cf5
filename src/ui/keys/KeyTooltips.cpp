/*
 * Supplies tooltips for the keyboard picture by filtering its ToolTip events and finding the key
 * under the point with the picture's HitTest. In the lighting view the text is the key's colour,
 * followed by the odd-record note when there is a current profile and the note is non-empty. In
 * the other view it is the key's function in the current profile, with an extra line when the key
 * is dimmed.
 */
#include "ui/keys/KeyTooltips.h"

#include "base/TextTable.h"
#include "macro/MacroList.h"
#include "settings/KeyDescription.h"
#include "settings/OddRecord.h"
#include "settings/SettingsStore.h"
#include "ui/keys/CKBColorDlg.h"

#include <QHelpEvent>
#include <QToolTip>

KeyTooltips::KeyTooltips(CKBColorDlg &picture) : QObject(&picture), m_picture(picture)
{
    // The picture is this object's QObject parent, so the filter is deleted along with the picture
    // it watches.
    picture.installEventFilter(this);
}

QString KeyTooltips::textAt(QPoint point) const
{
    const int k = m_picture.HitTest(point);
    if (k < 0)
        return {};
    const ProfileRecord *profile = SettingsStore::instance().currentProfile();
    if (m_picture.ViewState() == CKBColorDlg::ViewLighting) {
        const QString text = KeyColourTooltip(k, m_picture.Entry(k).colour);
        const QString note = profile ? OddRecordNote(*profile, k) : QString();
        return note.isEmpty() ? text : text + QLatin1Char('\n') + note;
    }
    // Without a current profile the function view has nothing to describe, so no tooltip shows.
    if (!profile)
        return {};
    // A key dimmed in the Fn layer says why a click on it changes nothing.
    const QString text = KeyFunctionTooltip(*profile, k, MacroNameOf);
    return m_picture.IsDimmed(k) ? text + QLatin1Char('\n') + Text(Tx::fn_no_slot) : text;
}

bool KeyTooltips::eventFilter(QObject *watched, QEvent *event)
{
    // Every other event passes on untouched. A tooltip event is always consumed, whether text is
    // shown or hidden.
    if (watched != &m_picture || event->type() != QEvent::ToolTip)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString text = textAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, &m_picture, m_picture.KeyBounds(m_picture.HitTest(help->pos())));
    return true;
}
