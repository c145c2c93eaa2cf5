#pragma once
// MacroLoopOptions: the macro editor's loop choice — radio A (repeat a count of times, with the
// count box and its "1 ~ 65535" hint), radio B (toggle) and the third mode that only a macro
// file can hold — shown from a macro and stored back into it. The repeat count is kept while
// another mode is chosen, so switching modes back and forth never loses it.
#include "controls/CPngBtn.h"
#include "macro/StMacro.h"

#include <QFont>
#include <QLineEdit>
#include <QRect>
#include <functional>

class MacroLoopOptions {
public:
    static constexpr int RepeatCount = 0, ThirdMode = 1, Toggle = 2, NoChoice = -1;

    MacroLoopOptions(CPngBtn &radioA, CPngBtn &radioB) : m_radioA(radioA), m_radioB(radioB) {}

    // Creates the count box below and right of radio A; changed runs when the user types a
    // count in range.
    void Create(QWidget *parent, const QFont &font, std::function<void()> changed);
    QLineEdit *Edit() const { return m_edit; }
    int Choice() const { return m_choice; }

    // The macro's loop mode (and count) on the radios and in the box; no change is reported.
    void Show(const StMacro &macro);
    // No macro open: no radio chosen, an empty box.
    void ShowNone();
    // The shown choice into the macro: its mode, and the count last shown or typed (1 when
    // there was none), whatever the mode.
    void Store(StMacro &macro) const;
    // The radios as clicked.
    void ChooseRepeatCount();
    void ChooseToggle();
    // The box is hidden while a recording runs.
    void SetRecording(bool recording);

    // The hint beside the shown box, or an empty rectangle when the box is hidden.
    QRect HintRect() const;
    static QString HintText();

private:
    void setChoice(int choice);
    void setEditShown(bool shown);
    void onTextChanged(const QString &text);

    CPngBtn &m_radioA;
    CPngBtn &m_radioB;
    QWidget *m_parent = nullptr;
    QLineEdit *m_edit = nullptr;
    std::function<void()> m_changed;
    int m_choice = NoChoice;
    int m_count = 1;  // the repeat count, kept across mode switches
};
