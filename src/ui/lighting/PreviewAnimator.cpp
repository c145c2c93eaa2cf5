/*
 * Drives the effect preview on the keyboard picture and the caption beside it. Show, hide and
 * window-state events on the picture and its window call Sync. Each timer tick asks wanted()
 * again, so the preview stops by itself once the picture is hidden, minimised or out of the
 * lighting view. A frame is computed from the time since the preview started and the keys'
 * centres, then handed to the picture. Stopping clears the preview and hides the caption.
 */
#include "ui/lighting/PreviewAnimator.h"

#include "base/TextTable.h"
#include "config/KeyLayout.h"
#include "ui/keys/CKBColorDlg.h"

#include <QEvent>
#include <QTimerEvent>
#include <algorithm>

// Parented to the picture, so the animator goes with it; the caption is a child of the picture's
// parent, a sibling beside it.
PreviewAnimator::PreviewAnimator(CKBColorDlg &picture, SettingsSource settings)
    : QObject(&picture), m_picture(picture), m_settings(std::move(settings)), m_caption(picture.parentWidget())
{
    m_caption.setText(Text(Tx::preview));
    // Clicks on the caption reach whatever lies under it.
    m_caption.setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_caption.palette();
    palette.setColor(QPalette::WindowText, QColor(200, 200, 200));
    m_caption.setPalette(palette);
    QFont font = m_caption.font();
    font.setPixelSize(12);
    m_caption.setFont(font);
    m_caption.hide();
    picture.installEventFilter(this);
    // The window is watched too, since minimising changes the window's state, not the picture's;
    // it is not installed twice when the picture is its own window.
    if (QWidget *window = picture.window(); window != &picture)
        window->installEventFilter(this);
}

std::optional<PreviewSettings> PreviewAnimator::wanted() const
{
    const bool shown = m_picture.isVisible() && !m_picture.window()->isMinimized()
        && m_picture.ViewState() == CKBColorDlg::ViewLighting;
    // With no settings source, nothing is previewed even when the picture is shown.
    return shown && m_settings ? m_settings() : std::nullopt;
}

void PreviewAnimator::Sync()
{
    const std::optional<PreviewSettings> settings = wanted();
    if (!settings) {
        stop();
        return;
    }
    // Only a fresh start restarts the clock, so each preview begins at time 0; a Sync while
    // running keeps the clock and just redraws.
    if (!m_timer.isActive()) {
        m_clock.start();
        m_timer.start(FrameMs, Qt::PreciseTimer, this);
        placeCaption();
        m_caption.show();
    }
    showFrame(*settings);
}

void PreviewAnimator::stop()
{
    m_timer.stop();
    m_caption.hide();
    m_picture.SetPreview(std::nullopt);
}

// Under the picture's left edge, or along its bottom inside it when the window has no room below.
void PreviewAnimator::placeCaption()
{
    const QRect picture = m_picture.geometry();
    const int height = m_caption.sizeHint().height();
    const QWidget *parent = m_caption.parentWidget();
    const int below = picture.bottom() + 6;
    // Example: picture bottom 300, caption 16 high and parent 310 high gives below 306, and 322 >
    // 310, so the caption goes to 284, inside the picture.
    const int top = parent && below + height > parent->height() ? picture.bottom() - height : below;
    m_caption.setGeometry(picture.left(), top, picture.width(), height);
    m_caption.raise();
}

void PreviewAnimator::showFrame(const PreviewSettings &settings)
{
    // Elapsed milliseconds as seconds.
    const double seconds = double(m_clock.elapsed()) / 1000;
    m_picture.SetPreview(EffectPreviewFrame(settings, seconds, keyCentres()));
}

// The keys' centres, scaled to 0..1 over the span of all keys.
const std::vector<QPointF> &PreviewAnimator::keyCentres()
{
    // The cache is rebuilt only when the key count differs from the number of centres held.
    const size_t count = size_t(std::clamp(KeyCount, 0, MaxKeys));
    if (m_centres.size() == count)
        return m_centres;
    m_centres.clear();
    QRectF span;
    for (size_t i = 0; i < count; ++i) {
        const KeyColorEntry &key = m_picture.Entry(int(i));
        m_centres.emplace_back((key.left + key.right) / 2.0, (key.top + key.bottom) / 2.0);
        // Each centre adds a 1 x 1 rectangle, so the span's width minus 1 is the distance between
        // the outermost centres.
        span |= QRectF(m_centres.back(), QSizeF(1, 1));
    }
    // For example, centres at x 10 and 50 give a span of left 10 and width 41, divided by 40 to
    // give 0 and 1. The max with 1 avoids a division by zero when all centres share a coordinate.
    for (QPointF &centre : m_centres)
        centre = {(centre.x() - span.left()) / std::max(1.0, span.width() - 1),
                  (centre.y() - span.top()) / std::max(1.0, span.height() - 1)};
    return m_centres;
}

bool PreviewAnimator::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        Sync();
        break;
    default:
        break;
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void PreviewAnimator::timerEvent(QTimerEvent *event)
{
    // Timers other than the frame timer are ignored.
    if (event->timerId() != m_timer.timerId())
        return;
    if (const std::optional<PreviewSettings> settings = wanted())
        showFrame(*settings);
    else
        stop();
}
