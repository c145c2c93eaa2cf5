// The Varkel program: start-up, then shutdown.
#include "app/CVarkelApp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CVarkelApp theApp({});
    theApp.InitInstance();
    return theApp.ExitInstance();
}
