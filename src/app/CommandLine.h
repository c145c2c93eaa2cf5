#pragma once
// The program's command line. --tray is its only switch: start hidden in the tray (the autostart
// entry uses it at login). --help, -h and --version are answered before any window system is
// opened. Anything else is reported and ignored, so that a launcher passing something unexpected
// never keeps the program from starting.
#include <QStringList>

struct CommandLine {
    bool trayStart = false;
    QStringList ignored;  // the arguments that mean nothing to the program, in order
};

// Reads the arguments after the program name (Qt's own options already taken out).
CommandLine ParseCommandLine(const QStringList &arguments);
// What the program says on standard error about ignored arguments; empty when there are none.
QString IgnoredArgumentsNotice(const CommandLine &line);

// What the program answers without starting: its usage or its version.
enum class InfoRequest { None, Help, Version };
// Looks at the raw arguments after the program name, before Qt has taken its own options out:
// the first --help, -h or --version decides; the value of a Qt option that takes one (-style
// --help) is not read as a request.
InfoRequest FindInfoRequest(const QStringList &arguments);
