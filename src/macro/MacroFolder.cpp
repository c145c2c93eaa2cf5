#include "macro/MacroFolder.h"

#include "base/Folders.h"

#include <QDirIterator>

namespace {
constexpr int MaxFolderPathLength = 257;
}

QString MacroFolderPath()
{
    return DataFolder() + QStringLiteral("Mac");
}

void WalkMacroFolder(const QString &folder, bool withSubFolders, const MacroFileVisitor &visit)
{
    if (folder.size() >= MaxFolderPathLength)
        return;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isDir()) {
            if (withSubFolders && !entry.fileName().startsWith(QLatin1Char('.'))
                && !entry.fileName().startsWith(QLatin1Char('$')))
                WalkMacroFolder(entry.filePath(), withSubFolders, visit);
            continue;
        }
        StMacro macro;
        const MacroFileRead result = entry.isWritable() ? ReadMacroFile(entry.filePath(), macro) : MacroFileRead::OpenFailed;
        visit(entry, result, macro);
    }
}

int LoadMacroFolderIntoList(const QString &folder, bool withSubFolders, MacroList &list)
{
    int added = 0;
    WalkMacroFolder(folder, withSubFolders, [&](const QFileInfo &, MacroFileRead result, const StMacro &macro) {
        if (result == MacroFileRead::Ok && list.add(macro))
            ++added;
    });
    return added;
}
