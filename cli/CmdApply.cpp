// varkelctl apply: writes a profile into the keyboard the way the program's apply does, with no
// progress window, printing every command as it completes.
#include "Commands.h"

#include "app/CVarkelApp.h"
#include "apply/ApplySetting.h"
#include "base/Folders.h"
#include "base/Messages.h"
#include "config/AppOptions.h"
#include "device/CUSBDriver.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "platform/SingleInstance.h"
#include "settings/MacroUse.h"
#include "settings/ProfileRecord.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "settings/StoreLock.h"

#include <cerrno>
#include <cstdio>

// Accepts an optional "0x" or "0X" prefix, then reads the rest as base-16 digits, so "0x1F" gives
// 31 and true. A bare "0x" leaves no digits and returns false. The value is written even when
// parsing fails.
bool ParseHex(const QString &text, uint32_t &value)
{
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    value = digits.toUInt(&ok, 16);
    return ok && !digits.isEmpty();
}

namespace {
// Starts at 10 s and is handed to the driver by OpenKeyboard. SetKeyboardLockWait only has an
// effect when it is called before that.
std::chrono::milliseconds keyboardLockWait{10000};

// Two keyboards: an apply could not tell which one is meant, so it writes neither.
bool RefuseSeveralKeyboards(CUSBDriver &driver)
{
    const uint32_t keyboards = driver.CountDevices();
    if (keyboards <= 1)
        return false;
    std::fprintf(stderr, "%u keyboards are connected; unplug all but the one to write:\n", keyboards);
    // One keyboard can show several collections with the same node, so each node is listed once.
    QStringList nodes;
    for (const HidCollectionInfo &c : driver.ListCollections()) {
        if (!nodes.contains(c.node))
            nodes << c.node;
    }
    for (const QString &node : nodes)
        std::fprintf(stderr, "  %s\n", qUtf8Printable(node));
    return true;
}
}  // namespace

void SetKeyboardLockWait(std::chrono::milliseconds wait)
{
    keyboardLockWait = wait;
}

// The order is: load the library, set the lock wait, refuse when several keyboards are connected,
// then search. Every failure prints its reason to stderr and returns false.
bool OpenKeyboard(CUSBDriver &driver)
{
    if (!driver.LoadLowerdev()) {
        std::fprintf(stderr, "cannot load liblowerdev.so: %s\n", qUtf8Printable(driver.LibraryError()));
        return false;
    }
    driver.SetLockWait(keyboardLockWait);
    if (RefuseSeveralKeyboards(driver))
        return false;
    if (driver.FindDev())
        return true;
    // Tells a keyboard that was found but could not be opened apart from no keyboard at all.
    if (driver.AccessDenied())
        std::fprintf(stderr, "the keyboard was found but may not be opened: install the udev rule "
                             "70-varkel.rules and replug it\n");
    else
        std::fprintf(stderr, "no keyboard found\n");
    return false;
}

// True when the program's single instance is running. `reason` completes the printed sentence.
bool ProgramRunsAnd(const char *reason)
{
    if (!SingleInstance::IsRunning(CVarkelApp::InstanceName()))
        return false;
    std::fprintf(stderr, "the program runs and %s: close it first\n", reason);
    return true;
}

bool ProgramRunsAndWouldOverwrite()
{
    return ProgramRunsAnd("would overwrite pro.dct at its next save");
}

// Places whose macro file is missing get no macro from an apply; the rest is applied. True when
// there were any (the command then ends with status 1).
bool WarnMissingMacros(const ProfileRecord &profile)
{
    const QStringList places = PlacesWithMissingMacros(profile, MacroList::instance());
    if (places.isEmpty())
        return false;
    std::fprintf(stderr, "varkelctl: warning: the macro of %s is missing from the macro folder; "
                         "the keyboard got no macro there\n", qUtf8Printable(places.join(QStringLiteral(", "))));
    return true;
}

