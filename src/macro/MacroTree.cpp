/*
 * Keeps the tree in one map from item id to node, each node holding its item and its ordered child
 * ids, with node 0 as the top level. Every change of parent or name goes through
 * placeAmongSiblings, which binary-searches the sibling list with comesBefore. That keeps each
 * children vector sorted folders first, then by NaturalLess. add and move refuse folders that
 * would lie too deep, using ancestorCount and folderDepth. Ids come from a counter that clear does
 * not reset, so no id is reused within one tree object.
 */
#include "macro/MacroTree.h"

#include <algorithm>

MacroTree::MacroTree()
{
    clear();
}

void MacroTree::clear()
{
    m_nodes.clear();
    // The top-level node must exist for add to accept TopLevel as a parent, yet item() still
    // reports it as nullptr.
    m_nodes[TopLevel] = Node{};
    selected = NoItem;
}

MacroItemId MacroTree::add(MacroItemId parent, MacroItemKind kind, const QString &text, uint32_t data,
                           const QString &picture)
{
    const auto found = m_nodes.find(parent);
    if (found == m_nodes.end())
        return NoItem;
    if (parent != TopLevel && found->second.item.kind != MacroItemKind::Folder)
        return NoItem;
    // ancestorCount(parent) counts the folders above parent, not parent itself. A parent with 4
    // above is on level 5, so the new folder lands on level 6 and passes; a parent with 5 above is
    // refused.
    if (kind == MacroItemKind::Folder && parent != TopLevel && ancestorCount(parent) >= MaxFolderAncestors)
        return NoItem;
    const MacroItemId id = m_next++;
    m_nodes[id] = Node{MacroTreeItem{kind, text, data, parent, picture, false}, {}};
    placeAmongSiblings(id);
    return id;
}

namespace {
// Natural order of names: runs of digits compare by their value ("Macro 9" before "Macro 10"),
// everything else without regard to case; names equal so are ordered as they are spelt.
bool NaturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i, startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Leading zeros are stripped before comparing, so "07" and "7" compare equal here. A
            // longer run of significant digits is the larger number, so "9" comes before "10".
            QStringView digitsA = QStringView(a).mid(startA, i - startA), digitsB = QStringView(b).mid(startB, j - startB);
            while (digitsA.size() > 1 && digitsA.front() == u'0')
                digitsA = digitsA.mid(1);
            while (digitsB.size() > 1 && digitsB.front() == u'0')
                digitsB = digitsB.mid(1);
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size();
            if (const int order = digitsA.compare(digitsB); order != 0)
                return order < 0;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // Once one name is used up, the shorter remainder goes first, so "Macro" comes before "Macro
    // 2". If both end together, plain QString order breaks ties such as "a09" against "a9" or "A"
    // against "a".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;
}
}  // namespace

bool MacroTree::comesBefore(MacroItemId a, MacroItemId b) const
{
    const MacroTreeItem &x = m_nodes.at(a).item, &y = m_nodes.at(b).item;
    if (x.kind != y.kind)
        return x.kind == MacroItemKind::Folder;
    return NaturalLess(x.text, y.text);
}

void MacroTree::placeAmongSiblings(MacroItemId id)
{
    std::vector<MacroItemId> &siblings = m_nodes[m_nodes.at(id).item.parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    // upper_bound places the item after the siblings it ties with, so an item equal in order to
    // others ends up last among them.
    const auto at = std::upper_bound(siblings.begin(), siblings.end(), id,
                                     [this](MacroItemId a, MacroItemId b) { return comesBefore(a, b); });
    siblings.insert(at, id);
}

void MacroTree::rename(MacroItemId id, const QString &text)
{
    if (MacroTreeItem *renamed = item(id)) {
        renamed->text = text;
        placeAmongSiblings(id);
    }
}

const MacroTreeItem *MacroTree::item(MacroItemId id) const
{
    const auto found = m_nodes.find(id);
    return id == TopLevel || found == m_nodes.end() ? nullptr : &found->second.item;
}

MacroTreeItem *MacroTree::item(MacroItemId id)
{
    const auto found = m_nodes.find(id);
    return id == TopLevel || found == m_nodes.end() ? nullptr : &found->second.item;
}

const std::vector<MacroItemId> &MacroTree::children(MacroItemId parent) const
{
    static const std::vector<MacroItemId> none;
    const auto found = m_nodes.find(parent);
    return found == m_nodes.end() ? none : found->second.children;
}

MacroItemId MacroTree::findChild(MacroItemId parent, const QString &name) const
{
    // Returns the first match in sibling order, that is folders before macros.
    for (MacroItemId child : children(parent))
        if (item(child)->text.compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return NoItem;
}

int MacroTree::ancestorCount(MacroItemId id) const
{
    int count = 0;
    for (const MacroTreeItem *at = item(id); at && at->parent != TopLevel; at = item(at->parent))
        ++count;
    return count;
}

std::vector<MacroItemId> MacroTree::below(MacroItemId id) const
{
    std::vector<MacroItemId> items;
    for (MacroItemId child : children(id)) {
        const std::vector<MacroItemId> deeper = below(child);
        items.insert(items.end(), deeper.begin(), deeper.end());
        items.push_back(child);
    }
    return items;
}

void MacroTree::remove(MacroItemId id)
{
    const MacroTreeItem *gone = item(id);
    if (!gone)
        return;
    // below lists children before their folders. Erasing from the std::map leaves the nodes of id
    // and its parent in place, so gone stays valid.
    for (MacroItemId child : below(id))
        m_nodes.erase(child);
    std::vector<MacroItemId> &siblings = m_nodes[gone->parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    // holds(selected) also catches a selected item that lay somewhere below id and is now gone.
    if (selected == id || !holds(selected))
        selected = NoItem;
    m_nodes.erase(id);
}

int MacroTree::folderDepth(MacroItemId id) const
{
    const MacroTreeItem *at = item(id);
    if (!at || at->kind != MacroItemKind::Folder)
        return 0;
    int deepest = 0;
    for (MacroItemId child : children(id))
        deepest = std::max(deepest, folderDepth(child));
    return deepest + 1;
}

bool MacroTree::isWithin(MacroItemId id, MacroItemId ancestor) const
{
    // Walks the parent chain upward until it reaches TopLevel, which item() reports as nullptr. So
    // TopLevel counts as an ancestor only when it is asked for directly.
    for (MacroItemId at = id;;) {
        if (at == ancestor)
            return true;
        const MacroTreeItem *step = item(at);
        if (!step)
            return false;
        at = step->parent;
    }
}

bool MacroTree::move(MacroItemId id, MacroItemId parent)
{
    MacroTreeItem *moved = item(id);
    const MacroTreeItem *target = item(parent);
    // isWithin(parent, id) refuses moving an item into itself or into anything below it, which
    // would cut it off from the top level.
    if (!moved || (parent != TopLevel && (!target || target->kind != MacroItemKind::Folder)) || isWithin(parent, id))
        return false;
    const int ancestorsOfMoved = parent == TopLevel ? 0 : ancestorCount(parent) + 1;
    // The deepest folder in the moved item would have ancestorsOfMoved + folderDepth - 1 folders
    // above it. Moving a folder of depth 2 into a folder with 4 above it gives 5 + 2 - 1 = 6,
    // which is over 5, so the move is refused.
    if (moved->kind == MacroItemKind::Folder && ancestorsOfMoved + folderDepth(id) - 1 > MaxFolderAncestors)
        return false;
    std::vector<MacroItemId> &siblings = m_nodes[moved->parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    moved->parent = parent;
    placeAmongSiblings(id);
    return true;
}
