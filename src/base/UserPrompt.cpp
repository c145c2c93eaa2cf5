#include "base/UserPrompt.h"

#include <atomic>
#include <cstdio>

namespace {
StderrPrompt stderrPrompt;
std::atomic<UserPrompt *> currentPrompt{&stderrPrompt};
}  // namespace

void StderrPrompt::message(const QString &text, const QString &caption, PromptIcon)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
    std::fflush(stderr);
}

void SetUserPrompt(UserPrompt *prompt)
{
    currentPrompt.store(prompt ? prompt : &stderrPrompt);
}

void ShowPrompt(const QString &text, const QString &caption, PromptIcon icon)
{
    currentPrompt.load()->message(text, caption, icon);
}
