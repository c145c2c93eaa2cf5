/*
 * Copies a chosen folder into the macro folder in three steps: planImport walks the source with
 * WalkMacroFolder and lists what to take, stage writes each planned file into a fresh hidden
 * staging folder beside the target, and ImportMacroFolder syncs that folder once and renames it
 * onto the target. Every file is written with FileSync::Later, so the single SyncFiles call covers
 * them all. A failure or a cancel deletes the staging folder and reports zero macros.
 */
#include "macro/MacroFolderImport.h"

#include "base/Log.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroLibraryFiles.h"
#include "macro/MacroRecord.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <vector>

namespace {
// A plain file larger than this is not copied; it is listed in skipped with the 16 MB reason
// instead.
constexpr qint64 MaxPlainFileBytes = 16 * 1024 * 1024;  // a folder's picture, a note: never more

// A file to bring in: a macro as read, or another regular file copied as it is.
struct PlannedFile {
    // The path below the source, e.g. "Sub/pic.png" for source/Sub/pic.png; stage rebuilds the
    // same layout below the staging folder.
    QString relative;  // below the source
    bool macro = false;
    // Filled only when macro is true; a plain file carries an empty record and is copied byte for
    // byte.
    StMacro record{};
};

// The files the import takes, in walk order; every entry left out goes to skipped.
std::vector<PlannedFile> planImport(const FolderImport &import, QStringList &skipped)
{
    std::vector<PlannedFile> files;
    const QDir root(import.source);
    // The walk enters the source first, turning -1 into 0. With folderLevels 2, a child is asked
    // at level 0 (0+1 ≤ 2) and taken, a grandchild at level 1 is taken, and a great-grandchild at
    // level 2 (3 > 2) is refused.
    int level = -1;  // of the folder being walked below the source (the source itself is 0)
    MacroFolderVisitor visit;
    visit.acceptFolder = [&](const QFileInfo &) { return level + 1 <= import.folderLevels; };
    visit.enterFolder = [&](const QFileInfo &) { ++level; };
    visit.leaveFolder = [&](const QFileInfo &) { --level; };
    visit.macro = [&](const QFileInfo &file, const StMacro &record) {
        files.push_back({root.relativeFilePath(file.filePath()), true, record});
    };
    // The walk reports every entry it does not read as a macro through this callback, so plain
    // files are picked out here and brought in as copies rather than being listed as skipped.
    visit.skipped = [&](const QFileInfo &entry, const char *reason) {
        const QString relative = root.relativeFilePath(entry.filePath());
        // Names ending in ".mck" are never copied plain: a skipped .mck file is unreadable or
        // read-only, and it would otherwise land in the library without a new id.
        const bool plain = entry.isFile() && !entry.isSymLink()
            && !entry.fileName().endsWith(QLatin1String(".mck"), Qt::CaseInsensitive);
        if (plain && entry.size() <= MaxPlainFileBytes)
            files.push_back({relative, false, {}});
        else if (plain)
            skipped << relative + QStringLiteral(": larger than 16 MB");
        else if (entry.isDir() && !entry.isSymLink() && QByteArrayView(reason) == "folder refused by the tree")
            skipped << relative + QStringLiteral(": deeper than the macro folder's six levels");
        else
            skipped << relative + QStringLiteral(": ") + QString::fromUtf8(reason);
    };
    WalkMacroFolder(import.source, true, visit);
    return files;
}

// A new hidden folder beside target, which the folder walk never enters.
QString makeStagingFolder(const QString &parent, FileResult &failure)
{
    // Up to 100 random base-36 names are tried. Only EEXIST leads to another try; any other error
    // ends the attempt at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString staging = parent + QStringLiteral("/.varkel-import-")
            + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (const int error = FileOps::makeDirectory(staging); error != EEXIST) {
            failure = FileResult::fromErrno(error);
            // On success error is 0, so failure holds an ok result and the new path is returned.
            return error ? QString() : staging;
        }
    }
    failure = FileResult::fromErrno(EEXIST);
    return {};
}

// Writes one planned file into the staging folder.
FileResult stage(const FolderImport &import, const PlannedFile &file, const QString &staging)
{
    const QString to = staging + QLatin1Char('/') + file.relative;
    if (!file.macro) {
        if (!QDir().mkpath(QFileInfo(to).path()))
            return FileResult::fromErrno(errno ? errno : EACCES);
        return FileResult::fromErrno(FileOps::copyRegularFile(import.source + QLatin1Char('/') + file.relative, to,
                                                              FileAccess::Private, FileSync::Later));
    }
    StMacro record = file.record;
    // Each macro gets a fresh id so it cannot collide with an id the list already holds. The dirty
    // flag is set before the record is written.
    record.MacroId = NewMacroId();
    record.MacroFlags |= MacroFlagsDirty;
    FileResult failure;
    if (WriteMacroFile(to, record, &failure, FileSync::Later) != MacroFileWrite::Written)
        return failure.ok() ? FileResult::fromErrno(EIO) : failure;
    return {};
}
}  // namespace

FolderImportResult ImportMacroFolder(const FolderImport &import)
{
    FolderImportResult result;
    const std::vector<PlannedFile> files = planImport(import, result.skipped);
    const QString parent = QFileInfo(import.target).path();
    if (!QDir().mkpath(parent)) {
        result.failure = FileResult::fromErrno(errno ? errno : EACCES);
        return result;
    }
    const QString staging = makeStagingFolder(parent, result.failure);
    if (staging.isEmpty())
        return result;
    int done = 0;
    for (const PlannedFile &file : files) {
        result.failure = stage(import, file, staging);
        // The first failing file stops the loop, and result.failure keeps its reason.
        if (!result.failure)
            break;
        // Counted only after the file is staged, so a file that failed is never included.
        result.macros += file.macro ? 1 : 0;
        if (import.progress && !import.progress(++done, int(files.size()))) {
            result.cancelled = true;
            break;
        }
    }
    if (result.ok())
        result.failure = SyncFiles(staging);
    // renameNoReplace fails if the target exists by now, so an existing folder is never
    // overwritten.
    if (result.ok())
        result.failure = FileResult::fromErrno(FileOps::renameNoReplace(staging, import.target));
    if (!result.ok()) {
        WriteLog("folder import of %s into %s %s", qUtf8Printable(import.source), qUtf8Printable(import.target),
                 result.cancelled ? "cancelled" : qUtf8Printable(result.failure.reason));
        DeleteFolderTree(staging);
        // Nothing reached the library, so no macros are reported.
        result.macros = 0;
    }
    return result;
}
