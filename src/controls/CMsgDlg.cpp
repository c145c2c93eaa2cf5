/*
 * A frameless modal dialog drawn from skin images, with one layout per mode. The caller sets mode,
 * texts and limits, then calls Run. Initialise loads the background, sizes and centres the window,
 * and builds the buttons, plus the edit field for modes 2 to 4. Keys from both the dialog and the
 * field pass through one event filter into handleKey. Mode 4 feeds key events, and KeyCapture
 * messages, into a shared key-combination capture. onOk and onCancel store the results and end the
 * dialog with the result codes.
 */
#include "controls/CMsgDlg.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyNames.h"
#include "controls/CreatePngButton.h"
#include "controls/KeyEventCode.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SkinnedDialog.h"
#include "macro/MacroLimits.h"
#include "platform/WindowRegistry.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWindow>
#include <algorithm>

namespace {
const QString WindowCaption = QStringLiteral("VarkelMsgTopWindow");
constexpr int MaxTextChars = 259;
const QRect CounterRect(474, 100, 44, 24);  // right of the text field
}  // namespace

CMsgDlg::CMsgDlg(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_textFont(SkinFont(14, 400)),
      m_editFont(SkinFont(16, 600))
{
    // paintEvent fills every pixel from an opaque frame, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(WindowCaption);
    // The dialog filters its own key events, so Enter, Escape and Space are handled by handleKey
    // before QDialog's default-button logic.
    installEventFilter(this);
}

CMsgDlg::~CMsgDlg()
{
    WindowRegistry::remove(this);
}

bool CMsgDlg::Initialise()
{
    m_background = LoadSkinImage(QStringLiteral("msg_nr.png"));
    // Without a background there is no size to take, so the dialog ends at once as a Cancel.
    if (m_background.width() <= 0) {
        done(ResultCancel);
        return false;
    }
    m_icon = LoadSkinImage(QStringLiteral("msgico.png"));
    setWindowTitle(WindowCaption);
    WindowRegistry::add(WindowCaption, this);
    setFixedSize(LogicalSize(m_background));
    move(CentredOver(parentWidget(), LogicalSize(m_background)));
    createButtons();
    if (m_mode >= 2 && m_mode <= 4)
        createEditField();
    return true;
}

int CMsgDlg::Run()
{
    if (!Initialise())
        return ResultCancel;
    return exec();
}

void CMsgDlg::createButtons()
{
    const AppOptions &options = Options();
    CreateCloseButton(m_close, this, m_background, 7);

    // Cancel sits at the bottom right, and the other buttons step left by one button width plus
    // 20. For example, with a 540-wide dialog and 80-wide buttons, Cancel is at x 430, OK at 330,
    // or at 230 when a third answer takes 330.
    const QPoint cancelAt(width() - options.BtnWH.x - 30, height() - options.BtnWH.y - 15);
    const QPoint step(options.BtnWH.x + 20, 0);
    const bool threeAnswers = m_mode == 5 && m_answers.size() == 3;
    // A message box (mode 1) puts OK where Cancel would be and hides Cancel.
    const QPoint okAt = m_mode == 1 ? cancelAt : cancelAt - (threeAnswers ? 2 * step : step);
    auto makeButton = [&](CPngBtn &button, const QPoint &at, const QString &text) {
        PngButtonSetup setup;
        setup.parentBackground = &m_background;
        setup.backgroundPoint = at;
        setup.tooltip = options.BtnTips != 0;
        setup.text = text;
        CreatePngButton(button, this, QStringLiteral("btn_nr.png"), QStringLiteral("btn_ov.png"),
                        QStringLiteral("btn_nr.png"), setup, at.x(), at.y());
    };
    makeButton(m_ok, okAt, threeAnswers ? m_answers[0] : Text(Tc::ok));
    makeButton(m_cancel, cancelAt, threeAnswers ? m_answers[2] : Text(Tc::cancel));
    if (m_mode == 1)
        m_cancel.setVisible(false);
    if (threeAnswers) {
        makeButton(m_other, cancelAt - step, m_answers[1]);
        connect(&m_other, &QAbstractButton::clicked, this, [this] { done(ResultOther); });
    }
    connect(&m_close, &QAbstractButton::clicked, this, &CMsgDlg::onCancel);
    connect(&m_cancel, &QAbstractButton::clicked, this, &CMsgDlg::onCancel);
    connect(&m_ok, &QAbstractButton::clicked, this, &CMsgDlg::onOk);
}

void CMsgDlg::createEditField()
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(EditControlId));
    // The field is 400 wide and centred horizontally at y 100, the row CounterRect sits beside.
    m_edit->setGeometry((LogicalWidth(m_background) - 400) / 2, 100, 400, 24);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setFont(m_editFont);
    m_edit->setMaxLength(m_maxLength);
    const QColor text = ColorFromRef(Options().Txt_clr);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(14, 14, 17); color: %1;"
                                         " border: 1px solid rgb(70, 70, 84); selection-background-color: rgb(140, 18, 30); }")
                              .arg(text.name()));
    // In number mode the validator lets only digits in, and onEditChanged then tidies the value.
    if (m_mode == 3) {
        m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
        connect(m_edit, &QLineEdit::textChanged, this, &CMsgDlg::onEditChanged);
    }
    if (m_mode == 4)
        m_edit->setReadOnly(true);
    // The initial text starts selected, so the first keystroke replaces it.
    if (m_mode == 2 && !m_initialText.isEmpty()) {
        m_edit->setText(m_initialText);
        m_edit->selectAll();
    }
    // The counter is repainted only when CounterText can show one, which needs a limit below
    // MaxTextChars.
    if (m_mode == 2 && m_maxLength < MaxTextChars)
        connect(m_edit, &QLineEdit::textChanged, this, [this] { update(CounterRect); });
    // The field's keys go through the same filter, so Enter and Escape answer the dialog even
    // while it has focus.
    m_edit->installEventFilter(this);
    m_edit->setFocus();
}

