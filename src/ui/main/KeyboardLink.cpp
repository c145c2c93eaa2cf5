/*
 * Turns the device monitor's notices into reconnect attempts and keeps the status line text.
 * notice hands each notice to OnDeviceChange, recounts the keyboards for any result that is not
 * ignored, schedules retries on this object through single-shot timers, and calls the arrived or
 * removed handler. refreshStatus then rebuilds the text and calls statusChanged only when the text
 * reads differently.
 */
#include "ui/main/KeyboardLink.h"

#include "apply/ApplyWorker.h"
#include "base/TextTable.h"
#include "device/CUSBDriver.h"
#include "device/DeviceChange.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "ui/main/KeyboardStatus.h"

#include <QTimer>

KeyboardLink::KeyboardLink(CUSBDriver &driver, Handlers handlers) : m_driver(driver), m_handlers(std::move(handlers))
{
}

void KeyboardLink::notice(DeviceEventKind kind, const QString &devicePath)
{
    notice(kind, devicePath, 1);
}

void KeyboardLink::notice(DeviceEventKind kind, const QString &devicePath, int attempt)
{
    const DeviceChangeResult result = OnDeviceChange(m_driver, kind, devicePath);
    if (result == DeviceChangeResult::Ignored)
        return;
    recount();
    switch (result) {
    case DeviceChangeResult::Busy:
        // A Busy retry comes back through the public overload, so the attempt count starts again
        // at 1 and these retries have no limit.
        QTimer::singleShot(ArrivalRetryDelay, this, [this, kind, devicePath] { notice(kind, devicePath); });
        break;
    case DeviceChangeResult::NotFound:
        // With ArrivalTries at 3, for example, attempts 1 and 2 schedule another try and the third
        // NotFound stops.
        if (attempt < ArrivalTries)
            QTimer::singleShot(ArrivalWait, this,
                               [this, kind, devicePath, attempt] { notice(kind, devicePath, attempt + 1); });
        break;
    case DeviceChangeResult::Connected:
        m_handlers.arrived();
        break;
    case DeviceChangeResult::Removed:
        m_handlers.removed();
        break;
    case DeviceChangeResult::Ignored:
        break;
    }
    // A notice does not know about unapplied edits, so it reuses the flag from the last
    // refreshStatus.
    refreshStatus(m_unapplied);
}

uint32_t KeyboardLink::recount()
{
    m_keyboards = m_driver.CountDevices();
    return m_keyboards;
}

void KeyboardLink::refreshStatus(bool unapplied)
{
    m_unapplied = unapplied;
    const SettingsStore &store = SettingsStore::instance();
    QString status =
        KeyboardStatusText(ReadKeyboardStatus(m_driver, m_keyboards, ApplyWorkerIdle(), store.profileList(), LoadCurrentId()));
    if (unapplied)
        status += QLatin1Char(' ') + Text(Tx::status_unapplied);
    // An unchanged text skips statusChanged, so handlers repaint only on a real change.
    if (status == m_status)
        return;
    m_status = status;
    m_handlers.statusChanged();
}
