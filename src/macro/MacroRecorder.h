#pragma once
// MacroRecorder: turns the key messages the macro editor takes while recording into items of
// its event list, with the time between two keys as a delay when automatic delay is on.
//
// One recorder lives for one recording. It knows which recorded keys are still down, keeps room
// in the keyboard's 256 bytes for their releases, and appends those releases when the recording
// ends or the editor loses the keyboard, so a recorded macro never leaves a key held.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class MacroEventList;

// Milliseconds from a monotonic clock; only differences between two readings are used, so the
// 32-bit count may wrap.
using TickSource = std::function<uint32_t()>;
uint32_t SteadyTicks();

constexpr int KeyUpFlag = 0x80;  // up flag of a key release

// The last key message the recorder accepted. The process keeps one across recordings and
// editor openings, so a key still held from before is not recorded a second time.
struct LastKeyMessage {
    int code = 0;
    int upFlag = 0;
    uint32_t tick = 0;       // the tick source's time when it was taken
    uint32_t eventTime = 0;  // the window system's time of the key, when it gave one
    bool hasEventTime = false;
};
LastKeyMessage &SharedLastKeyMessage();

class MacroRecorder {
public:
    explicit MacroRecorder(MacroEventList &list, TickSource ticks = SteadyTicks,
                           LastKeyMessage &last = SharedLastKeyMessage());

    // One key message: code and up flag (KeyUpFlag or 0), and the window system's time of the
    // key in milliseconds when it gives one. The repeat of the message accepted last is ignored
    // (false). Otherwise true: with autoDelay and items in the list, the time since the last
    // accepted message (at most 65280 ms) goes in as a delay item, then the key item.
    // The delay is measured between the window system's times when both keys carry one, else
    // on the tick source.
    // Room: a press goes in only when its release and those of every key still down fit as
    // well; a press that does not fit is dropped together with its later release. A release of
    // a key that is down always goes in (without its delay when that does not fit).
    bool RecordKey(int code, int upFlag, bool autoDelay, std::optional<uint32_t> eventTime = std::nullopt);

    // Appends a release for every recorded key still down, the last pressed first, with no
    // delays between them; the real releases of those keys are not recorded afterwards. For the
    // end of a recording and for the moment the editor loses the keyboard. Returns the items
    // appended.
    int ReleaseHeldKeys();
    // The recorded keys still down, in the order they were pressed.
    const std::vector<int> &HeldKeys() const { return m_held; }

private:
    uint32_t delaySince(uint32_t tick, std::optional<uint32_t> eventTime) const;
    int reservedBytes() const;

    MacroEventList &m_list;
    TickSource m_ticks;
    LastKeyMessage &m_last;
    std::vector<int> m_held;            // pressed in the list, not yet released
    std::vector<int> m_ignoredReleases; // dropped presses and keys released for the user
};
