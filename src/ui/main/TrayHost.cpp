/*
 * Implements TrayHost over QSystemTrayIcon, holding at most one icon in m_icon, which this host
 * creates and deletes.
 */
#include "ui/main/TrayHost.h"

#include <QSystemTrayIcon>

namespace {
constexpr int BalloonMs = 5000;
}

QtTrayHost::QtTrayHost() = default;

QtTrayHost::~QtTrayHost()
{
    remove();
}

bool QtTrayHost::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayHost::add(const QIcon &icon, const QString &tip, QMenu *menu, std::function<void()> activate)
{
    // Each add replaces any icon shown before, so a second add does not leave two icons.
    remove();
    m_icon = new QSystemTrayIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->setContextMenu(menu);
    // The icon is the connection's context, so the connection ends when remove deletes the icon.
    // Reasons other than a click or a double click, such as the context menu's, are ignored.
    QObject::connect(m_icon, &QSystemTrayIcon::activated, m_icon,
                     [activate = std::move(activate)](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                             activate();
                     });
    m_icon->show();
}

void QtTrayHost::remove()
{
    delete m_icon;
    m_icon = nullptr;
}

bool QtTrayHost::added() const
{
    return m_icon != nullptr;
}

void QtTrayHost::showBalloon(const QString &title, const QString &text)
{
    // With no icon, the balloon is dropped; BalloonMs asks for it to stay 5 seconds.
    if (m_icon)
        m_icon->showMessage(title, text, QSystemTrayIcon::Information, BalloonMs);
}
