#include "ui/macros/MacroTreeMirror.h"

namespace {
constexpr int TreeTextOffset = 5;
}  // namespace

MacroTreeMirror::MacroTreeMirror(MacroTree &tree, CTreeCtrlEx &control) : m_tree(tree), m_control(control) {}

void MacroTreeMirror::Connect(QObject *context)
{
    // The control keeps its expanded flags itself; the model follows every toggle.
    QObject::connect(&m_control, &QTreeWidget::itemExpanded, context, [this](QTreeWidgetItem *item) {
        if (MacroTreeItem *model = m_tree.item(ItemOf(item)))
            model->expanded = true;
    });
    QObject::connect(&m_control, &QTreeWidget::itemCollapsed, context, [this](QTreeWidgetItem *item) {
        if (MacroTreeItem *model = m_tree.item(ItemOf(item)))
            model->expanded = false;
    });
}

QTreeWidgetItem *MacroTreeMirror::WidgetOf(MacroItemId id) const
{
    const auto found = m_widgets.find(id);
    return found == m_widgets.end() ? nullptr : found->second;
}

MacroItemId MacroTreeMirror::ItemOf(const QTreeWidgetItem *item) const
{
    const auto found = m_items.find(item);
    return found == m_items.end() || !m_control.FindRecord(item) ? NoItem : found->second;
}

void MacroTreeMirror::Mirror()
{
    for (auto entry = m_widgets.begin(); entry != m_widgets.end();) {
        if (m_tree.holds(entry->first)) {
            ++entry;
            continue;
        }
        m_control.DeleteItem(entry->second);  // does nothing when its folder went first
        m_items.erase(entry->second);
        entry = m_widgets.erase(entry);
    }
    mirrorChildren(TopLevel, nullptr);

    if (QTreeWidgetItem *selected = WidgetOf(m_tree.selected)) {
        m_control.setCurrentItem(selected);
        m_control.scrollToItem(selected);
    } else {
        m_tree.selected = NoItem;
        m_control.clearSelection();
        m_control.setCurrentItem(nullptr);
    }
    m_control.viewport()->update();
}

namespace {
// Gives the widget and the folders below it the expanded state their records keep: a widget
// taken out of the control and put back comes back collapsed.
void RestoreExpansion(CTreeCtrlEx &control, QTreeWidgetItem *widget)
{
    if (const TreeItemRecord *record = control.FindRecord(widget); record && record->kind == TreeItemRecord::Folder)
        widget->setExpanded(record->expanded);
    for (int n = 0; n < widget->childCount(); ++n)
        RestoreExpansion(control, widget->child(n));
}
}  // namespace

// Puts the widget at position among parentWidget's children (the control's top level for
// none), taking it from wherever it was: a moved or renamed item keeps its widget.
void MacroTreeMirror::place(QTreeWidgetItem *widget, QTreeWidgetItem *parentWidget, int position)
{
    QTreeWidgetItem *there = parentWidget ? parentWidget->child(position) : m_control.topLevelItem(position);
    if (there == widget)
        return;
    if (QTreeWidgetItem *oldParent = widget->parent())
        oldParent->removeChild(widget);
    else
        m_control.takeTopLevelItem(m_control.indexOfTopLevelItem(widget));
    if (parentWidget)
        parentWidget->insertChild(position, widget);
    else
        m_control.insertTopLevelItem(position, widget);
    RestoreExpansion(m_control, widget);
}

void MacroTreeMirror::mirrorChildren(MacroItemId parent, QTreeWidgetItem *parentWidget)
{
    int position = 0;
    for (MacroItemId id : m_tree.children(parent)) {
        const MacroTreeItem *item = m_tree.item(id);
        const bool folder = item->kind == MacroItemKind::Folder;
        QTreeWidgetItem *widget = WidgetOf(id);
        if (!widget) {
            widget = m_control.InsertItem(parentWidget, false, folder, item->picture, item->text, item->data, 0,
                                          TreeTextOffset);
            if (!widget)
                continue;
            m_widgets[id] = widget;
            m_items[widget] = id;
        } else if (widget->text(0) != item->text) {
            m_control.SetItem(widget, std::nullopt, &item->text);
        }
        place(widget, parentWidget, position++);
        if (!folder)
            continue;
        mirrorChildren(id, widget);
        const TreeItemRecord *record = m_control.FindRecord(widget);
        if (record && record->expanded != item->expanded)
            m_control.ToggleExpand(widget);
    }
}
