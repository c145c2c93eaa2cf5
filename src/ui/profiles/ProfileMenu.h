#pragma once
// The profile menu: what a right click on a profile button (or on the "Current:" line) offers,
// and the labels profiles are shown with. The menu opens as a skinned menu owned by the lighting
// panel, which hands the choice (message 1143) to the main window; the menu's user value
// (lParam) tells its commands from other menus' choices.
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
    // The profile list window's own commands.
    Duplicate = 9,
    MoveUp = 10,
    MoveDown = 11,
};

// The profile buttons of the main window stand for the first profiles of the list.
constexpr int ProfileButtonCount = 3;

// The command menu in order: rename, program to watch, export, import, new, delete, and
// "More profiles..." (the profile list window).
std::vector<MenuExItem> ProfileCommandItems();

// A profile's label: its name; for an empty name "%s n" of tc_protitle with its 1-based
// position, as the default names read.
QString ProfileLabel(const ProfileRecord &profile, int position);
// The label of the profile with this id in profiles; empty when it is not there.
QString ListedProfileLabel(const ProfileList &profiles, uint32_t id);

// Opens items as a skinned menu for owner, placed as a combo button's menu under button and as
// wide as it; flags come back as lParam with the choice.
void ShowProfileMenu(QObject *owner, const QWidget &button, int flags, std::span<const MenuExItem> items);
