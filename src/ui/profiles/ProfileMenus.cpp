#include "ui/profiles/ProfileMenus.h"

#include "settings/SettingsStore.h"

#include <QWidget>

void ProfileMenus::openCommands(QObject *owner, const QWidget &button, uint32_t id)
{
    m_owner = owner;
    m_button = &button;
    m_profileId = id;
    ShowProfileMenu(owner, button, ProfileMenuFlags::Commands,
                    ProfileCommandItems(SettingsStore::instance().profileList().count()));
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
        if (m_owner && m_button)
            ShowProfileMenu(m_owner, *m_button, ProfileMenuFlags::Select,
                            ProfileSelectItems(SettingsStore::instance().profileList()));
        return;
    }
    if (command < ProfileCommand::Delete || command > ProfileCommand::New)
        return;
    const uint32_t target = m_profileId ? m_profileId : current;
    m_profileId = 0;
    m_handlers.command(command, target);
}
