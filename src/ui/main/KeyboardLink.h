#pragma once
// The main window's link to the keyboard as hot-plug notices change it: an arriving keyboard is
// opened (tried again while its node is not ready, or later while a report sequence runs), and
// the status line's text follows the keyboard's state and the profile on it. The window's
// thread never waits here.
#include "platform/DeviceMonitor.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class CUSBDriver;

class KeyboardLink : public QObject {
public:
    struct Handlers {
        std::function<void()> arrived;        // the keyboard was opened
        std::function<void()> removed;        // the keyboard left
        std::function<void()> statusChanged;  // status() reads differently
    };
    KeyboardLink(CUSBDriver &driver, Handlers handlers);

    // A hot-plug notice for a device node, as the device monitor delivers it.
    void notice(DeviceEventKind kind, const QString &devicePath);
    // Counts the plugged keyboards again (counting scans the devices).
    uint32_t recount();
    uint32_t keyboards() const { return m_keyboards; }
    // Reads the keyboard's state and the profile on it again; unapplied: the window holds
    // edits not applied yet.
    void refreshStatus(bool unapplied);
    QString status() const { return m_status; }

private:
    void notice(DeviceEventKind kind, const QString &devicePath, int attempt);

    CUSBDriver &m_driver;
    Handlers m_handlers;
    uint32_t m_keyboards = 0;
    QString m_status;
    bool m_unapplied = false;  // as last told
};
