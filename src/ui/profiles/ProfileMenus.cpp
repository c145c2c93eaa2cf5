/*
 * Remembers which profile's command menu was opened and turns a later choice into a selection, a
 * command or the list window.
 */
#include "ui/profiles/ProfileMenus.h"

void ProfileMenus::openCommands(QObject *owner, const QWidget &anchor, uint32_t id)
{
    m_profileId = id;
    ShowProfileMenu(owner, anchor, ProfileMenuFlags::Commands, ProfileCommandItems());
}

void ProfileMenus::chosen(intptr_t flags, uintptr_t itemId, uint32_t current)
{
    if (flags == ProfileMenuFlags::Select) {
        if (current != itemId)
            m_handlers.select(uint32_t(itemId));
        return;
    }
    if (flags != ProfileMenuFlags::Commands)
        return;
    const auto command = ProfileCommand(itemId);
    if (command == ProfileCommand::MoreProfiles) {
        m_profileId = 0;
        m_handlers.openList();
        return;
    }
    // Ids outside Delete to New, such as the list window's own commands, are dropped.
    if (command < ProfileCommand::Delete || command > ProfileCommand::New)
        return;
    // Clearing the id keeps it from reaching a later choice; with none stored, the current profile
    // is used.
    const uint32_t target = m_profileId ? m_profileId : current;
    m_profileId = 0;
    m_handlers.command(command, target);
}
