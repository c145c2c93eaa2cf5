/*
 * Keeps the folders and window title in file-level strings. The getters return references to them,
 * so each setter changes what every holder sees.
 */
#include "base/Folders.h"

namespace {
QString programFolder;
QString dataFolder;
QString windowTitle;
}  // namespace

const QString &ProgramFolder() { return programFolder; }
const QString &DataFolder() { return dataFolder; }
const QString &WindowTitle() { return windowTitle; }

void SetProgramFolder(const QString &folder) { programFolder = folder; }
void SetDataFolder(const QString &folder) { dataFolder = folder; }
void SetWindowTitle(const QString &title) { windowTitle = title; }
