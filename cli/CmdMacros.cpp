// varkelctl macros: every macro file that start-up takes from the macro folder "Mac" of the
// data folder: the files directly in it, and with the MacroDir option those of its sub-folders.
// Files the program would skip are named on standard error with the reason.
#include "Commands.h"

#include "app/Folders.h"
#include "config/AppOptions.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"

#include <QDir>
#include <QDirIterator>
#include <cstdio>

namespace {
constexpr int MaxFolderPathLength = 257;

void listFolder(const QString &folder, const QString &macroRoot, bool withSubFolders)
{
    if (folder.size() >= MaxFolderPathLength)
        return;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isDir()) {
            if (withSubFolders && !entry.fileName().startsWith(QLatin1Char('.'))
                && !entry.fileName().startsWith(QLatin1Char('$')))
                listFolder(entry.filePath(), macroRoot, withSubFolders);
            continue;
        }
        const QString shown = QDir(macroRoot).relativeFilePath(entry.filePath());
        if (!entry.isWritable()) {
            // The program opens macro files for writing too, so it passes over read-only ones.
            std::fprintf(stderr, "skipped %s: read-only\n", qUtf8Printable(shown));
            continue;
        }
        StMacro macro;
        const MacroFileRead result = ReadMacroFile(entry.filePath(), macro);
        if (result != MacroFileRead::Ok) {
            std::fprintf(stderr, "skipped %s: %s\n", qUtf8Printable(shown), MacroFileReadText(result));
            continue;
        }
        std::printf("0x%06x %s %6d %8u %9u  %s\n", macro.MacroId, qUtf8Printable(MacroNameText(macro).leftJustified(MacroNameMax)),
                    MacroEventCount(macro), macro.LoopMode, unsigned(macro.LoopCount), qUtf8Printable(shown));
    }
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
    const QString macroRoot = DataFolder() + QStringLiteral("Mac");
    std::printf("%-8s %-39s %6s %8s %9s  %s\n", "ID", "NAME", "EVENTS", "LOOPMODE", "LOOPCOUNT", "FILE");
    listFolder(macroRoot, macroRoot, Options().MacroDir != 0);
    return 0;
}
