#pragma once
// The program's icon for the window and the tray: appico.ico of the program folder, or a drawn
// one when that file is missing or unreadable.
#include <QIcon>

QIcon ProgramIcon();
