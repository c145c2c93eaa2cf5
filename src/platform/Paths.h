#pragma once
// Folders of the platform and file lookup that ignores the case of names, as on the
// original platform (cfg.ini and Cfg.ini are one file; skins/Check_nr.png finds check_nr.png).
#include <QString>

namespace Paths {
// Folder of the running executable, with a trailing '/'.
QString executableFolder();
// The user's desktop folder ($XDG_DESKTOP_DIR, else the platform's desktop location).
QString desktopFolder();
// The per-user local application-data folder ($XDG_DATA_HOME, else ~/.local/share), no trailing '/'.
QString localAppDataFolder();
// The per-user configuration folder ($XDG_CONFIG_HOME, else ~/.config), no trailing '/'.
QString userConfigFolder();
// The per-user state folder ($XDG_STATE_HOME when it is an absolute path, else ~/.local/state),
// no trailing '/'.
QString userStateFolder();
// folder + relative path, each component matched without regard to case. An exact match wins;
// when nothing matches, the path is returned as given (so opening it fails normally).
QString findNoCase(const QString &folder, const QString &relativePath);
}

// A file beside the program (ProgramFolder()), its name matched without regard to case.
QString ProgramFile(const QString &name);
