#pragma once
// Plain message boxes ("Error", "Warning" ...). The core and varkelctl print them on standard
// error; the window program installs real boxes. ShowPrompt returns once the user closed the box.
#include <QString>

enum class PromptIcon { None, Information, Warning, Error };

class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual void message(const QString &text, const QString &caption, PromptIcon icon) = 0;
};

// Prints "caption: text" on standard error.
class StderrPrompt : public UserPrompt {
public:
    void message(const QString &text, const QString &caption, PromptIcon icon) override;
};

// Installs the prompt used from now on (nullptr restores the standard-error prompt).
void SetUserPrompt(UserPrompt *prompt);
void ShowPrompt(const QString &text, const QString &caption, PromptIcon icon = PromptIcon::None);

// While prompts are silenced (the apply worker is being stopped at exit), ShowPrompt only logs
// the box and returns at once, as if the user had closed it, and a box another thread waits for
// gives up waiting: nothing can hold the exit up on a box nobody will answer.
void SetPromptsSilenced(bool on);
bool PromptsSilenced();
