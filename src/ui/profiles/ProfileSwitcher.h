#pragma once
// The profile switches that run in the background: the automatic switch of a tick (the running
// programs, under AutoSwitchGate's rules) and a profile chosen in the tray menu. Each hands the
// profile as stored to the apply worker, so the user-interface thread never waits for the
// keyboard and edits not applied never reach it; once the keyboard took it, the window is told
// (it selects the profile) and curid.dct is stored.
#include "apply/ApplyWorker.h"
#include "settings/AutoSwitch.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>

class CUSBDriver;

class ProfileSwitcher : public QObject {
public:
    // The running processes' names (a seam for tests).
    using ProcessSource = std::function<QStringList()>;
    // switched: the keyboard took the profile with this id; the window makes it current.
    // balloon: a short notice for the tray.
    ProfileSwitcher(CUSBDriver &driver, std::function<void(uint32_t id)> switched,
                    std::function<void(const QString &text)> balloon);

    void setProcessSource(ProcessSource source) { m_processNames = std::move(source); }
    // One tick of the automatic switch. Does nothing under a modal window (the picker or the
    // progress dialog work on the current profile) or while a switch is with the worker.
    void tick();
    // The tray menu's choice: switched as the automatic switch does; tried again later while a
    // switch or a modal window is busy.
    void trayChoice(uint32_t id);
    // The user applied a profile himself (Apply): the automatic switch leaves it be.
    void userApplied() { m_gate.userChose(); }
    // The keyboard arrived: a switch that failed may be tried again.
    void keyboardArrived() { m_gate.deviceFound(); }
    void stop() { m_trayRetry.stop(); }

private:
    bool request(uint32_t id, const QString &logLine, std::function<void(SwitchOutcome)> then);

    CUSBDriver &m_driver;
    std::function<void(uint32_t)> m_switched;
    std::function<void(const QString &)> m_balloon;
    ProcessSource m_processNames;
    AutoSwitchGate m_gate;
    bool m_switching = false;  // a switch is with the worker
    uint32_t m_trayChoice = 0;  // a tray choice waiting for its turn
    QTimer m_trayRetry;
};
