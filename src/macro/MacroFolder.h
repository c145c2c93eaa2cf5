#pragma once
// The macro folder "Mac" of the data folder: the macro files directly in it and, when
// sub-folders are used, those of its sub-folders at any depth. Every reader of the folder
// (start-up, varkelctl, the macro tree) goes through WalkMacroFolder.
#include "macro/MacroFile.h"
#include "macro/MacroList.h"

#include <QFileInfo>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// DataFolder() + "Mac".
QString MacroFolderPath();

// What the walk meets, in order. A folder is entered, its entries follow, and it is left, so a
// tree can be built from the calls alone; the walked folder itself is the first one entered.
// Every entry that is not taken comes as skipped with the reason. A callback left empty is not
// called. acceptFolder is asked before a sub-folder is entered: false skips the folder with
// everything in it.
struct MacroFolderVisitor {
    std::function<bool(const QFileInfo &folder)> acceptFolder;
    std::function<void(const QFileInfo &folder)> enterFolder;
    std::function<void(const QFileInfo &folder)> leaveFolder;
    std::function<void(const QFileInfo &file, const StMacro &record)> macro;
    std::function<void(const QFileInfo &entry, const char *reason)> skipped;
};

// Walks the folder, each folder's entries in case-insensitive name order. Only regular files
// whose names end in ".mck" (in any case) that are not read-only are opened (the program opens
// macro files for writing too); a file that cannot be read as a macro is skipped with the
// MacroFileRead text. No symbolic link inside the folder is followed, to a folder or to a
// file. Sub-folders are skipped when withSubFolders is false, when their names start with '.'
// or '$', and when their path has 257 characters or more. A folder that does not exist is not
// visited at all.
void WalkMacroFolder(const QString &folder, bool withSubFolders, const MacroFolderVisitor &visit);

// A good macro file of the folder, as the walk read it.
struct FolderMacro {
    QString path;
    std::unique_ptr<StMacro> record;
};

// Every good macro file of the folder, in walk order. Reads only, so it may run on any thread:
// start-up reads the folder while the window loads its skins.
std::vector<FolderMacro> ReadMacroFolder(const QString &folder, bool withSubFolders);

// Start-up: adds the macros read to the list; returns how many were added. Files that share an
// id are reconciled first (ReconcileMacroIds); a file whose MacroId the list already holds gets
// a new id too, written back to the file before the record is added; when such a write fails
// the file is left out.
int AddFolderMacrosToList(std::vector<FolderMacro> macros, MacroList &list);

// ReadMacroFolder, then AddFolderMacrosToList.
int LoadMacroFolderIntoList(const QString &folder, bool withSubFolders, MacroList &list);
