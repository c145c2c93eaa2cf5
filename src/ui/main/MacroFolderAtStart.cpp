/*
 * Reads the macro folder in a std::async task and hands the result to MacroList on the GUI thread
 * through take. After takeWhenReadOrNeeded, two paths lead to take: a 5 ms timer that checks
 * whether the future is ready, and an application-wide event filter that takes before any event of
 * a kind listed in mayActOnMacros is delivered. take stops the timer and removes the filter before
 * it calls get, which leaves the future invalid so that later calls do nothing.
 */
#include "ui/main/MacroFolderAtStart.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "macro/MacroList.h"
#include "platform/ThreadPriority.h"

#include <QCoreApplication>
#include <QEvent>
#include <chrono>

namespace {
constexpr int PollMs = 5;

// Every window message counts except Msg::LightingView.
bool mayActOnMacros(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::Close:
    case QEvent::Quit:
        return true;
    default:
        return event->type() == WinMessage::eventType() &&
               static_cast<const WinMessage *>(event)->msg != Msg::LightingView;
    }
}
}  // namespace

MacroFolderAtStart::MacroFolderAtStart()
{
    m_poll.setInterval(PollMs);
    // wait_for with zero seconds only checks readiness, so a tick never blocks the GUI thread.
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (m_read.valid() && m_read.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            take();
    });
}

MacroFolderAtStart::~MacroFolderAtStart()
{
    if (m_filtering)
        QCoreApplication::instance()->removeEventFilter(this);
}

void MacroFolderAtStart::start(const QString &folder, bool withSubFolders)
{
    m_read = std::async(std::launch::async, [folder, withSubFolders] {
        RunThisThreadInBackground();
        return ReadMacroFolder(folder, withSubFolders);
    });
}

void MacroFolderAtStart::takeWhenReadOrNeeded()
{
    // With no read, or with the filter already installed, this returns; a second call installs
    // nothing twice.
    if (!m_read.valid() || m_filtering)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_filtering = true;
    m_poll.start();
}

void MacroFolderAtStart::take()
{
    if (!m_read.valid())
        return;
    m_poll.stop();
    if (m_filtering) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_filtering = false;
    }
    // get waits for a read still running and leaves m_read invalid, so pending turns false and any
    // further take returns at once.
    AddFolderMacrosToList(m_read.get(), MacroList::instance());
}

bool MacroFolderAtStart::eventFilter(QObject *watched, QEvent *event)
{
    // The poll timer's own events are let through; otherwise each of its Timer ticks would call
    // take and block on an unfinished read. The event is never consumed.
    if (watched != &m_poll && mayActOnMacros(event))
        take();
    return false;
}
