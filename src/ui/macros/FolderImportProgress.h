#pragma once
// A folder import run on a worker thread while the window stays responsive: after a moment the
// skinned progress window shows how many files are done with Cancel, which stops the import
// (ImportMacroFolder then leaves nothing behind).
#include "macro/MacroFolderImport.h"

#include <functional>

class QWidget;

using FolderImporter = std::function<FolderImportResult(const FolderImport &import)>;

FolderImportResult RunFolderImportWithProgress(QWidget *owner, FolderImport import,
                                               const FolderImporter &importer = ImportMacroFolder);
