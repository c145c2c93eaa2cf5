/*
 * Keeps the ids of the profiles the three buttons stand for in m_ids, which bind sets and show
 * reads for labels and latching. Every click goes through those ids. A left click chooses the
 * button's profile, and a right-button release, caught by an event filter on each button, opens
 * that profile's menu. A click on the line opens the menu of the profile the line names. A slot
 * holding 0 stands for no profile and ignores clicks.
 */
#include "ui/main/ProfileRow.h"

#include "base/TextTable.h"
#include "controls/MenuLibrary.h"
#include "settings/ProfileList.h"
#include "settings/UnappliedEdits.h"
#include "ui/profiles/ProfileMenu.h"

#include <QMouseEvent>
#include <algorithm>

void ProfileRow::create(QWidget *window, std::array<CPngBtn, 3> &buttons, const QRect &lineRect, const QFont &font,
                        Handlers handlers)
{
    m_buttons = &buttons;
    m_handlers = std::move(handlers);
    for (size_t n = 0; n < buttons.size(); ++n) {
        connect(&buttons[n], &QAbstractButton::clicked, this, [this, n] {
            CloseSkinnedMenu();
            // An empty slot (0) ignores the click.
            if (m_ids[n])
                m_handlers.choose(m_ids[n]);
        });
        buttons[n].installEventFilter(this);
    }
    m_line.Create(window, lineRect, font, [this] {
        // An empty line names no profile, so the click does nothing; otherwise the menu is for the
        // current profile that show last recorded.
        if (const uint32_t id = m_line.Text().isEmpty() ? 0 : m_shownCurrent)
            m_handlers.menu(m_line, id);
    });
}

void ProfileRow::bind(const ProfileList &profiles)
{
    for (int n = 0; n < int(m_ids.size()); ++n) {
        const ProfileRecord *profile = profiles.at(n);
        // When at gives no profile, the slot becomes 0 and its button stands for none.
        m_ids[size_t(n)] = profile ? profile->profileId : 0;
    }
}

void ProfileRow::show(const ProfileList &profiles, const ProfileRecord *current, const UnappliedEdits &unapplied)
{
    for (int n = 0; n < int(m_ids.size()); ++n) {
        CPngBtn &button = (*m_buttons)[size_t(n)];
        // A slot whose id the list does not find keeps the text it had.
        if (const ProfileRecord *profile = profiles.find(m_ids[size_t(n)]))
            button.SetText(ProfileLabel(*profile, n) + (unapplied.pending(*profile) ? QStringLiteral(" *") : QString()));
        // Only the button whose id equals the current profile's is held down; with no current
        // profile, none is.
        button.SetLatched(current && m_ids[size_t(n)] == current->profileId);
    }
    m_shownCurrent = current ? current->profileId : 0;
    m_line.SetText(currentText(profiles, current));
}

QString ProfileRow::currentText(const ProfileList &profiles, const ProfileRecord *current) const
{
    // The line is empty when there is no current profile or when a button already stands for it,
    // so the same profile is not named twice.
    if (!current || std::find(m_ids.begin(), m_ids.end(), current->profileId) != m_ids.end())
        return {};
    return Text(Tc::msg34) + ListedProfileLabel(profiles, current->profileId);
}

uint32_t ProfileRow::idAt(int n) const
{
    // An out-of-range n gives 0 instead of reading past the array.
    return n >= 0 && n < int(m_ids.size()) ? m_ids[size_t(n)] : 0;
}

void ProfileRow::openMenu(int n)
{
    if (const uint32_t id = idAt(n))
        m_handlers.menu((*m_buttons)[size_t(n)], id);
}

bool ProfileRow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a right-button release is handled; every other event passes through unconsumed.
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent *>(event)->button() != Qt::RightButton)
        return false;
    for (int n = 0; n < int(m_ids.size()); ++n) {
        if (watched == &(*m_buttons)[size_t(n)]) {
            CloseSkinnedMenu();
            openMenu(n);
            // The release is consumed, so the button does not see it.
            return true;
        }
    }
    return false;
}
