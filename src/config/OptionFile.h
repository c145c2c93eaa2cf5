#pragma once
// The option loader: reads cfg.ini [OPT] into g_AppOptions, sets up the log right after Debug,
// and reads the [KEY] layout lines last.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile;

// Loads every option from cfg (the already read cfg.ini), then the [KEY] lines into g_defKEY.
// logFilePath is where the log goes when Debug is 2. Always succeeds.
bool LoadOptions(const IniFile &cfg, const QString &logFilePath);

// The user's own option file, $XDG_CONFIG_HOME/varkel/cfg.ini: the shipped cfg.ini belongs to the
// package (root's, shared by every user, replaced on upgrade).
QString UserOptionsPath();
// Takes from user ([OPT] of the user's option file at path, read after LoadOptions) the options
// a user may choose: TrayIcon, Suwnd, ApplyNow, MacroDir, BtnTips, Debug, PSD and GoWithNoDev.
// Keyboard, skin and layout keys there are ignored, with a log line each. The log is set up
// again when Debug comes from there.
void LoadUserOptions(const IniFile &user, const QString &path, const QString &logFilePath);
// The options the last LoadUserOptions took from the user's file, in its order.
const QStringList &UserOptionNames();

// Number lists: split text at commas into at most capacity numbers of the given base; each
// piece must be a whole number (leading blanks allowed, nothing after the digits); parsing stops
// at the first piece that is not. Returns how many were read.
int ParseIntList(const QString &text, int *out, int capacity, int base = 10);
int ParseByteList(const QString &text, uint8_t *out, int capacity, int base);
