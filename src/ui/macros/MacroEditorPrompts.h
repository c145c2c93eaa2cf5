#pragma once
// MacroEditorPrompts: everything the macro editor asks the user — the library's questions plus a
// number (a delay) and a key (an inserted or edited key event) — and the skinned boxes that ask
// them in the program. Tests hand the editor scripted answers instead.
#include "macro/MacroEventList.h"
#include "macro/MacroLibrary.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct MacroEditorPrompts {
    MacroLibraryPrompts library;
    std::function<std::optional<int>(const QString &prompt)> askNumber;
    std::function<std::optional<CapturedKey>(const QString &prompt)> captureKey;
};

// The editor's own boxes over owner: the skinned message dialog, and the system file dialogs
// for macro files ("mck (*.mck)") and folders.
MacroEditorPrompts SkinnedMacroPrompts(QWidget *owner);
