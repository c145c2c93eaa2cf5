/*
 * Implements a frameless, skinned progress dialog. It paints a background picture, overlays the
 * filled part of a second bar picture up to the current position, and draws a caption and optional
 * waiting text. The layout is set first, through UseSkinLayout or the single setters. Initialise
 * then loads the pictures, registers the window, centres it and builds the close and Cancel
 * buttons; Run calls Initialise and then enters the modal loop. Progress and close requests arrive
 * as WinMessage events in event(), and the close button, Cancel, reject and close requests all end
 * the dialog with ResultCancel.
 */
#include "controls/CProgressDlg.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "base/UserPrompt.h"
#include "config/AppOptions.h"
#include "controls/CreatePngButton.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "platform/WindowRegistry.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdio>

const QString CProgressDlg::WindowCaption = QStringLiteral("MyProgressDlg..");

namespace {
constexpr int WaitingGap = 12;  // between the Cancel button and the bar
}  // namespace

int ProgressBarRightEdge(int pos, int minimum, int maximum, int barStart, int barEnd)
{
    // A zero or inverted range shows an empty bar instead of dividing by zero.
    if (maximum <= minimum)
        return barStart;
    // Linear with integer division, e.g. pos 50 of 0..100 over 45..486 gives 50*441/100 + 45 =
    // 265.
    return (pos - minimum) * (barEnd - barStart) / (maximum - minimum) + barStart;
}

CProgressDlg::CProgressDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_font(SkinFont(14, 300))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(WindowCaption);
}

CProgressDlg::~CProgressDlg()
{
    // Unregistered on destruction so the registry keeps no pointer to a destroyed dialog.
    WindowRegistry::remove(this);
}

void CProgressDlg::SetImagePaths(const QString &background, const QString &bar)
{
    m_backgroundPath = background;
    m_barPath = bar;
}

void CProgressDlg::SetBar(int start, int top, int end, int bottom)
{
    m_barStart = start;
    m_barTop = top;
    m_barEnd = end;
    m_barBottom = bottom;
}

void CProgressDlg::SetText(const QString &text, const QRect &rect)
{
    m_text = text;
    m_textRect = rect;
}

void CProgressDlg::SetRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    // Resetting the position to the minimum keeps it inside the new range.
    m_pos = minimum;
}

void CProgressDlg::UseSkinLayout(const QString &caption)
{
    SetImagePaths(SkinPath(QStringLiteral("progress_nr.png")), SkinPath(QStringLiteral("progress_ov.png")));
    SetBar(45, 101, 486, 123);
    SetText(caption, QRect(15, 12, 440, 20));
    SetRange(0, 100);
}

bool CProgressDlg::Initialise()
{
    m_background = LoadImageFile(m_backgroundPath);
    m_bar = LoadImageFile(m_barPath);
    // Registered before anything can fail, so that a worker waiting for the window finds it.
    WindowRegistry::add(WindowCaption, this);
    if (m_background.width() <= 0 || m_bar.width() <= 0) {
        ShowPrompt(QStringLiteral("ProgressDlg skin loss"), QGuiApplication::applicationDisplayName(),
                   PromptIcon::Warning);
        // Run ignores the false result and still calls exec(); this close request is then handled
        // in event() and ends the dialog with ResultCancel.
        PostWinMessage(this, Msg::Close);
        return false;
    }
    // Fixed to the background's logical size; Render stretches the background to exactly this
    // size.
    setFixedSize(LogicalSize(m_background));
    QRect area;
    // Centred over the parent's top-level frame, else over the primary screen; with neither, the
    // empty rect centres the dialog on the origin.
    if (parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);

    const AppOptions &options = Options();
    CreateCloseButton(m_close, this, m_background, 10);
    connect(&m_close, &QAbstractButton::clicked, this, [this] { done(ResultCancel); });

    // Right-aligned with the bar's end, above it; shown while the apply waits.
    PngButtonSetup setup;
    setup.parentBackground = &m_background;
    setup.tooltip = options.BtnTips != 0;
    // Top-left point chosen so the button's right edge meets the bar's end and its bottom sits
    // WaitingGap above the bar's top, taking BtnWH as the button's size.
    setup.backgroundPoint = QPoint(m_barEnd - options.BtnWH.x, m_barTop - options.BtnWH.y - WaitingGap);
    setup.text = Text(Tc::cancel);
    CreatePngButton(m_cancel, this, QStringLiteral("btn_nr.png"), QStringLiteral("btn_ov.png"),
                    QStringLiteral("btn_nr.png"), setup, setup.backgroundPoint.x(), setup.backgroundPoint.y());
    // Hidden until ShowWaiting shows it.
    m_cancel.setVisible(false);
    connect(&m_cancel, &QAbstractButton::clicked, this, [this] { done(ResultCancel); });
    setWindowTitle(WindowCaption);
    return true;
}