void CMsgDlg::onEditChanged(const QString &text)
{
    // The lookahead keeps the last digit, so "007" becomes "7" and "000" becomes "0".
    static const QRegularExpression leadingZeros(QStringLiteral("^0+(?=[0-9])"));
    QString corrected = text;
    corrected.remove(leadingZeros);
    bool fits = false;
    const qlonglong number = corrected.toLongLong(&fits);
    // Too many digits for any integer is above the maximum as well.
    if (corrected == text && !text.isEmpty() && (!fits || number > MacroMaxDelay))
        corrected = QString::number(MacroMaxDelay);
    if (corrected != text)
        m_edit->setText(corrected);
}

void CMsgDlg::onOk()
{
    if (m_mode == 3 && m_edit)
        m_numberResult = m_edit->text().toInt();
    if (m_mode == 2 && m_edit) {
        m_textResult = m_edit->text();
        // An empty text when empty is not accepted ends as Cancel, with TextResult left empty.
        if (m_textResult.isEmpty() && !m_emptyAccepted) {
            done(ResultCancel);
            return;
        }
    }
    done(ResultOk);
}

void CMsgDlg::onCancel()
{
    // A cancelled number prompt always reports 0.
    m_numberResult = 0;
    done(ResultCancel);
}

void CMsgDlg::reject()
{
    // Closing the window by any route takes the same path as the Cancel button.
    onCancel();
}

void CMsgDlg::captureEvent(int vk, bool release)
{
    const CaptureFlags flags{m_singleKey, m_noModifiers};
    // Whether a key counts, and which combination results, is decided by the shared capture
    // history. The field's label is rewritten only when the capture reports an update.
    if (!CaptureKeyEvent(m_combo, SharedCaptureHistory(), vk, release, flags,
                         std::chrono::steady_clock::now()))
        return;
    if (m_edit)
        m_edit->setText(ComboLabel(m_combo.modifiers, m_combo.key, m_combo.key2));
}

bool CMsgDlg::event(QEvent *event)
{
    if (event->type() == WinMessage::eventType()) {
        const auto *message = static_cast<WinMessage *>(event);
        if (message->msg == Msg::KeyCapture && m_mode == 4) {
            // Only the low byte of wParam is used as the key code, and bit 0x80 of lParam marks a
            // release.
            captureEvent(int(message->wParam & 0xFF), (message->lParam & 0x80) != 0);
            return true;
        }
        if (message->msg == Msg::Close) {
            onCancel();
            return true;
        }
    }
    return QDialog::event(event);
}

