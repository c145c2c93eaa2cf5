#pragma once
// MacroTreeMirror: keeps the editor's tree control in line with the MacroTree model. Each model
// item has one control item; items the model loses go, items it gains are added, and every item
// stands under its parent in the model's order (a moved or renamed one keeps its control item),
// and names, expanded folders and the selection follow. Expanding
// or collapsing a folder in the control is written back to the model.
#include "controls/CTreeCtrlEx.h"
#include "macro/MacroTree.h"

#include <unordered_map>

class MacroTreeMirror {
public:
    MacroTreeMirror(MacroTree &tree, CTreeCtrlEx &control);

    // Follows the control's expand and collapse from now on (the control must exist).
    void Connect(QObject *context);
    // Brings the control in line with the model.
    void Mirror();

    // The control item of a model item, and back (NoItem for an item the control lost).
    QTreeWidgetItem *WidgetOf(MacroItemId id) const;
    MacroItemId ItemOf(const QTreeWidgetItem *item) const;

private:
    void mirrorChildren(MacroItemId parent, QTreeWidgetItem *parentWidget);
    void place(QTreeWidgetItem *widget, QTreeWidgetItem *parentWidget, int position);

    MacroTree &m_tree;
    CTreeCtrlEx &m_control;
    std::unordered_map<MacroItemId, QTreeWidgetItem *> m_widgets;
    std::unordered_map<const QTreeWidgetItem *, MacroItemId> m_items;
};
