#pragma once
// Items of the macro tree as varkelctl names them: folder names from the top level down and
// the item's own name, joined by '/'. Names are compared without regard to case, as the tree
// compares them.
#include "macro/MacroTree.h"

#include <QString>
#include <QStringList>
#include <optional>

// The names of a joined path; false when one of them could never be an entry of the macro
// folder (empty, ".", "..", a control character, too long), so that such a name is refused
// before the disk is looked at.
bool SplitItemPath(const QString &joined, QStringList &names);

// The item the names lead to from the top level: every name but the last is a folder, the last
// is of kind (any kind when none). NoItem when the tree holds no such item.
MacroItemId FindItem(const MacroTree &tree, const QStringList &names, std::optional<MacroItemKind> kind);

// The item's names joined by '/', as FindItem takes them.
QString ItemPathText(const MacroTree &tree, MacroItemId id);
