/*
 * Builds item paths below the macro folder and does the library's disk work: making a file's
 * missing folders, writing a record with unsaved changes, exporting a folder tree, finding a free
 * name and deleting a folder tree. Every path component on the way to a file below the macro
 * folder goes through PassError, so a link there stops the operation. DeleteFolderTree and
 * DeleteFolderContent call each other to walk nested folders, and each level is checked again
 * against the macro folder.
 */
#include "macro/MacroLibraryFiles.h"

#include "base/Log.h"
#include "macro/MacroFolder.h"
#include "macro/MacroName.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

using FileOps::EntryType;

namespace {
// Folders whose path has this many characters or more are not listed, so their files stay out of
// an export.
constexpr int MaxFolderPathLength = 257;

// Folders named like this are neither exported nor deleted.
bool IsSkippedFolderName(const QString &name)
{
    return name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('$'));
}

void LogCreateFailure(const QString &path, int error)
{
    WriteLog("MyCreateFile: %s, error=0x%x", qUtf8Printable(path), unsigned(error));
}

// errno of a path component that may not be passed on the way to a file below the macro folder.
int PassError(const QString &prefix)
{
    // A real folder passes and a missing one gives ENOENT, so the caller can create it. A link
    // below the macro folder gives ELOOP, while elsewhere a link that leads to a folder passes.
    switch (FileOps::entryType(prefix)) {
    case EntryType::Directory:
        return 0;
    case EntryType::SymLink:
        return IsBelowMacroFolder(prefix) ? ELOOP : (QFileInfo(prefix).isDir() ? 0 : ENOTDIR);
    case EntryType::Missing:
        return ENOENT;
    default:
        return ENOTDIR;
    }
}
}  // namespace

bool IsBelowMacroFolder(const QString &path)
{
    return path.startsWith(MacroFolderPath() + QLatin1Char('/'));
}

// Climbs from the item through its parents, prepending each name, so macro m in folder f gives
// MacroFolderPath()/f/m.mck. Only the item's own name is checked as a macro name; every name above
// it is checked as a folder name.
bool TreeItem_To_FilePath(const MacroTree &tree, MacroItemId id, QString &path)
{
    QStringList names;
    const MacroTreeItem *at = tree.item(id);
    if (!at)
        return false;
    const NameUse use = at->kind == MacroItemKind::Macro ? NameUse::Macro : NameUse::Folder;
    for (; at; at = tree.item(at->parent)) {
        if (names.size() == MaxItemLevels || !IsSafeEntryName(at->text, names.isEmpty() ? use : NameUse::Folder))
            return false;
        names.prepend(at->text);
    }
    QString built = MacroFolderPath() + QLatin1Char('/') + names.join(QLatin1Char('/'));
    if (use == NameUse::Macro)
        built += QStringLiteral(".mck");
    if (built.size() > MaxPathLength)
        return false;
    path = built;
    return true;
}

bool MakeSureFolderExist(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).path();
    // Below an existing macro folder only the components below it need a look (a batch of 2000
    // files would otherwise check every folder above it for every file).
    const QString macroFolder = MacroFolderPath();
    const bool belowExisting = IsBelowMacroFolder(filePath) && PassError(macroFolder) == 0;
    // Example: below macro folder M, M/a/b/x.mck gives parts a and b, with prefix M/. Elsewhere,
    // /home/u/x.mck splits into an empty first part, which only keeps the leading '/', then home
    // and u.
    const QStringList parts = (belowExisting ? folder.mid(macroFolder.size() + 1) : folder).split(QLatin1Char('/'));
    QString prefix = belowExisting ? macroFolder + QLatin1Char('/') : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        prefix += parts[i];
        if (!parts[i].isEmpty()) {
            int error = PassError(prefix);
            // Only a missing component is created. A component that cannot be passed, or a
            // creation that fails, stops the walk, and folders made before it stay.
            if (error == ENOENT)
                error = FileOps::makeDirectory(prefix);
            if (error) {
                WriteLog("MakeSureFolderExist: create dir %s, err=0x%x", qUtf8Printable(prefix), unsigned(error));
                return false;
            }
        }
        prefix += QLatin1Char('/');
    }
    return true;
}

