/*
 * Polls TrayHost::available every 500 ms, keeps the last answer in m_present, and reports only
 * changes. start reports a host that is already there at once; without one, and with a positive
 * wait, it arms a single-shot deadline that a host's arrival cancels.
 */
#include "ui/main/TrayWatch.h"

#include "base/Log.h"
#include "ui/main/TrayHost.h"

namespace {
constexpr int PollMs = 500;
}  // namespace

TrayWatch::TrayWatch(TrayHost &tray, Handlers handlers) : m_tray(tray), m_handlers(std::move(handlers))
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &TrayWatch::poll);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        WriteLog("No notification area came in time");
        m_handlers.noneCame();
    });
}

void TrayWatch::start(std::chrono::milliseconds wait)
{
    m_present = m_tray.available();
    // A host present at start is reported straight away, and the deadline is not armed.
    if (m_present)
        m_handlers.arrived();
    else if (wait.count() > 0)
        m_deadline.start(wait);
    m_poll.start();
}

void TrayWatch::stop()
{
    m_poll.stop();
    m_deadline.stop();
}

void TrayWatch::poll()
{
    const bool present = m_tray.available();
    // An unchanged answer reports nothing, so arrived and left each fire once per change.
    if (present == m_present)
        return;
    m_present = present;
    WriteLog(present ? "A notification area arrived" : "The notification area went away");
    if (present) {
        // A host that comes in time cancels the pending noneCame.
        m_deadline.stop();
        m_handlers.arrived();
    } else {
        m_handlers.left();
    }
}
