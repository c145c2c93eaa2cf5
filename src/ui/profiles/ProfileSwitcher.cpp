#include "ui/profiles/ProfileSwitcher.h"

#include "apply/ApplyWorker.h"
#include "base/Log.h"
#include "base/TextTable.h"
#include "device/CUSBDriver.h"
#include "platform/ProcessTable.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <algorithm>
#include <memory>

namespace {
constexpr int TrayRetryMs = 500;

SettingsStore &store()
{
    return SettingsStore::instance();
}
}  // namespace

ProfileSwitcher::ProfileSwitcher(CUSBDriver &driver, std::function<void(uint32_t)> switched,
                                 std::function<void(const QString &)> balloon)
    : m_driver(driver), m_switched(std::move(switched)), m_balloon(std::move(balloon))
{
    // One scanner for all ticks: it reads a process's command line only while it may change.
    m_processNames = [scanner = std::make_shared<ProcessScanner>()] { return ProcessNames(scanner->scan()); };
    m_trayRetry.setSingleShot(true);
    m_trayRetry.setInterval(TrayRetryMs);
    connect(&m_trayRetry, &QTimer::timeout, this, [this] { trayChoice(m_trayChoice); });
}

void ProfileSwitcher::tick()
{
    if (m_switching || QApplication::activeModalWidget())
        return;
    const ProfileList &profiles = store().profileList();
    if (!AnyProfileNamesProgram(profiles))
        return;
    const std::vector<AutoSwitchMatch> matches = FindAutoSwitchProfiles(profiles, m_processNames());
    std::vector<uint32_t> selected;
    for (const AutoSwitchMatch &match : matches)
        selected.push_back(match.profile->profileId);
    // What the keyboard holds is what was last applied, whatever the window shows.
    const uint32_t wanted = m_gate.tick(selected, LoadCurrentId());
    // Without the keyboard the switch waits for it; with two it could not tell which is meant.
    if (wanted == 0 || !m_driver.IsConnected() || m_driver.CountDevices() > 1)
        return;
    const auto match = std::find_if(matches.begin(), matches.end(),
                                    [&](const AutoSwitchMatch &m) { return m.profile->profileId == wanted; });
    const QString why = match != matches.end() ? QStringLiteral("%1 runs").arg(match->processName)
                                               : QStringLiteral("back: no watched program runs");
    const QString line = QStringLiteral("Automatic switch to profile 0x%1 (%2)").arg(wanted, 0, 16).arg(why);
    // Another program writing to the keyboard: the next tick asks again.
    const auto outcome = [this, wanted](SwitchOutcome result) {
        if (result != SwitchOutcome::Busy)
            m_gate.applied(wanted, result == SwitchOutcome::Applied);
    };
    if (!request(wanted, line, outcome)) {
        WriteLog("Automatic switch to profile 0x%x dropped: the profile is gone", wanted);
        m_gate.applied(wanted, false);
    }
}

void ProfileSwitcher::trayChoice(uint32_t id)
{
    m_trayChoice = 0;
    if (!store().findProfile(id) || id == LoadCurrentId())
        return;  // already on the keyboard
    if (!m_driver.IsConnected())
        return;
    if (m_driver.CountDevices() > 1) {
        m_balloon(Text(Tc::msg11));
        return;
    }
    if (m_switching || QApplication::activeModalWidget()) {
        m_trayChoice = id;
        m_trayRetry.start();
        return;
    }
    request(id, QStringLiteral("Tray switch to profile 0x%1").arg(id, 0, 16), [this, id](SwitchOutcome result) {
        if (result == SwitchOutcome::Applied)
            m_gate.userChose();
        if (result == SwitchOutcome::Busy) {  // another program is writing to the keyboard
            m_trayChoice = id;
            m_trayRetry.start();
        }
    });
}

// The profile as stored goes to the worker (one in memory only, not stored yet, as it is); then
// answers on this thread whether the keyboard took it. False when the profile is gone.
bool ProfileSwitcher::request(uint32_t id, const QString &logLine, std::function<void(SwitchOutcome)> then)
{
    ProfileList stored;
    LoadProfileStore(stored);
    const ProfileRecord *profile = stored.find(id) ? stored.find(id) : store().findProfile(id);
    if (!profile)
        return false;
    WriteLog("%s", qUtf8Printable(logLine));
    m_switching = true;
    RequestSwitch(*profile, this, [this, id, then = std::move(then)](SwitchOutcome outcome) {
        m_switching = false;
        if (outcome == SwitchOutcome::Busy)
            WriteLog("Switch to profile 0x%x waits: another program is writing to the keyboard", id);
        // A profile deleted meanwhile stays deleted; curid.dct names what the keyboard holds.
        // Stored before the window hears of it: the window reads what the keyboard holds there.
        if (outcome == SwitchOutcome::Applied && store().findProfile(id)) {
            if (const FileResult saved = SaveCurrentId(store().findProfile(id)); !saved)
                WriteLog("Switch to profile 0x%x: %s", id, qUtf8Printable(saved.reason));
            m_switched(id);
        }
        then(outcome);
    });
    return true;
}
