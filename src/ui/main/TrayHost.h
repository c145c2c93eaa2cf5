#pragma once
// The notification-area icon of the main window, behind an interface so that tests can have a
// tray or none (the offscreen platform has none). A tray is only used when a host is running:
// without one the window must stay reachable.
#include <QIcon>
#include <QString>
#include <functional>

class QMenu;

class TrayHost {
public:
    virtual ~TrayHost() = default;
    // Whether a notification area is there to take the icon.
    virtual bool available() const = 0;
    // Shows the icon with its tip and right-button menu; activate is called on a click or a
    // double click (hosts that speak the status-notifier protocol send no double click).
    virtual void add(const QIcon &icon, const QString &tip, QMenu *menu, std::function<void()> activate) = 0;
    virtual void remove() = 0;
    virtual bool added() const = 0;
    // A balloon with a title and a text (5 seconds).
    virtual void showBalloon(const QString &title, const QString &text) = 0;
};

// The desktop's notification area, through QSystemTrayIcon.
class QtTrayHost : public TrayHost {
public:
    QtTrayHost();
    ~QtTrayHost() override;
    bool available() const override;
    void add(const QIcon &icon, const QString &tip, QMenu *menu, std::function<void()> activate) override;
    void remove() override;
    bool added() const override;
    void showBalloon(const QString &title, const QString &text) override;

private:
    class QSystemTrayIcon *m_icon = nullptr;
};
