#pragma once
// varkelctl commands. Each returns the exit status: 0 success, 1 failure, 2 usage error.
#include <QStringList>
#include <chrono>
#include <cstdint>

// Loads options, layout and texts from the program folder the way the program does.
// Messages of the loaders go to standard error.
bool LoadProgramData();

int CmdLayout(const QStringList &args);
int CmdOptions(const QStringList &args);
int CmdProfiles(const QStringList &args);
int CmdMacros(const QStringList &args);
int CmdDecode(const QStringList &args);
int CmdDevices(const QStringList &args);
int CmdApply(const QStringList &args);
int CmdKeytable(const QStringList &args);
int CmdAutoswitch(const QStringList &args);
int CmdSetkey(const QStringList &args);
int CmdLighting(const QStringList &args);
int CmdExport(const QStringList &args);
int CmdImport(const QStringList &args);
int CmdRename(const QStringList &args);
int CmdWatch(const QStringList &args);

// A hexadecimal number, with or without 0x.
bool ParseHex(const QString &text, uint32_t &value);
class CUSBDriver;
// How long a command waits for the keyboard while another program writes to it (--wait).
void SetKeyboardLockWait(std::chrono::milliseconds wait);
// The keyboard, opened, with that lock wait; false with a message on standard error. Two
// keyboards are refused (listed): the command could not tell which one the user means.
bool OpenKeyboard(CUSBDriver &driver);

class SettingsStore;
class StoreLock;
struct ProfileRecord;
// Loads the profiles into store (a fresh account's defaults are stored then). False with the
// reason on standard error when lock (a command that changes the store holds one from before
// the load to after its save) is not held, or when the defaults could not be stored.
bool LoadStore(SettingsStore &store, const StoreLock *lock = nullptr);
// The profile that the argument of --profile names: a hex id (with or without 0x), or a
// position 1..N in the order `varkelctl profiles` lists them. A text that reads as both, naming
// two profiles, names neither (an id with 0x is never a position). None with the reason on
// standard error.
const ProfileRecord *ProfileNamedBy(const SettingsStore &store, const QString &idOrPosition);
// Loads the profiles into store and the macro folder into the macro list, as the program does
// before an apply; returns the profile profileId names (ProfileNamedBy), or the current one when
// it is empty; none (with a message on standard error) when there is no such profile.
// A command that changes the store passes the StoreLock it holds (see LoadStore).
const ProfileRecord *LoadApplyData(SettingsStore &store, const QString &profileId, const StoreLock *lock = nullptr);
// Writes pro.dct from store; false with the file and the reason on standard error.
bool SaveStore(const SettingsStore &store);

// Whether the program runs; then a command must not write what the program holds. Says so on
// standard error: "the program runs and <reason>: close it first".
bool ProgramRunsAnd(const char *reason);
// ProgramRunsAnd for the profiles, which the program would overwrite at its next save.
bool ProgramRunsAndWouldOverwrite();

// Writes the parts flags names of profile into the opened keyboard, printing every command as it
// completes and then whether the apply succeeded.
bool ApplyAndReport(CUSBDriver &driver, const ProfileRecord &profile, uint32_t flags);
