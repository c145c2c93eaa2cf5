#pragma once
// MacroEditorPrompts: everything the macro editor asks the user — the library's questions plus a
// delay and a key (for an inserted or edited event) — and the skinned boxes that ask them in the
// program. Tests hand the editor scripted answers instead.
#include "macro/MacroEventList.h"
#include "macro/MacroLibrary.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// A delay to ask for: the question, and the delay an edited item holds now (none when a new
// delay is inserted). The answer is in 1..65280 ms, or none for Cancel or an empty field.
struct DelayQuestion {
    QString prompt;
    std::optional<int> current;
};

struct MacroEditorPrompts {
    MacroLibraryPrompts library;
    std::function<std::optional<int>(const DelayQuestion &question)> askDelay;
    std::function<std::optional<CapturedKey>(const QString &prompt)> captureKey;
};

// The editor's own boxes over owner: the skinned message dialog, and the system file dialogs
// for macro files ("mck (*.mck)") and folders.
MacroEditorPrompts SkinnedMacroPrompts(QWidget *owner);
