/*
 * Runs the program's start-up as a fixed chain of steps, any of which can end it early with an
 * Outcome recorded for callers. The chain is texts and data, the log header, the optional
 * menu-library hook, the skin check, the data folder, the single-instance lock and then the
 * main-dialog hook. The SingleInstance object made here is kept until ExitInstance drops it, so
 * the lock lasts for the whole run.
 */
#include "app/CVarkelApp.h"

#include "app/DataInit.h"
#include "app/SkinCheck.h"
#include "base/Version.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "base/UserPrompt.h"
#include "config/AppOptions.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/WindowRegistry.h"
#include "settings/StoreLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {
const char *const DefaultInstanceName = "VARKEL_TORMIN_MUTEX";
}

CVarkelApp::CVarkelApp(Hooks hooks) : m_hooks(std::move(hooks)) {}

CVarkelApp::~CVarkelApp() = default;

QString CVarkelApp::LaunchLine(int year, int month, int day, int hour, const QString &version)
{
    // Only the year is zero-padded, to four digits; month, day and hour are printed as they are,
    // so year 7, month 3, day 5 and hour 9 give "Launch 0007-3-5:9H, App Ver=" followed by the
    // version.
    return QString::asprintf("Launch %04d-%d-%d:%dH, App Ver=", year, month, day, hour) + version;
}

QString CVarkelApp::InstanceName()
{
    // The text table's mutex entry wins whenever it is non-empty; otherwise the built-in name is
    // used.
    return Text(Tc::mutex).isEmpty() ? QString::fromLatin1(DefaultInstanceName) : Text(Tc::mutex);
}

bool CVarkelApp::prepareDataFolder()
{
    const QString folder = DataFolderFor(Options().appdir);
    // The path is stored before the folder is created, so later code sees it even when creation
    // fails.
    SetDataFolder(folder);
    WriteLog("Mk AppData=%s", qUtf8Printable(folder));
    // Created 0700 with its parents (on a new account ~/.local/share may not exist yet; without
    // the folder no profile or macro could ever be saved), or narrowed to 0700.
    if (const FileResult prepared = PrepareDataFolder(); !prepared) {
        // Logs the error number carried in the FileResult.
        WriteLog("CreateDirectory err=%d", prepared.error);
        return false;
    }
    return true;
}

bool CVarkelApp::InitInstance()
{
    // Must come first: ProgramFile on the next line and the data initialisation resolve their
    // files against this folder.
    SetProgramFolder(Paths::executableFolder());
    LoadTextTable(ProgramFile(QStringLiteral("text.xml")));
    // A failed initialisation is shown through whatever user prompt is installed, then start-up
    // stops.
    if (!RunDataInitialisation(DefaultLogFilePath())) {
        ShowPrompt(QStringLiteral("     Data Init failed.     "), QStringLiteral("Error"), PromptIcon::Error);
        m_outcome = Outcome::DataInitFailed;
        return false;
    }
    // The title has to be set before CheckSkin, which compares the skin against WindowTitle(), and
    // before a second start asks the running window by that title.
    SetWindowTitle(Options().Title.isEmpty() ? Text(Tc::title) : Options().Title);

    const QDateTime now = QDateTime::currentDateTime();
    WriteLog("--------------------------------------------------");
    WriteLog("%s", qUtf8Printable(LaunchLine(now.date().year(), now.date().month(), now.date().day(),
                                             now.time().hour(), ProgramVersion())));

    // An empty hook is skipped, so start-up can run without the menu library.
    if (m_hooks.loadMenuLibrary)
        m_hooks.loadMenuLibrary();
    if (!CheckSkin()) {
        m_outcome = Outcome::SkinRejected;
        return false;
    }
    // The result is not looked at; start-up goes on either way.
    prepareDataFolder();

    m_instance = std::make_unique<SingleInstance>(InstanceName());
    // The callback lets SingleInstance reach the running program's window by its title through
    // WindowRegistry.
    const SingleInstance::State state =
        m_instance->acquire([](const QString &title, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
            WindowRegistry::post(WindowRegistry::find(title), msg, wParam, lParam);
        });
    if (state == SingleInstance::State::AnotherRuns) {
        // Asks the running program to come back from the tray; either result is only reported on
        // standard error.
        if (m_instance->sendToRunning(WindowTitle(), Msg::TrayNotify, 0, Msg::TrayRestore))
            std::fprintf(stderr, "varkel: already running; its window is brought up\n");
        else
            std::fprintf(stderr, "varkel: another start holds the instance lock but does not answer\n");
        // After a second start gives way, singleInstance() returns null.
        m_instance.reset();
        m_outcome = Outcome::SecondInstance;
        return false;
    }
    // A check that could not be made must not keep the program from starting at all.
    if (state == SingleInstance::State::CheckFailed)
        WriteLog("Single instance check failed: %s; running as the only instance",
                 qUtf8Printable(m_instance->failure()));
    // The hook blocks until the main dialog closes.
    if (m_hooks.runMainDialog) {
        m_hooks.runMainDialog();
        m_outcome = Outcome::MainDialogClosed;
    } else {
        m_outcome = Outcome::ChecksPassed;
    }
    // Success and failure both return false; m_outcome tells them apart.
    return false;
}

int CVarkelApp::ExitInstance()
{
    // Drops the single-instance object, which is already null after a second start gave way,
    // before the exit line is logged.
    m_instance.reset();
    WriteLog("Driver exit");
    return 0;
}
