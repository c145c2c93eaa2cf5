#pragma once
// The profile menu: what a right click on a profile button offers, the menu of all profiles
// behind "More profiles...", and the labels profiles are shown with. Both menus open as skinned
// menus owned by the lighting panel, which hands the choice (message 1143) to the main window;
// the menu's user value (lParam) tells the two apart.
#include "menuex.h"
#include "settings/ProfileList.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class QObject;
class QWidget;

namespace ProfileMenuFlags {
constexpr int Select = 1;    // item id: a profile id
constexpr int Commands = 2;  // item id: a ProfileCommand
}  // namespace ProfileMenuFlags

enum class ProfileCommand : int {
    Delete = 2,
    Export = 3,
    Import = 4,
    Rename = 5,
    WatchProgram = 6,
    New = 7,
    MoreProfiles = 8,
};

// The profile buttons of the main window stand for the first profiles of the list.
constexpr int ProfileButtonCount = 3;

// The command menu in order: rename, program to watch, export, import, new, delete, and
// "More profiles..." when the list holds more profiles than there are buttons.
std::vector<MenuExItem> ProfileCommandItems(uint32_t profileCount);
// One item per profile in list order: its label, item id the profile id.
std::vector<MenuExItem> ProfileSelectItems(const ProfileList &profiles);

// A profile's label: its name; for an empty name "%s n" of tc_protitle with its 1-based
// position, as the default names read.
QString ProfileLabel(const ProfileRecord &profile, int position);
// The label of the profile with this id in profiles; empty when it is not there.
QString ListedProfileLabel(const ProfileList &profiles, uint32_t id);

// Opens items as a skinned menu for owner, placed as a combo button's menu under button and as
// wide as it; flags come back as lParam with the choice.
void ShowProfileMenu(QObject *owner, const QWidget &button, int flags, std::span<const MenuExItem> items);
