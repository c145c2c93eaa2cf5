#pragma once
// The simulated keyboard's plug, for a program run against it (LOWERDEV_SIM): the whole number
// in the folder's "attached" file is how many keyboards are plugged in (without the file,
// LOWERDEV_SIM_COUNT, else 1; a file that holds anything else counts as missing). Each change of
// that number becomes the hot-plug notices real keyboards give, with kernel-style device paths
// carrying the simulated ids (LOWERDEV_SIM_ID, else VID_1209&PID_0005).
#include "platform/DeviceMonitor.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <cstdint>

class SimPlugWatch : public QObject {
    Q_OBJECT
public:
    explicit SimPlugWatch(const QString &folder, QObject *parent = nullptr);

    // The device path the notices give keyboard number (1-based).
    QString devicePath(int number) const;

signals:
    void deviceChanged(DeviceEventKind kind, const QString &devicePath);

private:
    int attachedCount() const;
    void check();

    QString m_folder;
    int m_defaultCount = 1;
    uint16_t m_vendorId = 0x1209;
    uint16_t m_productId = 0x0005;
    int m_count = 0;
    QFileSystemWatcher m_watcher;
};
