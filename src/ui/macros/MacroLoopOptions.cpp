/*
 * Runs the loop-mode controls: two latched radio buttons and a digits-only count box created under
 * radio A. m_choice holds RepeatCount, Toggle, ThirdMode or NoChoice, and m_count holds the repeat
 * count. Show and ShowNone set both with the box's signals blocked, the Choose calls follow radio
 * clicks, and Store writes both back into StMacro. Typed text is clamped, and it is reported
 * through the changed callback only while the box has focus.
 */
#include "ui/macros/MacroLoopOptions.h"

#include "macro/MacroLimits.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// The number the loop-count box holds: its leading digits, MacroMaxLoopCount + 1 for anything
// larger (however many digits), 0 without digits.
int LeadingNumber(const QString &text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // The min keeps value at most MacroMaxLoopCount + 1 at every step, so a long run of digits
        // cannot overflow. "0012" gives 12, "7x" gives 7, and "x" gives 0.
        value = std::min(value * 10 + (c.unicode() - '0'), MacroMaxLoopCount + 1);
    }
    return value;
}

QRect Edges(int left, int top, int right, int bottom)
{
    // Turns edges into QRect's left, top, width and height, so Edges(10, 20, 90, 42) is 80 wide
    // and 22 high.
    return {left, top, right - left, bottom - top};
}

}  // namespace

void MacroLoopOptions::Create(QWidget *parent, const QFont &font, std::function<void()> changed)
{
    m_parent = parent;
    m_changed = std::move(changed);
    const QRect radio = m_radioA.geometry();
    // right and bottom lie just past radio A's far edges; the box sits 8 px right of and 9 px
    // below them, 80 by 22.
    const int right = radio.left() + radio.width(), bottom = radio.top() + radio.height();
    m_edit = new QLineEdit(parent);
    m_edit->setObjectName(QStringLiteral("LoopCount"));
    m_edit->setGeometry(Edges(right + 8, bottom + 9, right + 88, bottom + 31));
    m_edit->setAlignment(Qt::AlignCenter);
    // The validator admits only digits; the range is enforced afterwards, in onTextChanged.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    m_edit->setFont(font);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(200, 200, 200); background: rgb(20, 20, 20);"
                                         " border: 1px solid rgb(100, 100, 100); }"));
    QObject::connect(m_edit, &QLineEdit::textChanged, parent, [this](const QString &text) { onTextChanged(text); });
}

void MacroLoopOptions::Show(const StMacro &macro)
{
    const QSignalBlocker quiet(m_edit);  // showing is no change of the macro
    m_edit->clear();
    // The count is clamped into 1..MacroMaxLoopCount, so a stored count of 0 is kept as 1 for a
    // later Store.
    m_count = std::clamp(int(macro.LoopCount), 1, MacroMaxLoopCount);
    switch (macro.LoopMode) {
    case 0:
        setChoice(RepeatCount);
        m_edit->setText(QString::number(macro.LoopCount));
        setEditShown(true);
        break;
    case 1:
    case 2:
        setChoice(int(macro.LoopMode));
        setEditShown(false);
        break;
    // Any other mode leaves the radios as they were; the box text has already been cleared above.
    default:
        break;
    }
}

void MacroLoopOptions::ShowNone()
{
    const QSignalBlocker quiet(m_edit);
    m_edit->clear();
    m_count = 1;
    setChoice(NoChoice);
    setEditShown(true);
}

void MacroLoopOptions::Store(StMacro &macro) const
{
    // Any choice other than Toggle or ThirdMode, NoChoice included, is stored as mode 0.
    macro.LoopMode = m_choice == Toggle ? 2 : m_choice == ThirdMode ? 1 : 0;
    macro.LoopCount = uint16_t(m_count);
}

void MacroLoopOptions::ChooseRepeatCount()
{
    setChoice(RepeatCount);
    {
        const QSignalBlocker quiet(m_edit);
        m_edit->setText(QString::number(m_count));
    }
    setEditShown(true);
}

void MacroLoopOptions::ChooseToggle()
{
    setChoice(Toggle);
    {
        const QSignalBlocker quiet(m_edit);
        m_edit->clear();
    }
    setEditShown(false);
}

void MacroLoopOptions::SetRecording(bool recording)
{
    // Only RepeatCount shows the box, so under the other modes it stays hidden whether or not a
    // recording runs.
    if (m_choice == RepeatCount)
        setEditShown(!recording);
}

QRect MacroLoopOptions::HintRect() const
{
    // The box is null until Create has run.
    if (!m_edit || m_edit->isHidden())
        return {};
    const QRect edit = m_edit->geometry();
    const int right = edit.left() + edit.width();
    return Edges(right + 10, edit.top() + 5, right + 90, edit.top() + 25);
}

QString MacroLoopOptions::HintText()
{
    return QString::asprintf("1 ~ %d", MacroMaxLoopCount);
}

void MacroLoopOptions::setChoice(int choice)
{
    m_choice = choice;
    m_radioA.SetLatched(choice == RepeatCount);
    m_radioB.SetLatched(choice == Toggle);
}

void MacroLoopOptions::setEditShown(bool shown)
{
    m_edit->setVisible(shown);
    const QRect edit = m_edit->geometry();
    const int right = edit.left() + edit.width();
    // The hint area beside the box, the same rectangle HintRect gives, is repainted so the hint
    // appears or vanishes with the box.
    m_parent->update(Edges(right + 10, edit.top() + 5, right + 90, edit.top() + 25));
}

void MacroLoopOptions::onTextChanged(const QString &text)
{
    // An emptied box changes nothing, so m_count keeps the last valid count.
    if (text.isEmpty())
        return;
    const int value = LeadingNumber(text);
    // A value over the range is replaced by the maximum with the cursor at the end. That setText
    // runs this handler again with an in-range value, which is then taken if the box has focus.
    if (value > MacroMaxLoopCount) {
        m_edit->setText(QString::number(MacroMaxLoopCount));
        m_edit->setCursorPosition(int(m_edit->text().size()));
        return;
    }
    // All-zero text such as "0" or "00" is replaced by 1, which comes back through this handler.
    if (value == 0) {
        m_edit->setText(QStringLiteral("1"));
        return;
    }
    // Text that arrives while the box lacks focus is not taken as the user's count.
    if (!m_edit->hasFocus())
        return;
    m_count = value;
    if (m_changed)
        m_changed();
}
