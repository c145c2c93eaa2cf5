#pragma once
// Names of macros and macro folders. Every name that becomes a file or folder name in the macro
// folder passes IsSafeEntryName: not empty or blank, not "." or "..", no '/', '\\', control or
// format character (such as a right-to-left override) and no unpaired surrogate, and at most 255
// UTF-8 bytes as the file name it makes (the macro's name plus ".mck"). A name
// typed by the user must in addition avoid the 17 characters / \ ? + = - * & % ! # . , < > " |.
// A folder name taken from an imported folder must not start with '.' or '$' (the folder walk
// would never enter it).
#include <QString>

enum class NameUse { Macro, Folder };

constexpr int MaxFileNameBytes = 255;

bool IsSafeEntryName(const QString &name, NameUse use);
// A typed name as the library keeps it: without the white space around it, and a macro's name
// at most as long as a macro record holds it (MacroNameMax UTF-16 units, never cut inside a
// surrogate pair), so that the file and the record carry the same name.
QString NormalisedEntryName(const QString &name, NameUse use);
// A name typed for a new macro, a new folder or a rename; a folder name may not start with '$'.
bool IsValidTypedName(const QString &name, NameUse use);
// The last component of a folder brought in by a folder import.
bool IsValidImportedFolderName(const QString &name);
// The message for a refused name: tc_msg37, or "Invalid file name." when that text is empty.
QString InvalidNameText();
