#pragma once
// The option loader: reads cfg.ini [OPT] into g_AppOptions, sets up the log right after Debug,
// and reads the [KEY] layout lines last.
#include "platform/SafeFile.h"

#include <QByteArray>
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
// again when Debug comes from there. RecentColoursKey is known and left to RecentColours.
void LoadUserOptions(const IniFile &user, const QString &path, const QString &logFilePath);
// The options the last LoadUserOptions took from the user's file, in its order.
const QStringList &UserOptionNames();

// The colour chooser's last colours in the user's option file (config/RecentColours).
inline constexpr char RecentColoursKey[] = "RecentColours";

// The bytes of an option file with key set to value in its first [OPT] section: the first line of
// the key there is replaced and later lines of it in that section are dropped; without one the
// line goes after the section's last entry, and without the section a new [OPT] ends the file.
// Every other line, the byte-order mark and the line endings stay as they were.
QByteArray WithOptionLine(const QByteArray &file, const QString &key, const QString &value);
// Sets key to value in the user's option file at path through the safe writer, creating the
// file and its folder when missing. A file that exists but cannot be read is left alone. The
// failure's reason names the file by its full path (the shipped cfg.ini has the same name).
FileResult WriteUserOption(const QString &path, const QString &key, const QString &value);

// Number lists: split text at commas into at most capacity numbers of the given base; each
// piece must be a whole number (leading blanks allowed, nothing after the digits); parsing stops
// at the first piece that is not. Returns how many were read.
int ParseIntList(const QString &text, int *out, int capacity, int base = 10);
int ParseByteList(const QString &text, uint8_t *out, int capacity, int base);
