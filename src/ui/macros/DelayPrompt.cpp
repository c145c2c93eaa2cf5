/*
 * Checks a typed delay against MacroMinDelay..MacroMaxDelay, and wraps a CMsgDlg edit box so that
 * its OK button follows the field. Initialise must run before the box is shown: it pre-fills the
 * current value, installs the key filter and the textChanged link, and then sets OK's state once.
 * Run chains Initialise, the modal loop and Answer, which rereads the field's final text instead
 * of any stored value.
 */
#include "ui/macros/DelayPrompt.h"

#include "macro/MacroLimits.h"

#include <QKeyEvent>
#include <QLineEdit>

// Whitespace is trimmed first, so a field of spaces counts as Empty. Text that is not a whole
// number, such as "12ms", counts as OutOfRange. value is written only for InRange, so callers can
// pass null just to classify the text.
DelayInput ReadDelayInput(const QString &text, int *value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return DelayInput::Empty;
    bool number = false;
    const qlonglong read = trimmed.toLongLong(&number);
    if (!number || read < MacroMinDelay || read > MacroMaxDelay)
        return DelayInput::OutOfRange;
    if (value)
        *value = int(read);
    return DelayInput::InRange;
}

QString DelayRangeText()
{
    return QStringLiteral("%1 ~ %2 ms").arg(MacroMinDelay).arg(MacroMaxDelay);
}

DelayPrompt::DelayPrompt(QWidget *owner, const DelayQuestion &question)
    : m_dialog(owner), m_current(question.current)
{
    m_dialog.SetMode(3);
    m_dialog.SetMessageText(question.prompt + QLatin1Char('\n') + DelayRangeText());
}

bool DelayPrompt::Initialise()
{
    if (!m_dialog.Initialise())
        return false;
    QLineEdit *field = m_dialog.EditField();
    if (!field)
        return true;
    if (m_current) {
        field->setText(QString::number(*m_current));
        field->selectAll();
    }
    // Installed after the box's own filter, so it sees Return first.
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &DelayPrompt::followField);
    // This is called once by hand so that OK starts in the right state, because setText ran before
    // the connection and textChanged fires only for later edits.
    followField();
    return true;
}

std::optional<int> DelayPrompt::Run()
{
    if (!Initialise())
        return std::nullopt;
    return Answer(m_dialog.exec());
}

std::optional<int> DelayPrompt::Answer(int result) const
{
    const QLineEdit *field = m_dialog.EditField();
    int value = 0;
    // An empty field reads as Empty, not InRange, so OK on a blank field answers none, the same as
    // Cancel.
    if (result != CMsgDlg::ResultOk || !field || ReadDelayInput(field->text(), &value) != DelayInput::InRange)
        return std::nullopt;
    return value;
}

// Only OutOfRange disables OK; an empty field keeps it enabled.
void DelayPrompt::followField()
{
    // Read from the field: the box may have corrected the text after the change reported.
    m_dialog.OkButton().setEnabled(ReadDelayInput(m_dialog.EditField()->text()) != DelayInput::OutOfRange);
}

// Returning true swallows both the press and the release of Return or Enter while OK is disabled,
// so the keyboard cannot accept an out-of-range value. Every other key passes through.
bool DelayPrompt::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Return answers OK only while OK can be pressed.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !m_dialog.OkButton().isEnabled();
}
