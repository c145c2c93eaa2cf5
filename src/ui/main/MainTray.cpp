/*
 * Ties the tray icon to TrayWatch. When a host arrives, the icon is added with the menu, which is
 * built on first use; when the host leaves, the icon is removed before the owner is told; noneCame
 * is passed straight on. start stores the icon and tip before starting the watch, because the
 * watch can report a host's arrival inside start. The profile submenu is rebuilt each time it is
 * about to show.
 */
#include "ui/main/MainTray.h"

#include "base/TextTable.h"
#include "controls/MenuLibrary.h"
#include "settings/SettingsStore.h"
#include "ui/profiles/ProfileMenu.h"
#include "ui/main/TrayHost.h"

#include <QAction>
#include <QMenu>

MainTray::MainTray(TrayHost &host, QWidget *owner, Handlers handlers)
    : m_host(host),
      m_owner(owner),
      m_handlers(std::move(handlers)),
      m_watch(host, {[this] { m_host.add(m_icon, m_tip, menu(), m_handlers.activated); },
                     [this] {
                         m_host.remove();
                         // The icon is gone before the owner hears of it, so added() is false and
                         // balloon does nothing from then on.
                         m_handlers.left();
                     },
                     [this] { m_handlers.noneCame(); }})
{
}

void MainTray::start(const QIcon &icon, const QString &tip, std::chrono::milliseconds wait)
{
    m_icon = icon;
    m_tip = tip;
    m_watch.start(wait);
}

void MainTray::stop()
{
    m_watch.stop();
    // Removes the icon even if the watch never reported a host.
    m_host.remove();
}

QMenu *MainTray::menu()
{
    // The menu is built once, on first use; later calls return the same menu.
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(m_owner);
    m_profiles = m_menu->addMenu(Text(Tc::protitle));
    connect(m_profiles, &QMenu::aboutToShow, this, &MainTray::fillProfiles);
    m_menu->addAction(Text(Tc::config), this, [this] { m_handlers.config(); });
    m_menu->addSeparator();
    m_menu->addAction(Text(Tc::exit), this, [this] { m_handlers.exit(); });
    return m_menu;
}

void MainTray::balloon(const QString &text)
{
    // Without an icon, the text is dropped, not queued.
    if (m_host.added())
        m_host.showBalloon(QStringLiteral("Info"), text);
}

// The profiles in list order, the current one checked.
void MainTray::fillProfiles()
{
    m_profiles->clear();
    const SettingsStore &store = SettingsStore::instance();
    const ProfileRecord *current = store.currentProfile();
    // position gives ProfileLabel each profile's list index, counted from 0.
    int position = 0;
    for (const ProfileRecord *profile : store.profileList()) {
        const uint32_t id = profile->profileId;
        // The item carries only the profile id, which profileChosen receives when the item is
        // picked.
        QAction *action = m_profiles->addAction(ProfileLabel(*profile, position++), this, [this, id] {
            CloseSkinnedMenu();
            m_handlers.profileChosen(id);
        });
        action->setCheckable(true);
        // The check compares pointers, so it marks the record that currentProfile returns.
        action->setChecked(profile == current);
    }
}
