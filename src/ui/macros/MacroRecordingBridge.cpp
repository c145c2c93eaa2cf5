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
    m_recording = true;
}

void MacroRecordingBridge::Stop()
{
    m_recording = false;
}

bool MacroRecordingBridge::RecordKey(int code, int upFlag, bool autoDelay)
{
    if (!m_recording)
        return false;
    const int before = m_events.Count();
    const bool handled = MacroRecorder(m_events, m_ticks).RecordKey(code, upFlag, autoDelay);
    if (m_events.Count() != before && m_appended)
        m_appended(before);
    return handled;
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
    if (code > 0 && code <= 0xFF)
        RecordKey(code, event->type() == QEvent::KeyRelease ? KeyUpFlag : 0, autoDelay);
    return true;
}
