#pragma once
// The program's command line. --tray is its only switch: start hidden in the tray (the autostart
// entry uses it at login). Anything else is reported and ignored, so that a launcher passing
// something unexpected never keeps the program from starting.
#include <QStringList>

struct CommandLine {
    bool trayStart = false;
    QStringList ignored;  // the arguments that mean nothing to the program, in order
};

// Reads the arguments after the program name (Qt's own options already taken out).
CommandLine ParseCommandLine(const QStringList &arguments);
// What the program says on standard error about ignored arguments; empty when there are none.
QString IgnoredArgumentsNotice(const CommandLine &line);
