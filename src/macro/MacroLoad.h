#pragma once
// LoadMacroFolder: reads a folder of macro files into the macro tree and/or the macro list,
// through the one folder walk (WalkMacroFolder).
#include "macro/MacroList.h"
#include "macro/MacroTree.h"

#include <QString>
#include <QStringList>

struct MacroLoadContext {
    MacroTree *tree = nullptr;         // none: only the list is filled
    MacroItemId parent = TopLevel;     // the tree item the folder's entries go under
    bool reassignIds = false;          // give every macro a new id and mark it unsaved
    bool withFolders = false;          // sub-folders are macro folders (MacroDir)
    bool addToList = false;            // add every macro whose id the list does not hold yet
    MacroList *list = &MacroList::instance();
    // Gets "path below the folder: reason" for each macro file (and each folder too deep for
    // the tree) the walk left out; other files (pictures) are not listed.
    QStringList *skipped = nullptr;
};

// Walks the folder: each sub-folder becomes a folder item (its picture is the PNG inside it that
// bears its name) and each good macro file a macro item named after the file without its last
// extension, whose data is the record's MacroId. A sub-folder the tree refuses (too deep) is
// skipped with everything in it. Files that share an id are reconciled (ReconcileMacroIds, the
// list's ids counting as taken); a file left out there gets no item. With addToList, a macro
// whose id the list does not hold joins it: a file that arrived while the program runs, or one
// just given an id of its own. False when the list could not take a record.
bool LoadMacroFolder(const QString &folder, const MacroLoadContext &context);

// The picture of a folder, the regular file folder/name/name.png; empty when there is none.
QString FolderPicture(const QString &folderPath);