void CProgressDlg::ShowWaiting(const QString &text)
{
    m_waitingText = text;
    m_cancel.setVisible(true);
    update();
}

int CProgressDlg::Run()
{
    Initialise();
    return exec();
}

void CProgressDlg::setPos(int value)
{
    if (m_debug)
        std::fprintf(stderr, "CProgressDlg::OnSetPos = %d\n", value);
    // Out-of-range values fall back to the minimum, emptying the bar; repaint paints at once
    // instead of scheduling an update.
    m_pos = (value >= m_min && value <= m_max) ? value : m_min;
    repaint();
}

bool CProgressDlg::event(QEvent *event)
{
    if (event->type() == WinMessage::eventType()) {
        auto *message = static_cast<WinMessage *>(event);
        if (message->msg == Msg::ApplyProgress) {
            setPos(int(message->wParam));
            message->result = 1;
            return true;
        }
        if (message->msg == Msg::Close) {
            if (m_debug)
                std::fprintf(stderr, "CProgressDlg::DestroyWindow\n");
            done(ResultCancel);
            return true;
        }
    }
    return QDialog::event(event);
}

void CProgressDlg::reject()
{
    // Every rejection ends with the same code as Cancel and the close button.
    done(ResultCancel);
}

namespace {
// Enter, Escape and Space never end the dialog.
bool swallowedKey(const QKeyEvent *event)
{
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space;
}
}  // namespace

void CProgressDlg::keyPressEvent(QKeyEvent *event)
{
    // Swallowed on both press and release, so QDialog's default-button and Escape handling never
    // see these keys.
    if (!swallowedKey(event))
        QDialog::keyPressEvent(event);
}

void CProgressDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (!swallowedKey(event))
        QDialog::keyReleaseEvent(event);
}

void CProgressDlg::Render(QPainter &painter) const
{
    painter.drawImage(QRect(QPoint(0, 0), size()), m_background);
    // The bar picture covers the whole dialog; only its columns from 0 up to right are drawn over
    // the background, so the filled part grows to the right.
    const int right = ProgressBarRightEdge(m_pos, m_min, m_max, m_barStart, m_barEnd);
    // A right edge of 0 leaves an empty slice, so nothing is drawn.
    if (right > 0) {
        const QRect part(0, 0, right, height());
        painter.drawImage(QRectF(part), m_bar, PixelRect(m_bar, part));
    }
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    if (!m_text.isEmpty())
        painter.drawText(m_textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(m_text, Qt::ElideRight, m_textRect.width()));
    if (m_waitingText.isEmpty())
        return;
    // Left of the Cancel button, two lines at most.
    const QRect waiting(m_barStart, m_cancel.y(), m_cancel.x() - m_barStart - WaitingGap, m_cancel.height());
    painter.drawText(waiting, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_waitingText);
}

void CProgressDlg::paintEvent(QPaintEvent *)
{
    // The frame starts black because the widget is marked opaque and Render covers it with the
    // background.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CProgressDlg::mousePressEvent(QMouseEvent *event)
{
    // A left press starts a window-system move; the event still reaches QDialog afterwards.
    if (event->button() == Qt::LeftButton)
        startMove();
    QDialog::mousePressEvent(event);
}

void CProgressDlg::startMove()
{
    if (windowHandle())
        windowHandle()->startSystemMove();
}
