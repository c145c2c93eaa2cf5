#pragma once
// Follows the desktop's notification area for a window that lives in it. At login the program
// may start before the panel that hosts its icon: a tray start waits for a host up to a
// deadline before it decides to show the window. A host that comes at any time gets the icon;
// one that leaves takes the icon with it, and the window comes back.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class TrayHost;

class TrayWatch : public QObject {
public:
    struct Handlers {
        std::function<void()> arrived;   // a host is there: add the icon
        std::function<void()> left;      // the host went away
        std::function<void()> noneCame;  // no host came before the deadline
    };
    // How long a tray start waits for a host.
    static constexpr std::chrono::seconds StartWait{10};

    TrayWatch(TrayHost &tray, Handlers handlers);
    // Starts following the host, telling arrived at once when one is there. With a wait and no
    // host, noneCame is told unless a host arrives within wait.
    void start(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    void stop();
    // True while a tray start still waits for a host.
    bool waiting() const { return m_deadline.isActive(); }

private:
    void poll();

    TrayHost &m_tray;
    Handlers m_handlers;
    bool m_present = false;
    QTimer m_poll;
    QTimer m_deadline;
};
