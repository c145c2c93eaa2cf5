#pragma once
// The version of this build, as the window, the launch line and both tools' --version show it.
#include <QString>

// "1.1.0": the project's version, compiled in; no data file changes it.
QString ProgramVersion();
// What `TOOL --version` prints: "TOOL <version>", then the copyright and licence lines.
QString VersionText(const QString &tool);
// Where bugs are reported, as the help texts name it.
QString BugReportUrl();
