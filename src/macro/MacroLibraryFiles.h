#pragma once
// Paths of macro tree items and the file helpers of the macro library. Paths use '/'; error
// codes are errno values. Below the macro folder no symbolic link is ever passed: a link where
// a folder of the path should be, or in the place of the file written, fails the operation.
#include "macro/MacroFile.h"
#include "macro/MacroTree.h"

#include <QString>

constexpr int MaxPathLength = 259;
constexpr int MaxItemLevels = 20;

// The path of an item: MacroFolderPath(), then "/name" for each folder from the top down and
// "/name.mck" for a macro. False, with path left alone, when the item is not in the tree, a name
// on the way is not a safe entry name, or the path would be longer than MaxPathLength.
bool TreeItem_To_FilePath(const MacroTree &tree, MacroItemId id, QString &path);

// True when the path lies inside the macro folder (the folder itself excluded).
bool IsBelowMacroFolder(const QString &path);

// Creates the missing folders of a file path (its last component is the file and is not
// created). Below the macro folder an existing component must be a real folder, not a link.
// A failure logs "MakeSureFolderExist: create dir %s, err=0x%x".
bool MakeSureFolderExist(const QString &filePath);

// Writes a record with unsaved changes to path, creating missing folders; the file is replaced
// in one step and never through a link (the place must hold a regular file or nothing). A
// failure to create logs "MyCreateFile: %s, error=0x%x".
MacroFileWrite MyCreateFile(const QString &path, StMacro &record, FileResult *failure = nullptr,
                            FileSync sync = FileSync::Now);

// A folder export: copies every regular file below source, at any depth, into the folder target
// itself at its path below source, folders made as needed, replacing files of the same names.
// The files are listed before the first copy, so a target inside the source is never copied
// into itself. Links are not followed; sub-folders whose names start with '.' or '$' and
// folder paths of 257 characters or more are left out. Synced once at the end. The first
// failure with its reason; the files copied before it stay.
FileResult ExportFolderTree(const QString &source, const QString &target);
// name, or the first of "name (2)", "name (3)"... that nothing in folder (ending in '/') holds.
QString FreeEntryName(const QString &folder, const QString &name);

// Deletes a folder below the macro folder with everything in it: real sub-folders (not those
// starting with '.' or '$') recursively, files and links (the link itself, never what it points
// to). A file that cannot be deleted logs "DeleteFile %s, err=%d" and ends the deletion. A link
// in the folder's own place is removed as a link. Returns 0 or the errno of the failure; a
// path outside the macro folder, or the macro folder itself, is refused with EPERM.
int DeleteFolderTree(const QString &folder);
