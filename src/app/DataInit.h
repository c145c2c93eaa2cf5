#pragma once
// Data initialisation: options (which also set up the log), the key layout, LED positions,
// Fn-layer and gesture defaults, all from the files in ProgramFolder().
#include <QString>

// Loads everything in order; logFilePath is where the log goes when Debug is 2.
bool RunDataInitialisation(const QString &logFilePath);
// The log file of this user: Log.txt in the state folder's varkel/ ($XDG_STATE_HOME/varkel,
// by default ~/.local/state/varkel).
QString DefaultLogFilePath();
// The data folder for the appdir option: local application-data folder + appdir + '/'.
QString DataFolderFor(const QString &appdir);
// Start-up as far as the tools need it: program folder, texts, data, window title, data folder
// path (not created). Returns the result of data initialisation.
bool LoadProgramFiles(const QString &programFolder);
