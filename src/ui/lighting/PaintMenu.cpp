/*
 * Builds the items of the paint menu, turns a chosen item id back into an action and target group,
 * and opens the menu with the colours from the options. Top-level items use their Action value as
 * id, while the group items sit under the copy item with ids offset by CopyToFirstId. Decode can
 * therefore tell the two kinds apart by range alone.
 */
#include "ui/lighting/PaintMenu.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CComboBtn.h"
#include "controls/MenuLibrary.h"
#include "settings/LightingModel.h"

namespace {
constexpr int MenuWidth = 170;
// Kept above every Action value (1..4), so any id from 10 up can only be a group item.
constexpr int CopyToFirstId = 10;  // the sub-menu item of group g has id CopyToFirstId + g
}  // namespace

namespace PaintMenu {

std::vector<MenuExItem> Items(bool keyPainted, int group)
{
    std::vector<MenuExItem> items;
    if (keyPainted)
        items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, int(Action::PickColour), Text(Tx::pick_colour)));
    items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, int(Action::FillAll), Text(Tx::fill_all)));
    items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, int(Action::ClearAll), Text(Tx::clear_all)));
    // Index of the copy item in the list; each group item passes it where the top-level items pass
    // MENUEX_TOP_LEVEL, which hangs it under that item.
    const int copy = int(items.size());
    items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, int(Action::CopyGroup), Text(Tx::copy_group)));
    const QStringList names = GameGroupEntries();
    // Bounded by both the group count and the names on hand. Group g gets id 10 + g, and the
    // current group is left out: with five groups and group 2, the ids are 10, 11, 13 and 14.
    for (int g = 0; g < GameGroupCount && g < names.size(); ++g)
        if (g != group)
            items.push_back(MakeMenuItem(copy, CopyToFirstId + g, names[g]));
    return items;
}

std::optional<Choice> Decode(uintptr_t itemId)
{
    switch (itemId) {
    // A top-level item's id is its Action value, so it converts straight back. CopyGroup's own
    // item only opens the sub-menu and is not listed.
    case uintptr_t(Action::PickColour):
    case uintptr_t(Action::FillAll):
    case uintptr_t(Action::ClearAll):
        return Choice{Action(itemId)};
    default:
        break;
    }
    // For example, id 12 gives CopyGroup with group 2.
    if (itemId >= CopyToFirstId && itemId < uintptr_t(CopyToFirstId + GameGroupCount))
        return Choice{Action::CopyGroup, int(itemId - CopyToFirstId)};
    return std::nullopt;
}

void Show(QObject *owner, QPoint screenPoint, std::span<const MenuExItem> items)
{
    const AppOptions &options = Options();
    ShowSkinnedMenu(owner, CComboBtn::MenuItemHeight, MenuWidth, screenPoint, options.Menu_txt_clr_nr,
                    options.Menu_txt_clr_ov, options.Menu_txt_clr_dn, Flags, items);
}

}  // namespace PaintMenu
