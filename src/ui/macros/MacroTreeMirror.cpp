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

void MacroTreeMirror::mirrorChildren(MacroItemId parent, QTreeWidgetItem *parentWidget)
{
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
        if (!folder)
            continue;
        mirrorChildren(id, widget);
        const TreeItemRecord *record = m_control.FindRecord(widget);
        if (record && record->expanded != item->expanded)
            m_control.ToggleExpand(widget);
    }
}
