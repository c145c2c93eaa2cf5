#include "macro/MacroFolder.h"

#include "base/Folders.h"
#include "macro/MacroName.h"
#include "macro/MacroReconcile.h"

#include <QDir>
#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {
constexpr int MaxFolderPathLength = 257;
constexpr const char *LongPathReason = "folder path of 257 characters or more";
// The library could neither save nor delete under such a name.
constexpr const char *UnusableNameReason =
    "name with a control or format character, a backslash, an unpaired surrogate, or only blanks";

template <typename Callback, typename... Args>
void Report(const Callback &callback, const Args &...args)
{
    if (callback)
        callback(args...);
}

// Entries of one folder, hidden and special ones included, in case-insensitive name order
// (names equal but for case in plain order, so the order never depends on the file system).
QFileInfoList SortedEntries(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Each name is taken once: asking a QFileInfo for it builds a new string every time.
    std::vector<std::pair<QString, qsizetype>> names;
    names.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        names.emplace_back(entries[i].fileName(), i);
    std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) {
        const int folded = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.first < b.first;
    });
    QFileInfoList sorted;
    sorted.reserve(entries.size());
    for (const auto &name : names)
        sorted.append(entries[name.second]);
    return sorted;
}

// Why a sub-folder is not entered, or none.
const char *FolderSkipReason(const QFileInfo &folder, bool withSubFolders)
{
    if (!withSubFolders)
        return "sub-folder (MacroDir is off)";
    if (folder.fileName().startsWith(QLatin1Char('.')) || folder.fileName().startsWith(QLatin1Char('$')))
        return "folder name starts with '.' or '$'";
    if (folder.filePath().size() >= MaxFolderPathLength)
        return LongPathReason;
    if (!IsSafeEntryName(folder.fileName(), NameUse::Folder))
        return UnusableNameReason;
    return nullptr;
}

// Why a file is not opened, or none. Only a regular file may be opened: a FIFO would block. A
// file the user may not write is still read: its macro is the user's, it only cannot be changed.
const char *FileSkipReason(const QFileInfo &file)
{
    if (!file.isFile())
        return "not a regular file";
    if (!file.fileName().endsWith(QLatin1String(".mck"), Qt::CaseInsensitive))
        return "not a .mck file";
    if (!IsSafeEntryName(file.completeBaseName(), NameUse::Macro))
        return UnusableNameReason;
    return nullptr;
}

void VisitFile(const QFileInfo &file, const MacroFolderVisitor &visit)
{
    if (const char *reason = FileSkipReason(file)) {
        Report(visit.skipped, file, reason);
        return;
    }
    StMacro macro;
    const MacroFileRead result = ReadMacroFile(file.filePath(), macro);
    if (result != MacroFileRead::Ok)
        Report(visit.skipped, file, MacroFileReadText(result));
    else
        Report(visit.macro, file, macro);
}

void WalkFolder(const QFileInfo &folder, bool withSubFolders, const MacroFolderVisitor &visit)
{
    Report(visit.enterFolder, folder);
    for (const QFileInfo &entry : SortedEntries(folder.filePath())) {
        if (entry.isSymLink()) {
            Report(visit.skipped, entry, "symbolic link (not followed)");
        } else if (entry.isDir()) {
            if (const char *reason = FolderSkipReason(entry, withSubFolders))
                Report(visit.skipped, entry, reason);
            else if (visit.acceptFolder && !visit.acceptFolder(entry))
                Report(visit.skipped, entry, "folder refused by the tree");
            else
                WalkFolder(entry, withSubFolders, visit);
        } else {
            VisitFile(entry, visit);
        }
    }
    Report(visit.leaveFolder, folder);
}

}  // namespace

QString MacroFolderPath()
{
    return DataFolder() + QStringLiteral("Mac");
}

void WalkMacroFolder(const QString &folder, bool withSubFolders, const MacroFolderVisitor &visit)
{
    const QFileInfo root(folder);
    if (!root.isDir())
        return;
    if (folder.size() >= MaxFolderPathLength) {
        Report(visit.skipped, root, LongPathReason);
        return;
    }
    WalkFolder(root, withSubFolders, visit);
}

std::vector<FolderMacro> ReadMacroFolder(const QString &folder, bool withSubFolders)
{
    std::vector<FolderMacro> macros;
    MacroFolderVisitor visit;
    visit.macro = [&](const QFileInfo &file, const StMacro &record) {
        macros.push_back({file.filePath(), std::make_unique<StMacro>(record)});
    };
    WalkMacroFolder(folder, withSubFolders, visit);
    return macros;
}

int AddFolderMacrosToList(std::vector<FolderMacro> macros, MacroList &list)
{
    int added = 0;
    std::unordered_set<uint32_t> ids;  // the ids in the list, without a walk of it per file
    for (const StMacro *macro : list)
        ids.insert(macro->MacroId);
    std::vector<ReadMacro> read;
    read.reserve(macros.size());
    for (FolderMacro &found : macros)
        read.push_back({found.path, found.record.get()});
    ReconcileMacroIds(read, [&](uint32_t id) { return ids.count(id) != 0; });
    for (size_t i = 0; i < macros.size(); ++i) {
        FolderMacro &found = macros[i];
        // A file holding the id of a macro the list had before gets one of its own too.
        const auto inUse = [&](uint32_t id) { return ids.count(id) || list.find(id); };
        if (read[i].leftOut || (ids.count(found.record->MacroId) && !GiveMacroFileOwnId(read[i], inUse)))
            continue;
        const uint32_t id = found.record->MacroId;
        if (list.adopt(found.record)) {
            ids.insert(id);
            ++added;
        }
    }
    return added;
}

int LoadMacroFolderIntoList(const QString &folder, bool withSubFolders, MacroList &list)
{
    return AddFolderMacrosToList(ReadMacroFolder(folder, withSubFolders), list);
}
