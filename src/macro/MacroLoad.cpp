#include "macro/MacroLoad.h"

#include "macro/MacroFolder.h"
#include "macro/MacroRecord.h"
#include "platform/FileOps.h"

#include <vector>

QString FolderPicture(const QString &folderPath)
{
    const QString name = QFileInfo(folderPath).fileName();
    const QString picture = folderPath + QLatin1Char('/') + name + QStringLiteral(".png");
    return FileOps::entryType(picture) == FileOps::EntryType::RegularFile ? picture : QString();
}

bool LoadMacroFolder(const QString &folder, const MacroLoadContext &context)
{
    bool allTaken = true;
    // The tree item each entered folder's entries go under; the walked folder is the first.
    std::vector<MacroItemId> parents;
    MacroFolderVisitor visit;
    if (context.tree) {
        visit.acceptFolder = [&](const QFileInfo &entry) {
            return context.tree->add(parents.back(), MacroItemKind::Folder, entry.fileName(), 0,
                                     FolderPicture(entry.filePath()))
                != NoItem;
        };
        visit.enterFolder = [&](const QFileInfo &) {
            parents.push_back(parents.empty() ? context.parent : context.tree->children(parents.back()).back());
        };
        visit.leaveFolder = [&](const QFileInfo &) { parents.pop_back(); };
    }
    visit.macro = [&](const QFileInfo &file, const StMacro &found) {
        StMacro record = found;
        if (context.reassignIds) {
            record.MacroId = NewMacroId();
            record.MacroFlags |= MacroFlagUnsaved;
        }
        if (context.addToList && !context.list->add(record)) {
            allTaken = false;
            return;
        }
        if (context.tree)
            context.tree->add(parents.back(), MacroItemKind::Macro, file.completeBaseName(), record.MacroId);
    };
    WalkMacroFolder(folder, context.withFolders, visit);
    return allTaken;
}
