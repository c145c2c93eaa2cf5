/*
 * Sets up the macro library for command-line use. The constructor fills the tree and the
 * process-wide macro list from the macro folder. The prompt callbacks capture this and read the
 * fields only when the library asks, so a command sets them before calling into the library.
 */
#include "MacroSession.h"

#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroLoad.h"

#include <cstdio>

MacroSession::MacroSession(bool withFolders)
    : library(tree, MacroList::instance(), prompts())
{
    // The macro list is shared by the whole process, so it is emptied first and then holds only
    // what this load adds.
    MacroList::instance().clear();
    MacroLoadContext context;
    context.tree = &tree;
    context.parent = TopLevel;
    // Stored ids are kept as they are on disk.
    context.reassignIds = false;
    context.withFolders = withFolders;
    context.addToList = true;
    LoadMacroFolder(MacroFolderPath(), context);
}

MacroLibraryPrompts MacroSession::prompts()
{
    MacroLibraryPrompts answers;
    // The name the library proposes is ignored and the command's own name is returned.
    answers.askName = [this](const QString &) { return std::optional<QString>(name); };
    answers.confirm = [](const QString &) { return true; };
    answers.message = [this](const QString &text) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        told = true;
    };
    answers.chooseExportFile = [this](const QString &) { return std::optional<QString>(file); };
    answers.chooseImportFile = [this] { return std::optional<QString>(file); };
    answers.chooseFolder = [this] { return std::optional<QString>(folder); };
    answers.exportClash = [this](const QString &, const QString &) {
        return force ? ExportClash::Replace : ExportClash::NewFolder;
    };
    return answers;
}
