// The Varkel program: start-up with real message boxes and the skinned-menu library, then shutdown.
#include "app/CVarkelApp.h"
#include "controls/MenuLibrary.h"
#include "controls/QtUserPrompt.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtUserPrompt prompt;
    SetUserPrompt(&prompt);
    CVarkelApp theApp({.loadMenuLibrary = [] { LoadMenuLibrary(); }, .runMainDialog = {}});
    theApp.InitInstance();
    const int exitCode = theApp.ExitInstance();
    SetUserPrompt(nullptr);
    return exitCode;
}
