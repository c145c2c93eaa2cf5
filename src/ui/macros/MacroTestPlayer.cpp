/*
 * Plays a MacroPlaySchedule in time, using a single-shot precise timer, and calls playing with the
 * key event due now. m_shown numbers the events shown across passes and is -2 while idle, so Stop
 * reports -1 only when something was playing.
 */
#include "ui/macros/MacroTestPlayer.h"

#include <algorithm>

MacroTestPlayer::MacroTestPlayer(std::function<void(int keyEvent)> playing) : m_playing(std::move(playing))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
}

void MacroTestPlayer::Start(const StMacro &macro)
{
    m_schedule = MacroPlaySchedule(macro);
    m_repeats = macro.LoopMode != 0;
    m_shown = -2;
    // step divides by passMs, so an empty schedule or a zero-length pass stops at once.
    if (m_schedule.events.empty() || m_schedule.passMs == 0) {
        Stop();
        return;
    }
    m_clock.start();
    step();
}

void MacroTestPlayer::Stop()
{
    const bool was = m_timer.isActive() || m_shown != -2;
    m_timer.stop();
    m_shown = -2;
    if (was && m_playing)
        m_playing(-1);
}

// Times come from the clock since the start, never from adding up timer waits, so the preview
// does not drift however long it plays.
void MacroTestPlayer::step()
{
    const qint64 elapsed = m_clock.elapsed();
    // Example: a passMs of 500 and 1230 ms elapsed give pass 2, 230 ms into it. A macro with
    // LoopMode 0 stops once pass reaches passes.
    const qint64 pass = elapsed / m_schedule.passMs;
    if (!m_repeats && pass >= m_schedule.passes) {
        Stop();
        return;
    }
    const qint64 within = elapsed % m_schedule.passMs;
    const auto next = std::upper_bound(m_schedule.events.begin(), m_schedule.events.end(), within,
                                       [](qint64 at, const PlayedEvent &event) { return at < qint64(event.atMs); });
    const auto current = next - 1;  // the first event starts at 0, so there is one
    // shown is distinct for each event in each pass, so a one-event macro still reports again on
    // every new pass.
    const int shown = int(pass) * int(m_schedule.events.size()) + int(current - m_schedule.events.begin());
    if (shown != m_shown && m_playing) {
        m_shown = shown;
        m_playing(current->keyEvent);
    }
    const qint64 nextAt = pass * m_schedule.passMs + (next == m_schedule.events.end() ? m_schedule.passMs : next->atMs);
    // The wait is at least 1 ms, so a late timer fires again promptly instead of being given a
    // zero or negative interval.
    m_timer.start(int(std::max<qint64>(1, nextAt - m_clock.elapsed())));
}
