#include "ui/ProfileSwitcher.h"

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
    if (!request(wanted, line, [this, wanted](bool applied) { m_gate.applied(wanted, applied); })) {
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
    request(id, QStringLiteral("Tray switch to profile 0x%1").arg(id, 0, 16), [this](bool applied) {
        if (applied)
            m_gate.userChose();
    });
}

// The profile as stored goes to the worker (one in memory only, not stored yet, as it is); then
// answers on this thread whether the keyboard took it. False when the profile is gone.
bool ProfileSwitcher::request(uint32_t id, const QString &logLine, std::function<void(bool)> then)
{
    ProfileList stored;
    LoadProfileStore(stored);
    const ProfileRecord *profile = stored.find(id) ? stored.find(id) : store().findProfile(id);
    if (!profile)
        return false;
    WriteLog("%s", qUtf8Printable(logLine));
    m_switching = true;
    RequestSwitch(*profile, this, [this, id, then = std::move(then)](bool applied) {
        m_switching = false;
        // A profile deleted meanwhile stays deleted; curid.dct names what the keyboard holds.
        if (applied && store().findProfile(id)) {
            m_switched(id);
            if (const FileResult saved = SaveCurrentId(store().findProfile(id)); !saved)
                WriteLog("Switch to profile 0x%x: %s", id, qUtf8Printable(saved.reason));
        }
        then(applied);
    });
    return true;
}
