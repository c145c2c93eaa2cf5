#pragma once
// Hot-plug notices for HID devices: a libudev monitor on the hidraw subsystem, watched on the
// event loop of the thread that starts it, and with LOWERDEV_SIM the simulated keyboard's plug
// (SimPlugWatch). Each notice carries the kernel's device path, e.g.
// /devices/.../0003:1209:0005.000A/hidraw/hidraw3, which names the device's ids.
#include <QObject>
#include <QString>

class QSocketNotifier;
class SimPlugWatch;

enum class DeviceEventKind { Arrival, Removal };

class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeviceMonitor(QObject *parent = nullptr);
    ~DeviceMonitor() override;

    // Starts listening; false when hot-plug notices are not available (no udev).
    bool start();
    void stop();

signals:
    void deviceChanged(DeviceEventKind kind, const QString &devicePath);

private:
    void receive();
    void startSimulatedPlug();

    struct udev *m_udev = nullptr;
    struct udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    SimPlugWatch *m_simPlug = nullptr;  // a child
};
