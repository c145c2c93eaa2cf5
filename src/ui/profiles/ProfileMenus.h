#pragma once
// The profile menu of the main window: the commands of one profile, opened under its button or
// the "Current:" line; its "More profiles..." item opens the profile list window. The menu
// belongs to a widget that hands the choice back to chosen(); a command acts on the profile whose
// menu was opened, even if another was selected since. A choice with the Select flag (message
// 1143's other use) selects a profile.
#include "ui/profiles/ProfileMenu.h"

#include <cstdint>
#include <functional>

class QObject;
class QWidget;

class ProfileMenus {
public:
    struct Handlers {
        std::function<void(uint32_t id)> select;                        // a profile to select
        std::function<void(ProfileCommand command, uint32_t id)> command;  // a command for a profile
        std::function<void()> openList;                                   // "More profiles..."

    };
    explicit ProfileMenus(Handlers handlers) : m_handlers(std::move(handlers)) {}

    // Opens the commands of profile id under anchor, as owner's menu.
    void openCommands(QObject *owner, const QWidget &anchor, uint32_t id);
    // A choice of either menu: flags ProfileMenuFlags, itemId a ProfileCommand or a profile id;
    // current the current profile's id (0: none).
    void chosen(intptr_t flags, uintptr_t itemId, uint32_t current);

private:
    Handlers m_handlers;
    uint32_t m_profileId = 0;  // the profile whose commands menu is open
};