// The callback prints each step as it completes and flushes, so lines appear at once even when
// stdout is piped. Only the first failing step is kept for the summary line. The result is false
// after a successful apply if any macro was missing. When the apply failed, WarnMissingMacros is
// not reached and no warning is printed.
bool ApplyAndReport(CUSBDriver &driver, const ProfileRecord &profile, uint32_t flags)
{
    QString firstFailure;
    const bool applied = ApplySetting(&driver, &profile, MacroList::instance(), NoWindow, Msg::ApplyProgress, flags,
                                      [&firstFailure](const QString &step, bool ok, const QString &reason) {
                                          if (!ok && firstFailure.isEmpty())
                                              firstFailure = step + QStringLiteral(": ") + reason;
                                          std::printf("  %-24s %s\n", qUtf8Printable(step),
                                                      ok ? "ok" : qUtf8Printable(QStringLiteral("FAILED: ") + reason));
                                          std::fflush(stdout);
                                      });
    std::printf("%s\n", applied ? "apply succeeded" : "apply failed");
    if (!applied)
        std::fprintf(stderr, "varkelctl: the apply failed: %s\n", qUtf8Printable(firstFailure));
    return applied && !WarnMissingMacros(profile);
}

namespace {

const char *const ApplyUsage = "usage: varkelctl apply [--flags HEX] [--restore] [--profile ID]\n";

struct ApplyArgs {
    // A `--flags` value replaces this whole mask; it is not added to it.
    uint32_t flags = ApplyFlag::All;
    bool restore = false;
    QString profileId;
};

// A repeated option keeps its last value. A `--flags` or `--profile` with no value after it falls
// through to the final branch and fails. Flags above 0xFFFF are rejected, so "--flags 0x10000"
// gives the usage text.
bool parseApplyArgs(const QStringList &args, ApplyArgs &out)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--restore")) {
            out.restore = true;
        } else if (arg == QLatin1String("--flags") && i + 1 < args.size()) {
            if (!ParseHex(args[++i], out.flags) || out.flags > 0xFFFF)
                return false;
        } else if (arg == QLatin1String("--profile") && i + 1 < args.size()) {
            out.profileId = args[++i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// A null lock skips the lock check. A lock that is not held fails before the store is read.
bool LoadStore(SettingsStore &store, const StoreLock *lock)
{
    if (lock && !lock->held()) {
        std::fprintf(stderr, "varkelctl: %s\n", qUtf8Printable(lock->failureText()));
        return false;
    }
    if (const FileResult loaded = store.load(); !loaded) {
        std::fprintf(stderr, "varkelctl: %s\n", qUtf8Printable(loaded.reason));
        return false;
    }
    return true;
}

bool SaveStore(const SettingsStore &store)
{
    if (const FileResult saved = SaveProfileStore(store.profileList()); !saved) {
        std::fprintf(stderr, "varkelctl: %s\n", qUtf8Printable(WriteFailureText(ProfileStorePath(), saved)));
        return false;
    }
    return true;
}

// The current profile is used unless an id is given. A given id that names no profile returns null
// and does not fall back to the current one.
const ProfileRecord *LoadApplyData(SettingsStore &store, const QString &profileId, const StoreLock *lock)
{
    if (!LoadStore(store, lock))
        return nullptr;
    const ProfileRecord *profile = store.currentProfile();
    if (!profileId.isEmpty())
        profile = ProfileNamedBy(store, profileId);
    if (!profile)
        return nullptr;
    // The macro list is cleared and reloaded only once a profile was found. This leaves no macros
    // from an earlier load in it.
    MacroList::instance().clear();
    LoadMacroFolderIntoList(MacroFolderPath(), Options().MacroDir != 0, MacroList::instance());
    return profile;
}

// Exit status: 2 for bad arguments, 1 for any failure including missing macros, and 0 only for a
// full success. The store and macros are loaded before the keyboard is opened, so a bad profile id
// never touches the device.
int CmdApply(const QStringList &args)
{
    ApplyArgs parsed;
    if (!parseApplyArgs(args, parsed)) {
        std::fputs(ApplyUsage, stderr);
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    SettingsStore store;
    const ProfileRecord *profile = LoadApplyData(store, parsed.profileId);
    if (!profile)
        return 1;
    CUSBDriver driver;
    if (!OpenKeyboard(driver))
        return 1;
    std::printf("applying profile 0x%06x \"%s\", flags 0x%04x%s\n", profile->profileId,
                qUtf8Printable(ProfileNameText(*profile)), parsed.flags, parsed.restore ? ", restore" : "");
    std::fflush(stdout);
    // The restore choice is set before the apply runs.
    SetRestoreFlag(parsed.restore);
    return ApplyAndReport(driver, *profile, parsed.flags) ? 0 : 1;
}