bool CMsgDlg::eventFilter(QObject *, QEvent *event)
{
    // Returning true consumes the key. Other events, and keys handleKey declines, reach their
    // target.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return handleKey(static_cast<QKeyEvent *>(event));
    return false;
}

bool CMsgDlg::handleKey(QKeyEvent *event)
{
    const bool release = event->type() == QEvent::KeyRelease;
    // In capture mode every key is consumed, so Enter and Escape become part of a combination
    // rather than answering the dialog.
    if (m_mode == 4) {
        // X11 repeats a held key as release/press pairs; only the first press counts.
        if (!event->isAutoRepeat())
            captureEvent(VirtualKeyOfEvent(*event), release);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Acting on the press only, while also eating the release, keeps one keystroke from
        // answering twice.
        if (!release)
            onOk();  // OK is the default answer
        return true;
    case Qt::Key_Escape:
        if (!release)
            onCancel();
        return true;
    case Qt::Key_Space:
        // A space is text in the text prompt; elsewhere it must not press a button.
        return m_mode != 2;
    case Qt::Key_F1:
        // F1 is swallowed so it does nothing while the dialog is open.
        return true;
    default:
        return false;
    }
}

void CMsgDlg::Render(QPainter &painter) const
{
    const QRect whole(QPoint(0, 0), size());
    // The background is stretched over the whole dialog.
    painter.drawImage(whole, m_background);
    if (m_mode == 1 && !m_icon.isNull())
        painter.drawImage(QPoint(45, 85), m_icon);
    painter.setFont(m_textFont);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    const QRect captionRect(12, 9, 100, 20);
    // The caption gets 100 pixels and is cut with an ellipsis beyond that.
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_caption, Qt::ElideRight, captionRect.width()));
    if (!CounterText().isEmpty())
        painter.drawText(CounterRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, CounterText());
    if (m_message.isEmpty())
        return;
    if (m_edit) {
        // Above the field, growing upwards when it takes two lines.
        painter.drawText(QRect(65, 50, 410, 46), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, m_message);
        return;
    }
    const QRect messageRect = m_mode == 1 ? QRect(110, 98, 400, 20) : QRect(65, 75, 400, 20);
    // The message may run below its rectangle onto the rest of the dialog.
    const QRect flowRect(messageRect.topLeft(), QSize(messageRect.width(), height() - messageRect.top()));
    painter.drawText(flowRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_message);
}

QString CMsgDlg::CounterText() const
{
    if (m_mode != 2 || !m_edit || m_maxLength >= MaxTextChars)
        return {};
    // For example "5/40" with five characters typed and a limit of 40.
    return QStringLiteral("%1/%2").arg(m_edit->text().size()).arg(m_maxLength);
}

void CMsgDlg::paintEvent(QPaintEvent *)
{
    // Rendering goes to a black offscreen frame first, then the frame is copied in one draw.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CMsgDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

int ShowMessage(QWidget *owner, const QString &text)
{
    CMsgDlg dialog(owner);
    dialog.SetMode(1);
    dialog.SetMessageText(text);
    return dialog.Run();
}

int AskConfirm(QWidget *owner, const QString &text)
{
    CMsgDlg dialog(owner);
    dialog.SetMode(5);
    dialog.SetMessageText(text);
    return dialog.Run();
}

int AskChoice(QWidget *owner, const QString &text, const QString &ok, const QString &other, const QString &cancel)
{
    CMsgDlg dialog(owner);
    dialog.SetMode(5);
    dialog.SetMessageText(text);
    dialog.SetAnswers(ok, other, cancel);
    return dialog.Run();
}

int AskText(QWidget *owner, const QString &message, QString &text, const QString &initial, EmptyText empty,
            int maxChars)
{
    // The limit is kept between 1 and MaxTextChars before it reaches the field.
    maxChars = std::clamp(maxChars, 1, MaxTextChars);
    CMsgDlg dialog(owner);
    dialog.SetMode(2);
    dialog.SetMessageText(message);
    dialog.SetInitialText(initial);
    dialog.SetEmptyAccepted(empty == EmptyText::Accepted);
    dialog.SetMaxLength(maxChars);
    // Any answer other than OK, including a missing skin, returns 0 and leaves text untouched.
    if (dialog.Run() != CMsgDlg::ResultOk)
        return 0;
    // The result is cut to maxChars characters again before it is handed back.
    text = dialog.TextResult().left(maxChars);
    return 1;
}
