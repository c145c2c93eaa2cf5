/*
 * Narrows hot-plug notices to the keyboard of the configured ids and updates the driver: an
 * arrival opens it once, a departure closes its handles. Only the first arrival or departure among
 * the keyboard's nodes returns a result other than Ignored.
 */
#include "device/DeviceChange.h"

#include "base/Log.h"
#include "config/AppOptions.h"
#include "device/CUSBDriver.h"

#include <QRegularExpression>

bool HidIdsFromPath(const QString &devicePath, uint16_t &vendorId, uint16_t &productId)
{
    static const QRegularExpression hidName(
        QStringLiteral("^[0-9A-Fa-f]{4}:([0-9A-Fa-f]{4}):([0-9A-Fa-f]{4})\\.[0-9A-Fa-f]+$"));
    const QStringList parts = devicePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Components are searched from the end; for ".../0003:1234:5678.0001/hidraw/hidraw3" this
    // yields vendor 0x1234 and product 0x5678.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        const QRegularExpressionMatch match = hidName.match(*it);
        if (match.hasMatch()) {
            vendorId = uint16_t(match.captured(1).toUInt(nullptr, 16));
            productId = uint16_t(match.captured(2).toUInt(nullptr, 16));
            return true;
        }
    }
    return false;
}

DeviceChangeResult OnDeviceChange(CUSBDriver &driver, DeviceEventKind kind, const QString &devicePath)
{
    uint16_t vendorId = 0, productId = 0;
    if (!HidIdsFromPath(devicePath, vendorId, productId) || vendorId != Options().VID
        || productId != Options().PID)
        return DeviceChangeResult::Ignored;

    if (kind == DeviceEventKind::Arrival) {
        WriteLog("Device IN");
        // Each of the keyboard's nodes announces itself; once connected, the others change nothing.
        if (driver.IsConnected())
            return DeviceChangeResult::Ignored;
        // Never waits; the lock is held through FindDev, so no report sequence can run while the
        // handles are replaced.
        const SequenceLock sequence = driver.TryLockSequence();
        if (!sequence.ownsLock()) {
            WriteLog("Device IN during a report sequence, retry in %d ms", int(ArrivalRetryDelay.count()));
            return DeviceChangeResult::Busy;
        }
        return driver.FindDev() ? DeviceChangeResult::Connected : DeviceChangeResult::NotFound;
    }

    WriteLog("Device OUT");
    const bool wasConnected = driver.IsConnected();
    // Closes the handles on every departure of a matching node, even when nothing was connected.
    driver.ClearHandle();
    // The nodes of one keyboard leave one after the other: only the first one is news.
    if (!wasConnected)
        return DeviceChangeResult::Ignored;
    return DeviceChangeResult::Removed;
}
