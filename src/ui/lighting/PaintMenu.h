#pragma once
// The menu of a right click on the keyboard picture while keys are painted: take the clicked
// key's colour as the paint colour, fill or clear every key, copy the game group to another
// group. It opens as a skinned menu owned by the lighting panel; its user value (lParam of the
// choice) tells its choices from those of the profile menus the panel also receives.
#include "menuex.h"

#include <QPoint>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QObject;

namespace PaintMenu {

constexpr int Flags = 0x50;

enum class Action { PickColour = 1, FillAll = 2, ClearAll = 3, CopyGroup = 4 };

// A choice of the menu: the action and, for CopyGroup, the target group 0..4.
struct Choice {
    Action action;
    int group = -1;
    bool operator==(const Choice &) const = default;
};

// The items: "Use this key's colour" when the key clicked shows a colour, "Fill all keys",
// "Clear all keys" and "Copy this group to" with the game groups other than group as its
// sub-menu (group outside 0..4: every group).
std::vector<MenuExItem> Items(bool keyPainted, int group);
// The choice an item id stands for; none for an id the menu never gives.
std::optional<Choice> Decode(uintptr_t itemId);
// Opens items for owner with their top-left corner at a screen point.
void Show(QObject *owner, QPoint screenPoint, std::span<const MenuExItem> items);

}  // namespace PaintMenu
