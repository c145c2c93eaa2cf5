#pragma once
// The macro library as a tree of plain data, the model the macro editor mirrors into its
// CTreeCtrlEx. Item 0 is the invisible top level; every other item is a folder or a macro with
// its name (the item text), its parent, and for a macro its MacroId. Children are kept in one
// order: folders first, then macros, each in natural name order ("Macro 9" before "Macro 10",
// case ignored), whether loaded, added, renamed or moved. A folder can be added inside a folder only while that folder has fewer
// than MaxFolderAncestors folders above it (six levels of folders at most); a macro can be added
// at the top level or inside any folder. A refused addition returns NoItem and changes nothing.
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

using MacroItemId = int;
constexpr MacroItemId TopLevel = 0;
constexpr MacroItemId NoItem = -1;

enum class MacroItemKind { Macro = 1, Folder = 2 };

struct MacroTreeItem {
    MacroItemKind kind = MacroItemKind::Folder;
    QString text;
    uint32_t data = 0;  // the MacroId of a macro; 0 for a folder
    MacroItemId parent = TopLevel;
    QString picture;  // a folder's picture file, or empty
    bool expanded = false;
};

class MacroTree {
public:
    static constexpr int MaxFolderAncestors = 5;

    MacroTree();

    MacroItemId add(MacroItemId parent, MacroItemKind kind, const QString &text, uint32_t data = 0,
                    const QString &picture = {});
    // The item, or nullptr for the top level and for an id the tree does not hold.
    const MacroTreeItem *item(MacroItemId id) const;
    MacroTreeItem *item(MacroItemId id);
    bool holds(MacroItemId id) const { return id == TopLevel || item(id) != nullptr; }
    const std::vector<MacroItemId> &children(MacroItemId parent) const;
    // The child of parent whose text equals name, compared without regard to case; NoItem if none.
    MacroItemId findChild(MacroItemId parent, const QString &name) const;
    // Folders above the item (0 at the top level).
    int ancestorCount(MacroItemId id) const;
    // Every item below id, depth first, children before their folder; id itself not included.
    std::vector<MacroItemId> below(MacroItemId id) const;
    // Removes the item with everything below it.
    void remove(MacroItemId id);
    // Gives the item its new name and its place among its siblings under that name.
    void rename(MacroItemId id, const QString &text);
    // Folder levels the item takes: 0 for a macro, 1 for a folder of macros, more with folders in it.
    int folderDepth(MacroItemId id) const;
    // Whether id is ancestor or the item itself.
    bool isWithin(MacroItemId id, MacroItemId ancestor) const;
    // Moves the item with everything below it into parent, in its place there; refused (false,
    // nothing changed) into itself or an item below it, into a macro, or where a folder in it
    // would lie deeper than the levels allowed.
    bool move(MacroItemId id, MacroItemId parent);
    void clear();

    MacroItemId selected = NoItem;

private:
    bool comesBefore(MacroItemId a, MacroItemId b) const;
    void placeAmongSiblings(MacroItemId id);

    struct Node {
        MacroTreeItem item;
        std::vector<MacroItemId> children;
    };
    std::map<MacroItemId, Node> m_nodes;
    MacroItemId m_next = 1;
};
