// varkelctl macros: every macro file that start-up takes from the macro folder "Mac" of the
// data folder: the files directly in it, and with the MacroDir option those of its sub-folders.
// Files the program would skip are named on standard error with the reason.
#include "Commands.h"

#include "config/AppOptions.h"
#include "macro/MacroFolder.h"
#include "macro/MacroRecord.h"

#include <QDir>
#include <cstdio>

namespace {
void listFolder(const QString &macroRoot, bool withSubFolders)
{
    WalkMacroFolder(macroRoot, withSubFolders, [&](const QFileInfo &file, MacroFileRead result, const StMacro &macro) {
        const QString shown = QDir(macroRoot).relativeFilePath(file.filePath());
        if (!file.isWritable()) {
            std::fprintf(stderr, "skipped %s: read-only\n", qUtf8Printable(shown));
            return;
        }
        if (result != MacroFileRead::Ok) {
            std::fprintf(stderr, "skipped %s: %s\n", qUtf8Printable(shown), MacroFileReadText(result));
            return;
        }
        std::printf("0x%06x %s %6d %8u %9u  %s\n", macro.MacroId, qUtf8Printable(MacroNameText(macro).leftJustified(MacroNameMax)),
                    MacroEventCount(macro), macro.LoopMode, unsigned(macro.LoopCount), qUtf8Printable(shown));
    });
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
