#pragma once
// The commands of the macro library: they keep the macro tree (the model the editor mirrors),
// the macro list and the macro folder on disk in step. Each command acts on the tree's selected
// item. What the user is asked or told goes through MacroLibraryPrompts, so that the editor
// shows its skinned boxes, varkelctl prints and tests answer directly.
#include "macro/MacroFolderImport.h"
#include "macro/MacroList.h"
#include "macro/MacroTree.h"
#include "platform/SafeFile.h"

#include <QString>
#include <functional>
#include <optional>
#include <set>

// What to do when a folder export finds the folder there already.
enum class ExportClash { Cancel, Replace, NewFolder };

struct MacroLibraryPrompts {
    // Asks for a name under the prompt text; none when the user cancelled.
    std::function<std::optional<QString>(const QString &prompt)> askName;
    // Asks a yes/no question; true for OK.
    std::function<bool(const QString &question)> confirm;
    // Tells the user something.
    std::function<void(const QString &text)> message;
    // A file to export a macro to, proposed name given; the caller has asked before naming a
    // file that exists, which is then replaced. None when cancelled.
    std::function<std::optional<QString>(const QString &proposedName)> chooseExportFile;
    // A macro file to import; none when cancelled.
    std::function<std::optional<QString>()> chooseImportFile;
    // A folder to export to or import from; none when cancelled.
    std::function<std::optional<QString>()> chooseFolder;
    // A folder export's folder is there already: replace the files in it (Replace), or export
    // into newFolderName beside it (NewFolder). Unset: NewFolder, so nothing is replaced unasked.
    std::function<ExportClash(const QString &question, const QString &newFolderName)> exportClash;
    // Runs a folder import, as the user waits for it (a progress window with Cancel); unset, it
    // runs at once.
    std::function<FolderImportResult(const FolderImport &import)> runImport;
};

class MacroLibrary {
public:
    static constexpr uint32_t MaxMacros = 2000;

    MacroLibrary(MacroTree &tree, MacroList &list, MacroLibraryPrompts prompts);

    // Called by Delete for every macro id it would remove; a refusal stops the delete (the
    // function shows its own message). Empty: every delete is allowed.
    std::function<bool(uint32_t macroId)> deleteAllowed;

    // Each returns the item made, or NoItem when nothing was made.
    MacroItemId NewMacro();
    MacroItemId NewFolder();
    // True when the selected item was removed from the tree.
    bool Delete();
    // True when the item has its new name in the tree and on disk.
    bool Rename();
    // Copies the selected macro's file to a file the user chooses.
    bool Export();
    // Reads a macro file into the selected folder (or the top level) under the file's title,
    // with a new id, and writes it into the macro folder.
    MacroItemId Import();
    // Copies the selected folder (or the whole macro folder) into a folder the user chooses, as a
    // folder of the same name; when that is there already, the user replaces its files or takes
    // the next free "name (2)". A failure is told with its reason. exportedTo is then the folder
    // written.
    bool ExportFolder();
    QString exportedTo;
    // Brings a folder the user chooses into the selected folder (or the top level) with new
    // ids (ImportMacroFolder, through runImport) and loads it; entries left out are listed to
    // the user. Nothing changes after a cancel or a failure, which is told.
    MacroItemId ImportFolder();
    // Copies the selected macro under a new id and the next free "name (2)" into into (NoItem:
    // beside it), written at once and selected. Keys keep the original.
    MacroItemId Duplicate(MacroItemId into = NoItem);
    // Moves the selected item with everything in it into folder (TopLevel: the top level),
    // keeping every id, so assignments follow; on disk one rename that replaces nothing.
    // Refused with a reason into itself or past six folder levels; a name there already is
    // offered the next free one. True when the item is in folder.
    bool Move(MacroItemId folder);
    // Writes the macro of the item when its record has unsaved changes.
    // FileSync::Later for one of a batch that syncs once at its end.
    void Flush_Dirty_Macro(MacroItemId id, FileSync sync = FileSync::Now);
    // Flush_Dirty_Macro for every item, depth first.
    void FlushAll();
    // Takes a record that came with a profile file in at the top level, unless a top-level
    // macro of that name exists in the tree or on disk; a record with unsaved changes is
    // written at once. True when the record is in the tree and the list and, if it had unsaved
    // changes, in its file; after a failed write it stays in both, still marked unsaved.
    bool Add_Macro(const StMacro &record);

private:
    // The folder an item's new child goes into: the selected folder, or the top level.
    std::optional<MacroItemId> target(bool macroAllowedAsTarget) const;
    // Asks for a name and checks it against the rules and the target's children (and, when
    // checkDisk, against what lies on disk); none after a refusal or a cancel. renamed is the
    // item being renamed, which may keep its name in another case.
    struct NameQuestion {
        QString prompt;
        MacroItemId parent = TopLevel;
        MacroItemKind kind = MacroItemKind::Macro;
        bool checkDisk = false;
        bool emptyIsCancel = false;
        MacroItemId renamed = NoItem;
    };
    std::optional<QString> askNewName(const NameQuestion &question);
    // The path a child named name of parent would have; false when it is too long.
    bool childPath(MacroItemId parent, const QString &name, MacroItemKind kind, QString &path) const;
    std::set<uint32_t> macrosGoneWith(MacroItemId id, const QString &path) const;
    // The first free "name (2)", "name (3)"... among parent's children and on disk (a number the
    // name ends in already counts on); a macro's name kept within what its record holds. Empty
    // when none is free.
    QString freeChildName(MacroItemId parent, const QString &name, MacroItemKind kind) const;
    bool takenIn(MacroItemId parent, const QString &name, MacroItemKind kind) const;
    // Removes the item and everything below it from the tree and their records from the list.
    void removeItems(MacroItemId id);
    bool renameFolder(MacroItemId id, const QString &parentPath, const QString &oldName, const QString &newName);
    void reloadFolder(MacroItemId parent, const QString &name, const QString &path);

    MacroTree &m_tree;
    MacroList &m_list;
    MacroLibraryPrompts m_prompts;
};
