#pragma once
// DelayPrompt: the skinned number box that asks for a delay. It shows the delay's range under
// the question and starts with the present value (selected, so typing replaces it); OK is
// disabled while the field holds a number outside 1..65280, and OK with an empty field answers
// as Cancel, so no delay is ever changed by a field left blank.
#include "controls/CMsgDlg.h"
#include "ui/macros/MacroEditorPrompts.h"

#include <QObject>
#include <optional>

// What a delay field holds: nothing, a delay in range (value set), or a number outside it.
enum class DelayInput { Empty, InRange, OutOfRange };
DelayInput ReadDelayInput(const QString &text, int *value = nullptr);
// The range line shown under the question: "1 ~ 65280 ms".
QString DelayRangeText();

class DelayPrompt : public QObject {
    Q_OBJECT
public:
    DelayPrompt(QWidget *owner, const DelayQuestion &question);

    // Sets the box up (skin, field pre-filled); false when the skin is missing.
    bool Initialise();
    // Initialise, run modally and answer: the delay, or none for Cancel and for an empty OK.
    std::optional<int> Run();
    // The answer for a result the box ended with.
    std::optional<int> Answer(int result) const;

    CMsgDlg &Dialog() { return m_dialog; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followField();

    CMsgDlg m_dialog;
    std::optional<int> m_current;
};
