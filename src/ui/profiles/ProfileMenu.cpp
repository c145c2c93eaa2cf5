/*
 * Builds the items of the profile command menu, the labels profiles are shown with, and the menu's
 * placement under its button. Each item's id is its ProfileCommand number. ShowProfileMenu
 * converts the button's rectangle to screen coordinates, has ComboMenuPosition fit the menu above
 * the screen's bottom, and draws it with the menu text colours from the options.
 */
#include "ui/profiles/ProfileMenu.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CComboBtn.h"
#include "controls/MenuLibrary.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
MenuExItem commandItem(ProfileCommand command, const QString &text)
{
    // The command's number becomes the item id, which ProfileMenus::chosen casts back to a
    // ProfileCommand.
    return MakeMenuItem(MENUEX_TOP_LEVEL, int(command), text);
}
}  // namespace

std::vector<MenuExItem> ProfileCommandItems()
{
    return {
        commandItem(ProfileCommand::Rename, Text(Tc::macro_msg20)),
        commandItem(ProfileCommand::WatchProgram, Text(Tx::watch_program)),
        commandItem(ProfileCommand::Export, Text(Tc::msg32)),
        commandItem(ProfileCommand::Import, Text(Tc::msg33)),
        commandItem(ProfileCommand::New, Text(Tx::new_profile)),
        commandItem(ProfileCommand::Delete, Text(Tc::msg35)),
        commandItem(ProfileCommand::MoreProfiles, Text(Tx::more_profiles)),
    };
}

QString ProfileLabel(const ProfileRecord &profile, int position)
{
    const QString name = ProfileNameText(profile);
    // Example: an unnamed profile at position 0 reads as the protitle text followed by " 1".
    return name.isEmpty() ? QStringLiteral("%1 %2").arg(Text(Tc::protitle)).arg(position + 1) : name;
}

QString ListedProfileLabel(const ProfileList &profiles, uint32_t id)
{
    // Counts the profiles before the match, so the default number shows the profile's place in the
    // list.
    int position = 0;
    for (const ProfileRecord *profile : profiles) {
        if (profile->profileId == id)
            return ProfileLabel(*profile, position);
        ++position;
    }
    return {};
}

void ShowProfileMenu(QObject *owner, const QWidget &button, int flags, std::span<const MenuExItem> items)
{
    if (items.empty())
        return;
    const QRect onScreen(button.mapToGlobal(QPoint(0, 0)), button.size());
    const QScreen *screen = button.screen() ? button.screen() : QGuiApplication::primaryScreen();
    // QRect's bottom is the last row inside, hence the +1; with no screen at all, INT32_MAX puts
    // no limit below.
    const int screenBottom = screen ? screen->availableGeometry().bottom() + 1 : INT32_MAX;
    const QPoint at = ComboMenuPosition(onScreen, int(items.size()), screenBottom);
    const AppOptions &options = Options();
    ShowSkinnedMenu(owner, CComboBtn::MenuItemHeight, button.width() - 4, at, options.Menu_txt_clr_nr,
                    options.Menu_txt_clr_ov, options.Menu_txt_clr_dn, flags, items);
}
