#pragma once
// The main window's place in the notification area: the icon with its menu (the profiles, the
// window, exit) whenever a host is there, its balloons, and at a tray start the wait for a host
// (TrayWatch).
#include "ui/main/TrayWatch.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

class QMenu;
class QWidget;
class TrayHost;

class MainTray : public QObject {
public:
    struct Handlers {
        std::function<void()> activated;                 // the icon was clicked
        std::function<void(uint32_t id)> profileChosen;  // a profile of the menu
        std::function<void()> config;                    // the menu's window item
        std::function<void()> exit;                      // the menu's exit item
        std::function<void()> left;                      // the host went away, with the icon
        std::function<void()> noneCame;                  // a tray start found no host in time
    };
    // owner owns the menu.
    MainTray(TrayHost &host, QWidget *owner, Handlers handlers);

    // Follows the host from now on: the icon is added whenever one is there. With a wait (a
    // tray start), noneCame is told unless a host comes within it.
    void start(const QIcon &icon, const QString &tip, std::chrono::milliseconds wait);
    void stop();
    QMenu *menu();
    // A balloon titled "Info", shown only while the icon is there.
    void balloon(const QString &text);

private:
    void fillProfiles();

    TrayHost &m_host;
    QWidget *m_owner;
    Handlers m_handlers;
    TrayWatch m_watch;
    QIcon m_icon;
    QString m_tip;
    QMenu *m_menu = nullptr;      // a child of m_owner
    QMenu *m_profiles = nullptr;  // a child of m_menu
};
