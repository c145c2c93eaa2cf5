/*
 * Loads the program's data files in a fixed order and derives the per-user log and data paths.
 * LoadProgramFiles repeats the front part of the application's start-up without the skin check,
 * the single instance or creating the folder.
 */
#include "app/DataInit.h"

#include "base/Folders.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

bool RunDataInitialisation(const QString &logFilePath)
{
    // Each run starts from cleared key tables before any file is read.
    ResetKeyTables();
    const IniFile cfg = IniFile::load(ProgramFile(QStringLiteral("cfg.ini")));
    // Only failed options abort the initialisation; the results of the user-option, LED, Fn and
    // gesture loads are not checked.
    if (!LoadOptions(cfg, logFilePath))
        return false;
    LoadUserOptions(IniFile::load(UserOptionsPath()), UserOptionsPath(), logFilePath);
    LoadLedKeys(IniFile::load(ProgramFile(QStringLiteral("Led.ini"))));
    LoadFnKeys(cfg);
    // Gestures depend on the Gest option, so they are loaded only after the options.
    if (Options().Gest != 0)
        LoadGestures(cfg);
    return true;
}

QString DefaultLogFilePath()
{
    return Paths::userStateFolder() + QStringLiteral("/varkel/Log.txt");
}

QString DataFolderFor(const QString &appdir)
{
    // The folder always ends with a slash: appdir "abc" gives "<local app data>/abc/", and an
    // empty appdir gives "<local app data>/".
    QString folder = Paths::localAppDataFolder() + QLatin1Char('/');
    if (!appdir.isEmpty())
        folder += appdir + QLatin1Char('/');
    return folder;
}

bool LoadProgramFiles(const QString &programFolder)
{
    SetProgramFolder(programFolder);
    LoadTextTable(ProgramFile(QStringLiteral("text.xml")));
    if (!RunDataInitialisation(DefaultLogFilePath()))
        return false;
    SetWindowTitle(Options().Title.isEmpty() ? Text(Tc::title) : Options().Title);
    SetDataFolder(DataFolderFor(Options().appdir));
    return true;
}
