#pragma once
// Test helpers: a prompt that records the message boxes, and a temporary folder.
#include "base/UserPrompt.h"

#include <QStringList>
#include <QTemporaryDir>

class RecordingPrompt : public UserPrompt {
public:
    RecordingPrompt() { SetUserPrompt(this); }
    ~RecordingPrompt() override { SetUserPrompt(nullptr); }
    void message(const QString &text, const QString &caption, PromptIcon) override
    {
        shown << caption + QStringLiteral(": ") + text;
    }
    QStringList shown;
};
