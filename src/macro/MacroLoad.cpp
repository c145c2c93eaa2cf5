/*
 * Loads a macro folder by hooking callbacks into WalkMacroFolder. The folder callbacks add folder
 * items and keep a stack of current parents, and the macro callback copies each record and adds
 * its item. Ids are reconciled only after the walk. Then items take their final ids, items of
 * left-out files are removed, and records the list lacks are handed over to it.
 */
#include "macro/MacroLoad.h"

#include "macro/MacroFolder.h"
#include "macro/MacroReconcile.h"
#include "macro/MacroRecord.h"
#include "platform/FileOps.h"

#include <QDir>
#include <memory>
#include <vector>

QString FolderPicture(const QString &folderPath)
{
    // For folder /x/Foo the picture looked for is /x/Foo/Foo.png.
    const QString name = QFileInfo(folderPath).fileName();
    const QString picture = folderPath + QLatin1Char('/') + name + QStringLiteral(".png");
    return FileOps::entryType(picture) == FileOps::EntryType::RegularFile ? picture : QString();
}

bool LoadMacroFolder(const QString &folder, const MacroLoadContext &context)
{
    // The tree item each entered folder's entries go under; the walked folder is the first.
    std::vector<MacroItemId> parents;
    MacroItemId accepted = context.parent;  // the folder item the walk enters next
    MacroFolderVisitor visit;
    if (context.tree) {
        visit.acceptFolder = [&](const QFileInfo &entry) {
            // The item is made when the walk accepts the folder, and it is pushed only when the
            // walk enters it. A refusal gives NoItem and returns false.
            accepted = context.tree->add(parents.back(), MacroItemKind::Folder, entry.fileName(), 0,
                                         FolderPicture(entry.filePath()));
            return accepted != NoItem;
        };
        visit.enterFolder = [&](const QFileInfo &) { parents.push_back(accepted); };
        visit.leaveFolder = [&](const QFileInfo &) { parents.pop_back(); };
    }
    // The macros found, each with its tree item; their ids are settled once all are read.
    std::vector<std::unique_ptr<StMacro>> records;
    std::vector<ReadMacro> found;
    std::vector<MacroItemId> items;
    visit.macro = [&](const QFileInfo &file, const StMacro &record) {
        // records, found and items share one index; found and later the list hold pointers into
        // records.
        records.push_back(std::make_unique<StMacro>(record));
        if (context.reassignIds) {
            records.back()->MacroId = NewMacroId();
            records.back()->MacroFlags |= MacroFlagUnsaved;
        }
        found.push_back({file.filePath(), records.back().get()});
        items.push_back(context.tree ? context.tree->add(parents.back(), MacroItemKind::Macro, file.completeBaseName(),
                                                         records.back()->MacroId)
                                     : NoItem);
    };
    const QDir root(folder);
    if (context.skipped) {
        visit.skipped = [&](const QFileInfo &entry, const char *reason) {
            const bool macroFile = entry.fileName().endsWith(QLatin1String(".mck"), Qt::CaseInsensitive);
            const bool tooDeep = QByteArrayView(reason) == "folder refused by the tree";
            if (macroFile || tooDeep)
                context.skipped->append(root.relativeFilePath(entry.filePath()) + QStringLiteral(": ")
                                        + QString::fromUtf8(reason));
        };
    }
    WalkMacroFolder(folder, context.withFolders, visit);

    // Fresh ids leave nothing to reconcile, so this runs only when files keep their ids.
    if (!context.reassignIds)
        ReconcileMacroIds(found, [&](uint32_t id) { return context.list && context.list->find(id); });
    bool allTaken = true;
    for (size_t i = 0; i < found.size(); ++i) {
        MacroTreeItem *item = context.tree ? context.tree->item(items[i]) : nullptr;
        if (found[i].leftOut) {
            if (item)
                context.tree->remove(items[i]);
            continue;
        }
        // The id is set again here because reconciliation may have renumbered the record after its
        // item was added.
        if (item)
            item->data = found[i].record->MacroId;
        // An id the list already holds is skipped without counting as a failure. A record that is
        // not adopted is freed when records goes out of scope.
        if (context.addToList && !context.list->find(found[i].record->MacroId)
            && !context.list->adopt(records[i]))
            allTaken = false;
    }
    return allTaken;
}
