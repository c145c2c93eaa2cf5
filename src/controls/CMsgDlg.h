#pragma once
// CMsgDlg: the program's skinned message box. Modes: 1 message (OK), 2 text input, 3 number
// input, 4 key-combination capture, 5 (and any other) question (OK, Cancel). It runs modally
// over its owner and ends with OK (1) or Cancel (2).
#include "controls/CPngBtn.h"
#include "controls/KeyComboCapture.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QStringList>

class CMsgDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int ResultOther = 3;  // the third answer of a question that has one
    static constexpr int EditControlId = 513;

    explicit CMsgDlg(QWidget *owner = nullptr);
    ~CMsgDlg() override;

    void SetMode(int mode) { m_mode = mode; }
    void SetCaptionText(const QString &text) { m_caption = text; }
    void SetMessageText(const QString &text) { m_message = text; }
    void SetSingleKey(bool on) { m_singleKey = on; }
    void SetNoModifiers(bool on) { m_noModifiers = on; }
    // Mode 2: the text the field starts with (selected, so that typing replaces it).
    void SetInitialText(const QString &text) { m_initialText = text; }
    // Mode 2: OK with an empty field ends with OK and an empty text result, not with Cancel.
    void SetEmptyAccepted(bool on) { m_emptyAccepted = on; }
    void SetMaxLength(int chars) { m_maxLength = chars; }
    // A question (mode 5) with three answers: ok, other (ResultOther) and cancel, in that order
    // from the left, the buttons carrying these texts.
    void SetAnswers(const QString &ok, const QString &other, const QString &cancel)
    {
        m_answers = {ok, other, cancel};
    }

    int Mode() const { return m_mode; }
    QString MessageText() const { return m_message; }
    QString TextResult() const { return m_textResult; }
    int NumberResult() const { return m_numberResult; }
    KeyCombo ComboResult() const { return m_combo; }

    // Sets the window up from the skin; false (and the dialog already ended with Cancel) when
    // the background image is missing.
    bool Initialise();
    // Initialise, then run modally; OK (1) or Cancel (2).
    int Run();

    // Access for the owner's tests and the gallery.
    CPngBtn &OkButton() { return m_ok; }
    CPngBtn &CancelButton() { return m_cancel; }
    CPngBtn &OtherButton() { return m_other; }
    CPngBtn &CloseButton() { return m_close; }
    QLineEdit *EditField() const { return m_edit; }
    // Mode 2 with a limit below 259 characters: "typed/limit" beside the field; else empty.
    QString CounterText() const;
    void Render(QPainter &painter) const;

public slots:
    void reject() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createButtons();
    void createEditField();
    void onOk();
    void onCancel();
    void onEditChanged(const QString &text);
    void captureEvent(int vk, bool release);
    bool handleKey(QKeyEvent *event);

    int m_mode = -1;
    QString m_caption;
    QString m_message;
    bool m_singleKey = false;
    bool m_noModifiers = false;
    QString m_initialText;
    bool m_emptyAccepted = false;
    int m_maxLength = 259;
    QStringList m_answers;  // ok, other, cancel; empty: OK and Cancel
    QString m_textResult;
    int m_numberResult = 0;
    KeyCombo m_combo;
    QImage m_background;
    QImage m_icon;
    CPngBtn m_close, m_ok, m_cancel, m_other;
    QLineEdit *m_edit = nullptr;
    QFont m_textFont;
    QFont m_editFont;
};

// Mode 1 with the message; the dialog's result.
int ShowMessage(QWidget *owner, const QString &text);
// Mode 5 with the message; the dialog's result.
int AskConfirm(QWidget *owner, const QString &text);
// Mode 5 with the message and three answers (see SetAnswers); the dialog's result.
int AskChoice(QWidget *owner, const QString &text, const QString &ok, const QString &other, const QString &cancel);
// What OK with an empty field means to AskText.
enum class EmptyText { Cancels, Accepted };
// Mode 2, the field starting with initial and taking at most maxChars characters (259 at most):
// on OK the typed text goes to text and the answer is 1; otherwise 0 and text is unchanged. An
// empty field answers as Cancel unless empty is Accepted.
int AskText(QWidget *owner, const QString &message, QString &text, const QString &initial = {},
            EmptyText empty = EmptyText::Cancels, int maxChars = 259);
