// varkelctl macros: every macro file that start-up takes from the macro folder "Mac" of the
// data folder: the files directly in it, and with the MacroDir option those of its sub-folders.
// Every entry the program skips (other files, links, hidden folders, unreadable files) is named
// on standard error with the reason.
#include "Commands.h"

#include "config/AppOptions.h"
#include "macro/MacroFolder.h"
#include "macro/MacroRecord.h"

#include <QDir>
#include <cstdio>

namespace {
void listFolder(const QString &macroRoot, bool withSubFolders)
{
    const QDir root(macroRoot);
    MacroFolderVisitor visit;
    visit.macro = [&](const QFileInfo &file, const StMacro &macro) {
        std::printf("0x%06x %s %6d %8u %9u  %s\n", macro.MacroId, qUtf8Printable(MacroNameText(macro).leftJustified(MacroNameMax)),
                    MacroEventCount(macro), macro.LoopMode, unsigned(macro.LoopCount),
                    qUtf8Printable(root.relativeFilePath(file.filePath())));
    };
    visit.skipped = [&](const QFileInfo &entry, const char *reason) {
        std::fprintf(stderr, "skipped %s: %s\n", qUtf8Printable(root.relativeFilePath(entry.filePath())), reason);
    };
    WalkMacroFolder(macroRoot, withSubFolders, visit);
}
}  // namespace

int CmdMacros(const QStringList &args)
{
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: varkelctl macros\n");
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    const QString macroRoot = MacroFolderPath();
    std::printf("%-8s %-39s %6s %8s %9s  %s\n", "ID", "NAME", "EVENTS", "LOOPMODE", "LOOPCOUNT", "FILE");
    listFolder(macroRoot, Options().MacroDir != 0);
    return 0;
}