MacroFileWrite MyCreateFile(const QString &path, StMacro &record, FileResult *failure, FileSync sync)
{
    // A record without unsaved changes is left alone, and no folder is made.
    if (!(record.MacroFlags & MacroFlagsDirty))
        return MacroFileWrite::NotDirty;
    if (!MakeSureFolderExist(path))
        return MacroFileWrite::CreateFailed;
    const EntryType place = FileOps::entryType(path);
    if (place != EntryType::Missing && place != EntryType::RegularFile) {
        LogCreateFailure(path, place == EntryType::SymLink ? ELOOP : EISDIR);
        return MacroFileWrite::CreateFailed;
    }
    // Cleared so that the errno logged after a failed create comes from this write.
    errno = 0;
    const MacroFileWrite result = WriteMacroFile(path, record, failure, sync);
    if (result == MacroFileWrite::CreateFailed)
        LogCreateFailure(path, errno);
    return result;
}

namespace {
// Stops at the first error and returns it; entries removed before it stay removed.
int DeleteFolderContent(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (FileOps::entryType(path) == EntryType::Directory) {
            if (IsSkippedFolderName(name))
                continue;
            if (const int error = DeleteFolderTree(path))
                return error;
        } else if (const int error = FileOps::removeFile(path)) {
            WriteLog("DeleteFile %s, err=%d", qUtf8Printable(path), error);
            return error;
        }
    }
    return 0;
}
}  // namespace

namespace {
// The regular files below folder, as paths relative to base.
void ListRegularFiles(const QString &folder, const QString &relative, QStringList &files)
{
    if (folder.size() >= MaxFolderPathLength)
        return;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        // Links and other entries are neither listed nor followed.
        switch (FileOps::entryType(path)) {
        case EntryType::RegularFile:
            files << relative + name;
            break;
        case EntryType::Directory:
            if (!IsSkippedFolderName(name))
                ListRegularFiles(path, relative + name + QLatin1Char('/'), files);
            break;
        default:
            break;
        }
    }
}
}  // namespace

FileResult ExportFolderTree(const QString &source, const QString &target)
{
    if (FileOps::entryType(source) != EntryType::Directory)
        return FileResult::fromErrno(ENOENT);
    QStringList files;
    // The list is complete before target is made, so a target inside source never gets listed.
    ListRegularFiles(source, QString(), files);
    if (!QDir().mkpath(target))
        return FileResult::fromErrno(errno ? errno : EACCES);
    for (const QString &file : files) {
        const QString to = target + QLatin1Char('/') + file;
        int error = QDir().mkpath(QFileInfo(to).path()) ? 0 : (errno ? errno : EACCES);
        // Each copy is left unsynced; SyncFiles syncs the whole target once, after the last copy.
        if (!error)
            error = FileOps::copyRegularFileReplacing(source + QLatin1Char('/') + file, to, FileAccess::Shared,
                                                      FileSync::Later);
        if (error) {
            WriteLog("ExportFolderTree: %s, error=0x%x", qUtf8Printable(to), unsigned(error));
            return FileResult::fromErrno(error);
        }
    }
    return SyncFiles(target);
}

QString FreeEntryName(const QString &folder, const QString &name)
{
    QString free = name;
    // Each try is built from the original name, so A gives A (2), then A (3), never A (2) (3).
    for (int n = 2; FileOps::entryType(folder + free) != EntryType::Missing; ++n)
        free = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return free;
}

int DeleteFolderTree(const QString &folder)
{
    // The macro folder itself is refused too, because IsBelowMacroFolder needs a '/' after it.
    if (!IsBelowMacroFolder(folder))
        return EPERM;
    switch (FileOps::entryType(folder)) {
    case EntryType::Missing:
        return ENOENT;
    case EntryType::Directory:
        break;
    default:
        return FileOps::removeFile(folder);
    }
    if (const int error = DeleteFolderContent(folder))
        return error;
    return FileOps::removeDirectory(folder);
}
