#pragma once
// MacroRecordingBridge: carries the keys the macro editor takes while recording into a
// MacroRecorder. Every key event that reaches the editor belongs to the recording (none is a
// shortcut); the window system's auto-repeat is dropped, keypad Enter is stored as Enter, the
// key's own time stamp measures the delays, and each item the recorder appends is reported so
// the list on screen only grows. Keys still down when the recording stops, or when the editor
// loses the keyboard, get their releases.
#include "macro/MacroRecorder.h"

#include <functional>
#include <optional>

class MacroEventList;
class QKeyEvent;

class MacroRecordingBridge {
public:
    explicit MacroRecordingBridge(MacroEventList &events);

    void SetTickSource(TickSource ticks) { m_ticks = std::move(ticks); }
    // Called with the index of the first item a key appended.
    void SetAppendedHandler(std::function<void(int from)> appended) { m_appended = std::move(appended); }

    void Start();
    // Ends the recording after appending the releases of keys still down.
    void Stop();
    bool IsRecording() const { return m_recorder.has_value(); }
    // The editor lost the keyboard: the keys still down are released in the recording, since
    // their real releases go elsewhere.
    void KeyboardLost();

    // A key message: code and up flag (KeyUpFlag for a release), and the window system's time of
    // the key when known. False while idle, and for the repeat of the message taken last.
    bool RecordKey(int code, int upFlag, bool autoDelay, std::optional<uint32_t> eventTime = std::nullopt);
    // A key event (press, release or shortcut override) sent to the editor while recording;
    // true: the event is the recording's and goes no further.
    bool KeyEvent(QKeyEvent *event, bool autoDelay);

private:
    void afterAppend(int before);

    MacroEventList &m_events;
    TickSource m_ticks = SteadyTicks;
    std::function<void(int)> m_appended;
    std::optional<MacroRecorder> m_recorder;
};
