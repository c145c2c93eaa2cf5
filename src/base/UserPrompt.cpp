/*
 * Sends every message box through one installed UserPrompt, starting with the standard-error
 * printer, and lets the exit path silence boxes so that they are only logged. The installed prompt
 * and the silenced flag are atomics, read and set without a lock.
 */
#include "base/UserPrompt.h"

#include "base/Log.h"

#include <atomic>
#include <cstdio>

namespace {
StderrPrompt stderrPrompt;
std::atomic<UserPrompt *> currentPrompt{&stderrPrompt};
std::atomic<bool> silenced{false};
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
    if (silenced.load()) {
        WriteLog("Box not shown while stopping: %s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        return;
    }
    currentPrompt.load()->message(text, caption, icon);
}

void SetPromptsSilenced(bool on)
{
    silenced.store(on);
}

bool PromptsSilenced()
{
    return silenced.load();
}
