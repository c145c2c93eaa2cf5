/*
 * Carries out the macro library's commands (new, delete, rename, move, duplicate, and import and
 * export of single macros and whole folders) while keeping three views in step: the MacroTree
 * items, the MacroList records and the files under MacroFolderPath. A macro's tree item holds its
 * MacroId in data, which is how the record is found in the list. Most commands validate the name
 * and path first, then add to the tree, then to the list, and take the tree item back out when the
 * list refuses. Changed records reach disk through Flush_Dirty_Macro, which writes the record to
 * the path its tree item maps to. Every question and message goes through m_prompts.
 */
#include "macro/MacroLibrary.h"

#include "base/Log.h"
#include "base/TextTable.h"
#include "macro/MacroFolder.h"
#include "macro/MacroFolderImport.h"
#include "macro/MacroLibraryFiles.h"
#include "macro/MacroLoad.h"
#include "macro/MacroName.h"
#include "macro/MacroRecord.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <utility>

namespace {
// Used by Delete: an entry that is already gone (ENOENT, or ENOTDIR when a path part is not a
// folder) is not reported as a failure.
bool IsNotFound(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

NameUse UseOf(MacroItemKind kind)
{
    return kind == MacroItemKind::Macro ? NameUse::Macro : NameUse::Folder;
}

// On disk a macro is its name plus ".mck", while a folder keeps its plain name: "Fire" becomes
// "Fire.mck" or "Fire".
QString EntryName(const QString &name, MacroItemKind kind)
{
    return kind == MacroItemKind::Macro ? name + QStringLiteral(".mck") : name;
}
}  // namespace

MacroLibrary::MacroLibrary(MacroTree &tree, MacroList &list, MacroLibraryPrompts prompts)
    : m_tree(tree), m_list(list), m_prompts(std::move(prompts))
{
}

// Nothing selected gives TopLevel, and a selected folder gives itself. A selected macro gives
// nullopt unless macroAllowedAsTarget is true; then the selected id is returned whatever its kind.
std::optional<MacroItemId> MacroLibrary::target(bool macroAllowedAsTarget) const
{
    const MacroTreeItem *selected = m_tree.item(m_tree.selected);
    if (!selected)
        return TopLevel;
    if (selected->kind == MacroItemKind::Macro && !macroAllowedAsTarget)
        return std::nullopt;
    return m_tree.selected;
}

// The base is MacroFolderPath for TopLevel and the parent's mapped path otherwise. It fails when
// the parent cannot be mapped or when the result is longer than MaxPathLength. On failure, path is
// left untouched.
bool MacroLibrary::childPath(MacroItemId parent, const QString &name, MacroItemKind kind, QString &path) const
{
    QString folder = MacroFolderPath();
    if (parent != TopLevel && !TreeItem_To_FilePath(m_tree, parent, folder))
        return false;
    const QString built = folder + QLatin1Char('/') + EntryName(name, kind);
    if (built.size() > MaxPathLength)
        return false;
    path = built;
    return true;
}

std::optional<QString> MacroLibrary::askNewName(const NameQuestion &question)
{
    const std::optional<QString> typed = m_prompts.askName(question.prompt);
    // A cancelled prompt always returns nullopt. An empty answer does so without any message, but
    // only when the question asks for that.
    if (!typed || (question.emptyIsCancel && typed->isEmpty()))
        return std::nullopt;
    const std::optional<QString> name = NormalisedEntryName(*typed, UseOf(question.kind));
    QString path;
    if (!IsValidTypedName(*name, UseOf(question.kind)) || !childPath(question.parent, *name, question.kind, path)) {
        m_prompts.message(InvalidNameText());
        return std::nullopt;
    }
    const MacroItemId same = m_tree.findChild(question.parent, *name);
    const bool takenOnDisk = question.checkDisk && FileOps::entryType(path) != FileOps::EntryType::Missing;
    // A sibling with the same name refuses the name unless it is the item being renamed, so a
    // rename that keeps the name passes. With checkDisk, any existing entry at the built path also
    // refuses it, even one the tree does not show.
    if ((same != NoItem && same != question.renamed) || takenOnDisk) {
        m_prompts.message(Text(Tc::macro_msg8));
        return std::nullopt;
    }
    return name;
}

MacroItemId MacroLibrary::NewMacro()
{
    if (m_list.count() >= MaxMacros) {
        m_prompts.message(QStringLiteral("The number of macro is up to the maximum"));
        return NoItem;
    }
    // When a macro is selected there is no target, and the command does nothing without a message.
    const std::optional<MacroItemId> parent = target(false);
    if (!parent)
        return NoItem;
    const std::optional<QString> name = askNewName({Text(Tc::macro_msg11), *parent, MacroItemKind::Macro, true, false, NoItem});
    if (!name)
        return NoItem;
    StMacro record = NewMacroRecord(*name);
    // The record is marked dirty so that Flush_Dirty_Macro below writes its file.
    record.MacroFlags |= MacroFlagsDirty;
    const MacroItemId id = m_tree.add(*parent, MacroItemKind::Macro, *name, record.MacroId);
    // When the list refuses the record, the tree item is removed again, so the tree never shows a
    // macro without a record.
    if (id == NoItem || !m_list.add(record)) {
        m_tree.remove(id);
        return NoItem;
    }
    // The parent is expanded so that the new macro is visible once it is selected.
    if (MacroTreeItem *folder = m_tree.item(*parent))
        folder->expanded = true;
    m_tree.selected = id;
    Flush_Dirty_Macro(id);
    return id;
}

MacroItemId MacroLibrary::NewFolder()
{
    const MacroItemId parent = target(true).value_or(TopLevel);
    const std::optional<QString> name =
        askNewName({Text(Tc::macro_msg13), parent, MacroItemKind::Folder, false, true, NoItem});
    if (!name)
        return NoItem;
    // The folder is made in the tree only; no directory is created here.
    const MacroItemId id = m_tree.add(parent, MacroItemKind::Folder, *name);
    if (id != NoItem)
        m_tree.selected = id;
    return id;
}

// The item and everything below it lose their records in the list, found by the MacroId in data,
// and the item then leaves the tree. No file is touched.
void MacroLibrary::removeItems(MacroItemId id)
{
    std::vector<MacroItemId> items = m_tree.below(id);
    items.push_back(id);
    for (MacroItemId each : items)
        if (const MacroTreeItem *item = m_tree.item(each); item && item->kind == MacroItemKind::Macro)
            m_list.remove(m_list.find(item->data));
    m_tree.remove(id);
}

// The macros a delete of the item takes: its own, or for a folder those of the tree below it and
// every macro file on disk below it, deeper than the tree shows included.
std::set<uint32_t> MacroLibrary::macrosGoneWith(MacroItemId id, const QString &path) const
{
    std::set<uint32_t> ids;
    std::vector<MacroItemId> items = m_tree.below(id);
    items.push_back(id);
    for (MacroItemId each : items)
        if (const MacroTreeItem *item = m_tree.item(each); item && item->kind == MacroItemKind::Macro)
            ids.insert(item->data);
    // For a folder the walk adds the ids of every macro file on disk below it, including
    // sub-folders the tree does not show. The set merges ids seen both in the tree and on disk. A
    // folder missing on disk adds nothing.
    if (m_tree.item(id)->kind == MacroItemKind::Folder) {
        MacroFolderVisitor visit;
        visit.macro = [&](const QFileInfo &, const StMacro &record) { ids.insert(record.MacroId); };
        WalkMacroFolder(path, true, visit);
    }
    return ids;
}

bool MacroLibrary::Delete()
{
    const MacroItemId id = m_tree.selected;
    const MacroTreeItem *item = m_tree.item(id);
    if (!item) {
        m_prompts.message(QString::asprintf("Operation failed, hItem = 0x%x, pItem = 0x%x.", unsigned(id), 0u));
        return false;
    }
    QString path;
    if (!TreeItem_To_FilePath(m_tree, id, path)) {
        m_prompts.message(QStringLiteral("Get file path failed."));
        return false;
    }
    // A macro still assigned is refused before the question, so nothing is asked in vain.
    const bool folder = item->kind == MacroItemKind::Folder;
    const std::set<uint32_t> gone = macrosGoneWith(id, path);
    // deleteAllowed is an optional hook; left empty, every macro may go. One refused id refuses
    // the whole delete, with no message from here.
    if (deleteAllowed) {
        for (uint32_t macroId : gone)
            if (!deleteAllowed(macroId))
                return false;
    }
    const QString name = item->text;
    // A folder's question names the count of macros it takes with it, counted from the tree and
    // the disk together.
    const QString question = folder ? Text(Tx::delete_folder).arg(name).arg(gone.size()) : Text(Tx::delete_macro).arg(name);
    if (!m_prompts.confirm(question))
        return false;
    // The tree and the list are cleared before the disk. When removing a file fails, the failure
    // is reported, yet true is still returned because the library has already dropped the item.
    removeItems(id);
    const int error = folder ? DeleteFolderTree(path) : FileOps::removeFile(path);
    if (error && !IsNotFound(error)) {
        WriteLog("delete %s, err=%d", qUtf8Printable(path), error);
        m_prompts.message(Text(Tx::delete_failed).arg(name, FileResult::fromErrno(error).reason));
    }
    return true;
}

bool MacroLibrary::Rename()
{
    const MacroItemId id = m_tree.selected;
    MacroTreeItem *item = m_tree.item(id);
    if (!item)
        return false;
    const MacroItemKind kind = item->kind;
    const MacroItemId parent = item->parent;
    const Tc prompt = kind == MacroItemKind::Folder ? Tc::macro_msg13 : Tc::macro_msg11;
    const std::optional<QString> name = askNewName({Text(prompt), parent, kind, false, false, id});
    if (!name)
        return false;
    QString oldPath;
    if (!TreeItem_To_FilePath(m_tree, id, oldPath)) {
        m_prompts.message(QStringLiteral("Rename failed."));
        return false;
    }
    // Every path below the item must stay within the limit under the new name.
    const QString oldName = item->text;
    item->text = *name;
    QString unused;
    for (MacroItemId each : m_tree.below(id)) {
        if (!TreeItem_To_FilePath(m_tree, each, unused)) {
            item->text = oldName;
            m_prompts.message(InvalidNameText());
            return false;
        }
    }
    // Restored before any change, because m_tree.rename below performs the real rename.
    item->text = oldName;
    // A folder that holds no macro file exists only in the tree (empty sub-folders included).
    if (kind == MacroItemKind::Folder && FileOps::entryType(oldPath) == FileOps::EntryType::Missing) {
        m_tree.rename(id, *name);
        return true;
    }
    // The directory holding the old entry, with a trailing slash; the new entry goes in the same
    // place.
    const QString parentPath = QFileInfo(oldPath).path() + QLatin1Char('/');
    if (kind == MacroItemKind::Folder)
        return renameFolder(id, parentPath, oldName, *name);

    StMacro *record = m_list.find(item->data);
    if (!record)
        return false;
    // The record takes the new name first; when the file cannot move, it gets its old name back,
    // so that the name inside the file always matches the file.
    const QString recordName = MacroNameText(*record);
    SetMacroName(*record, *name);
    record->MacroFlags |= MacroFlagUnsaved;
    Flush_Dirty_Macro(id);
    // renameNoReplace refuses an existing destination, so another file is never overwritten.
    if (const int error = FileOps::renameNoReplace(oldPath, parentPath + EntryName(*name, kind))) {
        SetMacroName(*record, recordName);
        record->MacroFlags |= MacroFlagUnsaved;
        Flush_Dirty_Macro(id);
        m_prompts.message(Text(Tx::rename_failed).arg(item->text, FileResult::fromErrno(error).reason));
        return false;
    }
    m_tree.rename(id, *name);
    return true;
}

// When any item in the subtree shows a picture, the whole subtree is dropped from the tree and the
// list and loaded again from disk after the rename, under the new name on success or the old one
// on failure. Without pictures, only the tree item is renamed.
bool MacroLibrary::renameFolder(MacroItemId id, const QString &parentPath, const QString &oldName,
                                const QString &newName)
{
    bool hasPicture = !m_tree.item(id)->picture.isEmpty();
    for (MacroItemId each : m_tree.below(id))
        hasPicture = hasPicture || !m_tree.item(each)->picture.isEmpty();
    const MacroItemId parent = m_tree.item(id)->parent;
    if (hasPicture)
        removeItems(id);
    const int error = FileOps::renameNoReplace(parentPath + oldName, parentPath + newName);
    if (error) {
        m_prompts.message(Text(Tx::rename_failed).arg(oldName, FileResult::fromErrno(error).reason));
        if (hasPicture)
            reloadFolder(parent, oldName, parentPath + oldName);
        return false;
    }
    if (!hasPicture) {
        m_tree.rename(id, newName);
        return true;
    }
    const QString folder = parentPath + newName + QLatin1Char('/');
    // The folder's own picture file, named after the folder inside it (old.png), follows the
    // folder's new name (new.png).
    FileOps::renameNoReplace(folder + oldName + QStringLiteral(".png"), folder + newName + QStringLiteral(".png"));
    reloadFolder(parent, newName, parentPath + newName);
    return true;
}

// Adds the folder item with its picture read from path, then fills it and its sub-folders from
// disk into both the tree and the list.
void MacroLibrary::reloadFolder(MacroItemId parent, const QString &name, const QString &path)
{
    const MacroItemId folder = m_tree.add(parent, MacroItemKind::Folder, name, 0, FolderPicture(path));
    if (folder == NoItem)
        return;
    MacroLoadContext context;
    context.tree = &m_tree;
    context.parent = folder;
    context.withFolders = true;
    context.addToList = true;
    context.list = &m_list;
    LoadMacroFolder(path, context);
}

// A name is taken by a tree child or by an existing entry on disk. A name whose path cannot be
// built counts as free on disk; callers check childPath on their own.
bool MacroLibrary::takenIn(MacroItemId parent, const QString &name, MacroItemKind kind) const
{
    QString path;
    return m_tree.findChild(parent, name) != NoItem
        || (childPath(parent, name, kind, path) && FileOps::entryType(path) != FileOps::EntryType::Missing);
}

QString MacroLibrary::freeChildName(MacroItemId parent, const QString &name, MacroItemKind kind) const
{
    constexpr int MostTries = 1000;
    // "Macro (2)" goes on as "Macro (3)", not "Macro (2) (2)".
    static const QRegularExpression numbered(QStringLiteral(" \\(\\d+\\)$"));
    // A trailing " (n)" is stripped first, so "Macro (2)" gives the stem "Macro", and the tries
    // run "Macro (2)", "Macro (3)" and so on.
    const QString stem = QString(name).remove(numbered);
    for (int n = 2; n < MostTries; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        QString base = stem;
        if (kind == MacroItemKind::Macro)
            base = NormalisedEntryName(stem.left(MacroNameMax - suffix.size()), NameUse::Macro);
        const QString candidate = base + suffix;
        QString path;
        if (childPath(parent, candidate, kind, path) && !takenIn(parent, candidate, kind))
            return candidate;
    }
    // Empty when no candidate from 2 to 999 is both buildable and free.
    return {};
}

MacroItemId MacroLibrary::Duplicate(MacroItemId into)
{
    const MacroTreeItem *item = m_tree.item(m_tree.selected);
    if (!item || item->kind != MacroItemKind::Macro)
        return NoItem;
    const StMacro *record = m_list.find(item->data);
    if (!record)
        return NoItem;
    if (m_list.count() >= MaxMacros) {
        m_prompts.message(QStringLiteral("The number of macro is up to the maximum"));
        return NoItem;
    }
    // Into NoItem places the copy beside the original.
    const MacroItemId parent = into == NoItem ? item->parent : into;
    const QString name = freeChildName(parent, item->text, MacroItemKind::Macro);
    if (name.isEmpty()) {
        m_prompts.message(InvalidNameText());
        return NoItem;
    }
    StMacro copy = *record;
    // The copy gets its own id and its free name, then is written as a new file by the flush
    // below.
    copy.MacroId = NewMacroId();
    SetMacroName(copy, name);
    copy.MacroFlags |= MacroFlagsDirty;
    const MacroItemId made = m_tree.add(parent, MacroItemKind::Macro, name, copy.MacroId);
    if (made == NoItem || !m_list.add(copy)) {
        m_tree.remove(made);
        return NoItem;
    }
    m_tree.selected = made;
    Flush_Dirty_Macro(made);
    return made;
}

bool MacroLibrary::Move(MacroItemId folder)
{
    const MacroItemId id = m_tree.selected;
    MacroTreeItem *item = m_tree.item(id);
    const MacroTreeItem *target = m_tree.item(folder);
    // The destination must be TopLevel or an existing folder item.
    if (!item || (folder != TopLevel && (!target || target->kind != MacroItemKind::Folder)))
        return false;
    if (folder == item->parent)
        return true;
    // Moving a folder into itself or below itself is refused.
    if (m_tree.isWithin(folder, id)) {
        m_prompts.message(Text(Tx::move_into_itself).arg(item->text));
        return false;
    }
    const MacroItemKind kind = item->kind;
    const QString oldName = item->text;
    QString name = oldName;
    // A clash with the destination offers the next free name, and the move goes ahead only if the
    // user confirms.
    if (takenIn(folder, name, kind)) {
        name = freeChildName(folder, name, kind);
        if (name.isEmpty() || !m_prompts.confirm(Text(Tx::name_taken_offer).arg(oldName, name)))
            return false;
    }
    QString from, to;
    if (!TreeItem_To_FilePath(m_tree, id, from) || !childPath(folder, name, kind, to)) {
        m_prompts.message(InvalidNameText());
        return false;
    }
    const MacroItemId oldParent = item->parent;
    // The tree moves first, and this can fail on depth. Every later failure moves the item back to
    // oldParent and restores its name.
    if (!m_tree.move(id, folder)) {
        m_prompts.message(Text(Tx::move_too_deep).arg(oldName));
        return false;
    }
    // Every path below the item must stay within the limit in its new place.
    item->text = name;
    QString unused;
    for (MacroItemId each : m_tree.below(id)) {
        if (!TreeItem_To_FilePath(m_tree, each, unused)) {
            item->text = oldName;
            m_tree.move(id, oldParent);
            m_prompts.message(InvalidNameText());
            return false;
        }
    }
    // An item with no entry on disk, such as a folder that exists only in the tree, moves in the
    // tree alone. Otherwise the destination's folders are made first, and renameNoReplace never
    // replaces an entry.
    if (FileOps::entryType(from) != FileOps::EntryType::Missing) {
        const int error = MakeSureFolderExist(to) ? FileOps::renameNoReplace(from, to) : ENOENT;
        if (error) {
            item->text = oldName;
            m_tree.move(id, oldParent);
            m_prompts.message(Text(Tx::rename_failed).arg(oldName, FileResult::fromErrno(error).reason));
            return false;
        }
    }
    m_tree.rename(id, name);  // its place among its new siblings
    // Only a macro whose name changed gets its record renamed and rewritten, so that the name
    // inside the file matches the file.
    if (StMacro *record = kind == MacroItemKind::Macro && name != oldName ? m_list.find(item->data) : nullptr) {
        SetMacroName(*record, name);
        record->MacroFlags |= MacroFlagUnsaved;
        Flush_Dirty_Macro(id);
    }
    m_tree.selected = id;
    return true;
}

bool MacroLibrary::Export()
{
    const MacroTreeItem *item = m_tree.item(m_tree.selected);
    QString path;
    if (!item || item->kind != MacroItemKind::Macro || !TreeItem_To_FilePath(m_tree, m_tree.selected, path))
        return false;
    const StMacro *record = m_list.find(item->data);
    if (!record)
        return false;
    // The proposal is the record's name with ".mck", cut to MacroNameMax characters.
    const QString proposed = (MacroNameText(*record) + QStringLiteral(".mck")).left(MacroNameMax);
    const std::optional<QString> chosen = m_prompts.chooseExportFile(proposed);
    if (!chosen)
        return false;
    // The file on disk is copied, not the record in memory, and an existing file at the chosen
    // place is replaced.
    if (const int error = FileOps::copyRegularFileReplacing(path, *chosen, FileAccess::Shared)) {
        WriteLog("ExportMacro: copy file err=0x%x", unsigned(error));
        m_prompts.message(WriteFailureText(*chosen, FileResult::fromErrno(error)));
        return false;
    }
    return true;
}

MacroItemId MacroLibrary::Import()
{
    const std::optional<MacroItemId> parent = target(false);
    if (!parent)
        return NoItem;
    const std::optional<QString> file = m_prompts.chooseImportFile();
    if (!file)
        return NoItem;
    // The macro takes the file's name without its last suffix: "a.b.mck" gives "a.b".
    const QString title = QFileInfo(*file).completeBaseName();
    QString path;
    if (!IsSafeEntryName(title, NameUse::Macro) || !childPath(*parent, title, MacroItemKind::Macro, path)) {
        m_prompts.message(InvalidNameText());
        return NoItem;
    }
    if (m_tree.findChild(*parent, title) != NoItem || FileOps::entryType(path) != FileOps::EntryType::Missing) {
        m_prompts.message(Text(Tc::macro_msg8));
        return NoItem;
    }
    QByteArray bytes;
    if (const int error = FileOps::readRegularFile(*file, sizeof(StMacro), bytes)) {
        m_prompts.message(QString::asprintf("Open macro file failed. error=0x%x", unsigned(error)));
        return NoItem;
    }
    StMacro record;
    // Only a decode that reads Ok goes on; each other result stops the import with its own
    // message.
    switch (DecodeMacroFile(bytes, record)) {
    case MacroFileRead::Ok:
        break;
    case MacroFileRead::NotMacro:
        m_prompts.message(QStringLiteral("This is not a valid macro file."));
        return NoItem;
    case MacroFileRead::UnsupportedKey:
        m_prompts.message(QStringLiteral("This macro contains unsupported key."));
        return NoItem;
    default:
        m_prompts.message(QString::asprintf("Read macro file failed. error=0x%x", 0u));
        return NoItem;
    }
    // The record takes the file's title as its name and a new id, so it matches its new file and
    // cannot take over an existing macro's id.
    SetMacroName(record, title);
    record.MacroId = NewMacroId();
    record.MacroFlags |= MacroFlagsDirty;
    const MacroItemId id = m_tree.add(*parent, MacroItemKind::Macro, title, record.MacroId);
    if (id == NoItem || !m_list.add(record)) {
        m_tree.remove(id);
        return NoItem;
    }
    m_tree.selected = id;
    Flush_Dirty_Macro(id);
    return id;
}

bool MacroLibrary::ExportFolder()
{
    // A selected macro stops the export. With nothing selected, the whole macro folder is
    // exported.
    const std::optional<MacroItemId> source = target(false);
    QString path = MacroFolderPath();
    if (!source || (*source != TopLevel && !TreeItem_To_FilePath(m_tree, *source, path)))
        return false;
    const std::optional<QString> destination = m_prompts.chooseFolder();
    if (!destination)
        return false;
    const QString name = QFileInfo(path).fileName();
    const QString parent = QDir::cleanPath(*destination) + QLatin1Char('/');
    QString target = parent + name;
    if (FileOps::entryType(target) != FileOps::EntryType::Missing) {
        const QString other = FreeEntryName(parent, name);
        // Without an exportClash hook, a clash always goes to a new folder under FreeEntryName. An
        // answer that is neither Cancel nor NewFolder keeps the existing target.
        const ExportClash answer = m_prompts.exportClash ? m_prompts.exportClash(Text(Tx::export_exists).arg(name), other)
                                                         : ExportClash::NewFolder;
        if (answer == ExportClash::Cancel)
            return false;
        if (answer == ExportClash::NewFolder)
            target = parent + other;
    }
    if (const FileResult copied = ExportFolderTree(path, target); !copied) {
        m_prompts.message(Text(Tx::export_failed).arg(name, copied.reason));
        return false;
    }
    // The place finally written is kept in exportedTo.
    exportedTo = target;
    return true;
}

MacroItemId MacroLibrary::ImportFolder()
{
    const std::optional<MacroItemId> parent = target(false);
    if (!parent)
        return NoItem;
    const std::optional<QString> source = m_prompts.chooseFolder();
    if (!source)
        return NoItem;
    const QString name = QFileInfo(QDir::cleanPath(*source)).fileName();
    QString path;
    if (!IsValidImportedFolderName(name) || !childPath(*parent, name, MacroItemKind::Folder, path)) {
        m_prompts.message(InvalidNameText());
        return NoItem;
    }
    if (m_tree.findChild(*parent, name) != NoItem || FileOps::entryType(path) != FileOps::EntryType::Missing) {
        m_prompts.message(Text(Tc::macro_msg8));
        return NoItem;
    }
    // The tree must take the folder before anything is copied.
    const MacroItemId folder = m_tree.add(*parent, MacroItemKind::Folder, name);
    if (folder == NoItem)
        return NoItem;
    const FolderImport import{QDir::cleanPath(*source), path,
                              MacroTree::MaxFolderAncestors - m_tree.ancestorCount(folder), {}};
    // The runImport hook, when set, runs the import in place of the direct call.
    const FolderImportResult imported = m_prompts.runImport ? m_prompts.runImport(import) : ImportMacroFolder(import);
    if (!imported.ok()) {
        // On failure or cancel, the tree item goes again; a cancel is not reported.
        m_tree.remove(folder);
        if (!imported.cancelled)
            m_prompts.message(WriteFailureText(path, imported.failure));
        return NoItem;
    }
    m_tree.item(folder)->picture = FolderPicture(path);
    m_tree.selected = folder;
    MacroLoadContext context;
    context.tree = &m_tree;
    context.parent = folder;
    context.withFolders = true;
    context.addToList = true;
    context.list = &m_list;
    // The imported files already carry new ids, so loading them from disk fills the tree and the
    // list as start-up would.
    LoadMacroFolder(path, context);
    // Entries left out are listed once, after the folder is in place.
    if (!imported.skipped.isEmpty())
        m_prompts.message(Text(Tx::not_imported).arg(imported.skipped.size()).arg(imported.skipped.join(QLatin1Char('\n'))));
    return folder;
}

void MacroLibrary::Flush_Dirty_Macro(MacroItemId id, FileSync sync)
{
    const MacroTreeItem *item = m_tree.item(id);
    if (!item) {
        WriteLog("Flush_Dirty_Macro: pItem=0x%0x(%s) error", unsigned(id), "");
        return;
    }
    // Folders have no file of their own and are skipped silently.
    if (item->kind != MacroItemKind::Macro)
        return;
    QString path;
    if (!TreeItem_To_FilePath(m_tree, id, path)) {
        WriteLog("Flush_Dirty_Macro: TreeItem_To_FilePath failed");
        return;
    }
    StMacro *record = m_list.find(item->data);
    if (!record)
        return;
    FileResult failure;
    // Only WriteFailed and CreateFailed are logged and reported; any other result passes without a
    // message.
    if (const MacroFileWrite written = MyCreateFile(path, *record, &failure, sync);
        written == MacroFileWrite::WriteFailed || written == MacroFileWrite::CreateFailed) {
        WriteLog("Flush_Dirty_Macro: WriteFile err=0x%x, %s", unsigned(failure.error), qUtf8Printable(path));
        m_prompts.message(WriteFailureText(path, failure));
    }
}

void MacroLibrary::FlushAll()
{
    // Covers every item in the tree; folder items return early in Flush_Dirty_Macro.
    for (MacroItemId id : m_tree.below(TopLevel))
        Flush_Dirty_Macro(id);
}

bool MacroLibrary::Add_Macro(const StMacro &record)
{
    // A record whose magic number is wrong is logged and refused.
    if (record.dwMagicNumber != MacroMagic) {
        WriteLog("Add_Macro: FAILED, dwMagicNumber=0x%x", record.dwMagicNumber);
        return false;
    }
    const QString name = MacroNameText(record);
    QString path;
    if (!IsSafeEntryName(name, NameUse::Macro) || !childPath(TopLevel, name, MacroItemKind::Macro, path)) {
        m_prompts.message(InvalidNameText());
        return false;
    }
    // A name taken in the tree or on disk refuses the record, with no message.
    if (m_tree.findChild(TopLevel, name) != NoItem || FileOps::entryType(path) != FileOps::EntryType::Missing)
        return false;
    // The record keeps its own MacroId rather than getting a new one.
    const MacroItemId id = m_tree.add(TopLevel, MacroItemKind::Macro, name, record.MacroId);
    if (id == NoItem)
        return false;
    if (!m_list.add(record)) {
        m_tree.remove(id);
        return false;
    }
    Flush_Dirty_Macro(id);
    const StMacro *added = m_list.find(record.MacroId);
    // Success is judged by the list's copy no longer carrying MacroFlagsDirty after the flush.
    return added && !(added->MacroFlags & MacroFlagsDirty);
}
