#pragma once
// MacroTreeFilter: the field above the macro tree that narrows it to the macros whose names hold
// the text typed (case ignored). Folders with a match stay and open; everything else is hidden,
// and the field says how many macros match of how many. An empty field shows the whole tree as
// it was, folders opened and closed as before. Escape in the field empties it.
#include "controls/CTreeCtrlEx.h"
#include "macro/MacroTree.h"
#include "ui/macros/MacroTreeMirror.h"

#include <QLabel>
#include <QLineEdit>

class MacroTreeFilter {
public:
    MacroTreeFilter(MacroTree &tree, MacroTreeMirror &mirror, CTreeCtrlEx &control);

    // The field at rect in parent, in the font given.
    void Create(QWidget *parent, const QRect &rect, const QFont &font);
    // Applies the field's text to the control again, after the tree changed.
    void Apply();
    QLineEdit *Field() const { return m_field; }
    QString CountText() const { return m_count ? m_count->text() : QString(); }

private:
    // Whether id or anything below it matches; hides what does not.
    bool applyBelow(MacroItemId id, const QString &text, int &matches, int &macros);

    MacroTree &m_tree;
    MacroTreeMirror &m_mirror;
    CTreeCtrlEx &m_control;
    QLineEdit *m_field = nullptr;
    QLabel *m_count = nullptr;
};
