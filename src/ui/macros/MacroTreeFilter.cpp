/*
 * Narrows the macro tree control to the macros whose names contain the field's trimmed text, case
 * ignored, and counts matches against all macros. Create builds the line edit and a count label
 * inside it, and every text change calls Apply. Apply walks the model from the top level through
 * applyBelow, which finds each control item through the mirror and hides or shows it. Apply does
 * nothing until Create has run.
 */
#include "ui/macros/MacroTreeFilter.h"

#include "base/TextTable.h"

#include <QSignalBlocker>

MacroTreeFilter::MacroTreeFilter(MacroTree &tree, MacroTreeMirror &mirror, CTreeCtrlEx &control)
    : m_tree(tree), m_mirror(mirror), m_control(control)
{
}

void MacroTreeFilter::Create(QWidget *parent, const QRect &rect, const QFont &font)
{
    m_field = new QLineEdit(parent);
    m_field->setObjectName(QStringLiteral("MacroFilter"));
    m_field->setGeometry(rect);
    m_field->setFont(font);
    m_field->setPlaceholderText(Text(Tx::filter));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(200, 200, 200); background: rgb(20, 20, 20);"
                                          " border: 1px solid rgb(100, 100, 100); padding-right: 56px; }"));
    // The count sits inside the field's right end.
    m_count = new QLabel(m_field);
    // The 54-wide label ends 4 px short of the field's right edge, inside the 56 px right padding,
    // so typed text never runs under it; a 200-wide field puts it at x 142 to 195.
    m_count->setGeometry(rect.width() - 58, 0, 54, rect.height());
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setStyleSheet(QStringLiteral("QLabel { color: rgb(150, 150, 150); background: transparent; }"));
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(m_field, &QLineEdit::textChanged, m_field, [this] { Apply(); });
}

void MacroTreeFilter::Apply()
{
    if (!m_field)
        return;
    const QString text = m_field->text().trimmed();
    // Opening folders for the matches is no choice of the user's: the model keeps its own.
    const QSignalBlocker quiet(&m_control);
    // Every macro visited adds to macros, so the count reads matches of all macros; with an empty
    // field the label is cleared instead.
    int matches = 0, macros = 0;
    for (MacroItemId id : m_tree.children(TopLevel))
        applyBelow(id, text, matches, macros);
    m_count->setText(text.isEmpty() ? QString() : Text(Tx::filter_count).arg(matches).arg(macros));
    m_control.viewport()->update();
}

bool MacroTreeFilter::applyBelow(MacroItemId id, const QString &text, int &matches, int &macros)
{
    const MacroTreeItem *item = m_tree.item(id);
    QTreeWidgetItem *widget = m_mirror.WidgetOf(id);
    // An item without a model record or control item counts as not shown, and nothing below it is
    // visited or counted.
    if (!item || !widget)
        return false;
    bool shown = false;
    if (item->kind == MacroItemKind::Macro) {
        ++macros;
        shown = text.isEmpty() || item->text.contains(text, Qt::CaseInsensitive);
        matches += shown ? 1 : 0;
    } else {
        // The recursive call comes before the ||, so every child is still visited, hidden and
        // counted after an earlier match.
        for (MacroItemId child : m_tree.children(id))
            shown = applyBelow(child, text, matches, macros) || shown;
        // A folder opens on a match while filtering; without a filter it is as the user left it.
        shown = shown || text.isEmpty();
        widget->setExpanded(text.isEmpty() ? item->expanded : shown);
    }
    widget->setHidden(!shown);
    return shown;
}
