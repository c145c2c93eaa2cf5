#pragma once
// Process-wide folders and the window title, fixed once at start-up and read-only afterwards.
#include <QString>

// The program's folder, ending in '/': every file beside the program is ProgramFolder() + name.
const QString &ProgramFolder();
// The per-user data folder (profiles, macros), ending in '/'.
const QString &DataFolder();
// The effective main-window title: option Title, else the text tc_title.
const QString &WindowTitle();

void SetProgramFolder(const QString &folder);
void SetDataFolder(const QString &folder);
void SetWindowTitle(const QString &title);
