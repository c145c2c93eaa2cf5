// The Varkel program: start-up with real message boxes and the skinned-menu library, the main
// window until the program is ended, then the teardown and shutdown.
#include "app/CVarkelApp.h"
#include "app/CommandLine.h"
#include "base/Version.h"
#include "ProgramUsage.h"
#include "controls/MenuLibrary.h"
#include "controls/QtUserPrompt.h"
#include "platform/MemoryUse.h"
#include "platform/PoolThreads.h"
#include "platform/SafeFile.h"
#include "ui/keys/CKeyFunPickDlg.h"
#include "ui/macros/CMacroDlg.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/profiles/ProfileCommands.h"
#include "ui/main/TrayHost.h"

#include <QApplication>
#include <cstdio>

namespace {
// The main window lives until the program is ended (exit command, close request, 1045, a
// window-manager close or the end of the session); hiding it into the tray does not end it.
void RunMainDialog(QApplication &app, CVarkelDlg::Start start)
{
    app.setQuitOnLastWindowClosed(false);
    QtTrayHost tray;
    CVarkelDlg dialog(tray);
    dialog.SetKeyPicker(RunKeyFunctionPicker);
    dialog.SetMacroEditor(RunMacroEditor);
    dialog.SetProfileCommandHooks(ProgramProfileCommandHooks());
    QObject::connect(&dialog, &CVarkelDlg::programEnds, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (dialog.Initialise(start)) {
        ReuseLargeBlocks();  // the start's short-lived pictures are gone (see Run)
        app.exec();
    }
    dialog.Teardown();
}
}  // namespace

namespace {
int Run(int argc, char **argv)
{
    // The pictures decoded and dropped while the window is built give their memory back.
    ReturnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    const CommandLine line = ParseCommandLine(QApplication::arguments().mid(1));
    std::fputs(qPrintable(IgnoredArgumentsNotice(line)), stderr);
    const CVarkelDlg::Start start = line.trayStart ? CVarkelDlg::Start::InTray : CVarkelDlg::Start::Shown;
    QtUserPrompt prompt;
    SetUserPrompt(&prompt);
    CVarkelApp theApp({.loadMenuLibrary = [] { LoadMenuLibrary(); },
                       .runMainDialog = [&app, start] { RunMainDialog(app, start); }});
    theApp.InitInstance();
    const int exitCode = theApp.ExitInstance();
    SetUserPrompt(nullptr);
    return exitCode;
}
}  // namespace

int main(int argc, char **argv)
{
    // Usage and version need no window system: answered before QApplication looks for one.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (FindInfoRequest(arguments)) {
    case InfoRequest::Help:
        std::fputs(ProgramUsage, stdout);
        std::printf("\nReport bugs at %s\n", qUtf8Printable(BugReportUrl()));
        return 0;
    case InfoRequest::Version:
        std::fputs(qUtf8Printable(VersionText(QStringLiteral("varkel"))), stdout);
        return 0;
    case InfoRequest::None:
        break;
    }
    ReportFileSizeLimitAsError();
    const int exitCode = Run(argc, argv);
    WaitForPoolThreadsToEnd();
    return exitCode;
}
