/*
 * Resolves the '/'-joined macro paths of the command line against the macro tree and turns a tree
 * item back into such a path. SplitItemPath vets every name before any lookup, FindItem then walks
 * down from TopLevel one name per level, and ItemPathText climbs parents to rebuild the text.
 */
#include "MacroItemPath.h"

#include "macro/MacroName.h"

namespace {
// Gives the first child of parent whose text matches ignoring case, with the kind checked only
// when one is given; NoItem when none matches.
MacroItemId findNamed(const MacroTree &tree, MacroItemId parent, const QString &name,
                      std::optional<MacroItemKind> kind)
{
    for (MacroItemId child : tree.children(parent)) {
        const MacroTreeItem *item = tree.item(child);
        if ((!kind || item->kind == *kind) && item->text.compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return NoItem;
}
}  // namespace

bool SplitItemPath(const QString &joined, QStringList &names)
{
    // Empty parts from "a//b" or a trailing '/' are kept, so they reach the name check and are
    // refused; names is left untouched then.
    const QStringList parts = joined.split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (!IsSafeEntryName(part, NameUse::Folder))
            return false;
    names = parts;
    return true;
}

MacroItemId FindItem(const MacroTree &tree, const QStringList &names, std::optional<MacroItemKind> kind)
{
    MacroItemId id = TopLevel;
    // The walk stops at the first level that finds nothing. For "A/b", A must be a folder at the
    // top level and b an item of kind inside it.
    for (qsizetype i = 0; i < names.size() && id != NoItem; ++i)
        id = findNamed(tree, id, names[i], i + 1 < names.size() ? MacroItemKind::Folder : kind);
    // An empty list names no item rather than the top level.
    return names.isEmpty() ? NoItem : id;
}

QString ItemPathText(const MacroTree &tree, MacroItemId id)
{
    QStringList names;
    for (const MacroTreeItem *item = tree.item(id); item; item = tree.item(item->parent))
        names.prepend(item->text);
    return names.join(QLatin1Char('/'));
}
