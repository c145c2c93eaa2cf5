#pragma once
// varkelctl commands. Each returns the exit status: 0 success, 1 failure, 2 usage error.
#include <QStringList>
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
// The keyboard, opened; false with a message on standard error.
bool OpenKeyboard(CUSBDriver &driver);

class SettingsStore;
struct ProfileRecord;
// Loads the profiles into store and the macro folder into the macro list, as the program does
// before an apply; returns the profile with the hex id profileId, or the current one when it is
// empty; none (with a message on standard error) when there is no such profile.
const ProfileRecord *LoadApplyData(SettingsStore &store, const QString &profileId);

// Whether the program runs; then a command must not write what the program holds. Says so on
// standard error: "the program runs and <reason>: close it first".
bool ProgramRunsAnd(const char *reason);
// ProgramRunsAnd for the profiles, which the program would overwrite at its next save.
bool ProgramRunsAndWouldOverwrite();

// Writes the parts flags names of profile into the opened keyboard, printing every command as it
// completes and then whether the apply succeeded.
bool ApplyAndReport(CUSBDriver &driver, const ProfileRecord &profile, uint32_t flags);
