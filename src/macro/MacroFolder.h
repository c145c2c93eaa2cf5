#pragma once
// The macro folder "Mac" of the data folder as start-up reads it: the macro files directly in
// it and, when sub-folders are used, those of its sub-folders at any depth.
#include "macro/MacroFile.h"
#include "macro/MacroList.h"

#include <QFileInfo>
#include <QString>
#include <functional>

// DataFolder() + "Mac".
QString MacroFolderPath();

// Called for every file met: its result and, when the result is Ok, the record read.
// Read-only files are not read (the program opens macro files for writing too): OpenFailed.
using MacroFileVisitor = std::function<void(const QFileInfo &file, MacroFileRead result, const StMacro &record)>;

// Walks the folder in the order the file system lists it. Sub-folders whose names start with
// '.' or '$', and folder paths of 257 characters or more, are skipped.
void WalkMacroFolder(const QString &folder, bool withSubFolders, const MacroFileVisitor &visit);

// Start-up: adds every good macro file of the folder to the list; returns how many were added.
int LoadMacroFolderIntoList(const QString &folder, bool withSubFolders, MacroList &list);
