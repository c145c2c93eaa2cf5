/*
 * Reports hidraw device arrivals and removals as deviceChanged signals. They come from a udev
 * netlink monitor, read when its socket becomes readable, and from a SimPlugWatch when
 * LOWERDEV_SIM names a folder. start sets both up, stop tears them down, and the destructor calls
 * stop.
 */
#include "platform/DeviceMonitor.h"

#include "platform/SimPlugWatch.h"

#include <QSocketNotifier>
#include <cstring>

#ifdef VARKEL_HAVE_UDEV
#include <libudev.h>
#endif

DeviceMonitor::DeviceMonitor(QObject *parent) : QObject(parent) {}

// Against the simulated keyboard its plug gives the notices, beside udev's for real devices.
void DeviceMonitor::startSimulatedPlug()
{
    const QString folder = QString::fromLocal8Bit(qgetenv("LOWERDEV_SIM"));
    // Does nothing without the variable or when a watch already exists, so repeated start calls
    // keep a single watch.
    if (folder.isEmpty() || m_simPlug)
        return;
    m_simPlug = new SimPlugWatch(folder, this);
    connect(m_simPlug, &SimPlugWatch::deviceChanged, this, &DeviceMonitor::deviceChanged);
}

DeviceMonitor::~DeviceMonitor()
{
    stop();
}

#ifdef VARKEL_HAVE_UDEV

bool DeviceMonitor::start()
{
    startSimulatedPlug();
    // A second start keeps the existing monitor and reports success.
    if (m_monitor)
        return true;
    m_udev = udev_new();
    if (!m_udev)
        return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        // stop also deletes the simulated watch made just above, so a failed start leaves nothing
        // running.
        stop();
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceMonitor::receive);
    return true;
}

void DeviceMonitor::stop()
{
    delete m_simPlug;
    m_simPlug = nullptr;
    // The notifier is deleted before the monitor whose socket it watches is unreferenced.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
}

void DeviceMonitor::receive()
{
    udev_device *device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const char *action = udev_device_get_action(device);
    const char *path = udev_device_get_devpath(device);
    // Only "add" and "remove" are passed on; other udev actions are dropped, and the device is
    // unreferenced either way.
    if (action && path) {
        if (std::strcmp(action, "add") == 0)
            emit deviceChanged(DeviceEventKind::Arrival, QString::fromUtf8(path));
        else if (std::strcmp(action, "remove") == 0)
            emit deviceChanged(DeviceEventKind::Removal, QString::fromUtf8(path));
    }
    udev_device_unref(device);
}

#else

bool DeviceMonitor::start()
{
    startSimulatedPlug();
    // Without udev, start succeeds only when the simulated plug is running.
    return m_simPlug != nullptr;
}

void DeviceMonitor::stop()
{
    delete m_simPlug;
    m_simPlug = nullptr;
}

void DeviceMonitor::receive() {}

#endif
