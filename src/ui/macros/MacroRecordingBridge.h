#pragma once
// MacroRecordingBridge: carries the keys the macro editor takes while recording into a
// MacroRecorder. Every key event that reaches the editor belongs to the recording (none is a
// shortcut); the window system's auto-repeat is dropped, keypad Enter is stored as Enter, and
// each item the recorder appends is reported so the list on screen only grows.
#include "macro/MacroRecorder.h"

#include <functional>

class MacroEventList;
class QKeyEvent;

class MacroRecordingBridge {
public:
    explicit MacroRecordingBridge(MacroEventList &events);

    void SetTickSource(TickSource ticks) { m_ticks = std::move(ticks); }
    // Called with the index of the first item a key appended.
    void SetAppendedHandler(std::function<void(int from)> appended) { m_appended = std::move(appended); }

    void Start();
    void Stop();
    bool IsRecording() const { return m_recording; }

    // A key message: code and up flag (KeyUpFlag for a release). False while idle, and for the
    // repeat of the message taken last.
    bool RecordKey(int code, int upFlag, bool autoDelay);
    // A key event (press, release or shortcut override) sent to the editor while recording;
    // true: the event is the recording's and goes no further.
    bool KeyEvent(QKeyEvent *event, bool autoDelay);

private:
    MacroEventList &m_events;
    TickSource m_ticks = SteadyTicks;
    std::function<void(int)> m_appended;
    bool m_recording = false;
};
