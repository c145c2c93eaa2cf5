#include "ui/macros/MacroRecordingBridge.h"

#include "controls/KeyEventCode.h"
#include "macro/MacroEventList.h"

#include <QKeyEvent>

namespace {
constexpr int KeypadEnterCode = 0xFD;  // how the key codes report keypad Enter
constexpr int EnterCode = 0x0D;         // what a recording stores for it
}  // namespace

MacroRecordingBridge::MacroRecordingBridge(MacroEventList &events) : m_events(events) {}

void MacroRecordingBridge::Start()
{
    m_recorder.emplace(m_events, m_ticks);
}

void MacroRecordingBridge::Stop()
{
    KeyboardLost();
    m_recorder.reset();
}

void MacroRecordingBridge::KeyboardLost()
{
    if (!m_recorder)
        return;
    const int before = m_events.Count();
    m_recorder->ReleaseHeldKeys();
    afterAppend(before);
}

bool MacroRecordingBridge::RecordKey(int code, int upFlag, bool autoDelay, std::optional<uint32_t> eventTime)
{
    if (!m_recorder)
        return false;
    const int before = m_events.Count();
    const bool handled = m_recorder->RecordKey(code, upFlag, autoDelay, eventTime);
    afterAppend(before);
    return handled;
}

void MacroRecordingBridge::afterAppend(int before)
{
    if (m_events.Count() != before && m_appended)
        m_appended(before);
}

bool MacroRecordingBridge::KeyEvent(QKeyEvent *event, bool autoDelay)
{
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // every key is the recording's, none a shortcut
        return true;
    }
    // X11 and Wayland repeat a held key as release/press pairs; the key was pressed once.
    if (event->isAutoRepeat())
        return true;
    int code = VirtualKeyOfEvent(*event);
    if (code == KeypadEnterCode)
        code = EnterCode;
    // A time stamp of 0 is an event the window system did not time (a synthetic one).
    std::optional<uint32_t> eventTime;
    if (event->timestamp() != 0)
        eventTime = uint32_t(event->timestamp());
    if (code > 0 && code <= 0xFF)
        RecordKey(code, event->type() == QEvent::KeyRelease ? KeyUpFlag : 0, autoDelay, eventTime);
    return true;
}
