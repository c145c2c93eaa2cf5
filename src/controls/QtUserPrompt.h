#pragma once
// The window program's plain message boxes: a QMessageBox with the given caption. Callable from
// any thread: from a worker thread the box is shown on the UI thread and the caller waits until
// the user closed it, or until prompts are silenced (the box is then taken down).
#include "base/UserPrompt.h"

class QtUserPrompt : public UserPrompt {
public:
    void message(const QString &text, const QString &caption, PromptIcon icon) override;
};
