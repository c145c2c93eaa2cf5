#pragma once
// The macro library as varkelctl drives it: the macro folder loaded into a tree the way the
// macro editor loads it (names and clashes then check as in the program), and the library's
// questions answered from the command line instead of boxes.
#include "macro/MacroLibrary.h"
#include "macro/MacroTree.h"

#include <QString>

class MacroSession {
public:
    // Loads the macro folder, with its sub-folders when withFolders, into the tree and the
    // process-wide macro list.
    explicit MacroSession(bool withFolders);
    MacroSession(const MacroSession &) = delete;
    MacroSession &operator=(const MacroSession &) = delete;

    MacroTree tree;
    MacroLibrary library;

    // What the library is given when it asks for a name, a file or a folder; a yes/no question
    // is answered yes.
    QString name;
    QString file;
    QString folder;
    // A folder export into a folder that is there already replaces its files when set, else
    // goes into the next free "name (2)".
    bool force = false;
    // Whether the library told the user something (printed on standard error): the command
    // then failed.
    bool told = false;

private:
    MacroLibraryPrompts prompts();
};
