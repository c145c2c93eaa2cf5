#pragma once
// A folder of macros brought into the macro folder: each macro file written once with a new id
// (so it can never take over a key's macro), other regular files (a folder's picture) copied as
// they are, all into a hidden staging folder that one sync and one rename put into place. A
// cancel or a failure removes the staging folder, so the library is either unchanged or has the
// whole folder. Reads and writes files only: it may run on a worker thread.
#include "platform/SafeFile.h"

#include <QString>
#include <QStringList>
#include <functional>

struct FolderImport {
    QString source;        // the folder chosen
    QString target;        // its place in the macro folder; must not exist
    int folderLevels = 0;  // how many levels of sub-folders target may hold (the tree's limit)
    // Called after each file with how many are done of how many; false cancels.
    std::function<bool(int done, int total)> progress;
};

struct FolderImportResult {
    FileResult failure;    // the first write that failed; ok otherwise
    bool cancelled = false;
    int macros = 0;        // macro files written
    QStringList skipped;   // "path below source: reason" for each entry left out
    bool ok() const { return failure.ok() && !cancelled; }
};

FolderImportResult ImportMacroFolder(const FolderImport &import);
