#pragma once
// varkelctl commands. Each returns the exit status: 0 success, 1 failure, 2 usage error.
#include <QStringList>

// Loads options, layout and texts from the program folder the way the program does.
// Messages of the loaders go to standard error.
bool LoadProgramData();

int CmdLayout(const QStringList &args);
int CmdOptions(const QStringList &args);
int CmdProfiles(const QStringList &args);
int CmdMacros(const QStringList &args);
int CmdDecode(const QStringList &args);
int CmdDevices(const QStringList &args);
