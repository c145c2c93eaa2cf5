#pragma once
// The profile menus of the main window's profile buttons: the commands of one button's profile,
// and from its "More profiles..." item the list of all profiles under the same button. The
// menus belong to a widget that hands their choices back to chosen(); a command acts on the
// profile whose menu was opened, even if another was selected since.
#include "ui/profiles/ProfileMenu.h"

#include <QPointer>
#include <cstdint>
#include <functional>

class QObject;
class QWidget;

class ProfileMenus {
public:
    struct Handlers {
        std::function<void(uint32_t id)> select;                        // a profile of the list
        std::function<void(ProfileCommand command, uint32_t id)> command;  // a command for a profile
    };
    explicit ProfileMenus(Handlers handlers) : m_handlers(std::move(handlers)) {}

    // Opens the commands of profile id under button, as owner's menu.
    void openCommands(QObject *owner, const QWidget &button, uint32_t id);
    // A choice of either menu: flags ProfileMenuFlags, itemId a ProfileCommand or a profile id;
    // current the current profile's id (0: none).
    void chosen(intptr_t flags, uintptr_t itemId, uint32_t current);

private:
    Handlers m_handlers;
    QPointer<QObject> m_owner;
    QPointer<const QWidget> m_button;  // the button the menus open under
    uint32_t m_profileId = 0;          // the profile whose commands menu is open
};
