#pragma once
// MacroRecorder: turns the key messages the macro editor takes while recording into items of
// its event list, with the time between two keys as a delay when automatic delay is on.
#include <cstdint>
#include <functional>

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
    uint32_t tick = 0;
};
LastKeyMessage &SharedLastKeyMessage();

class MacroRecorder {
public:
    explicit MacroRecorder(MacroEventList &list, TickSource ticks = SteadyTicks,
                           LastKeyMessage &last = SharedLastKeyMessage());

    // One key message: code and up flag (KeyUpFlag or 0). The repeat of the message accepted
    // last is ignored (false). Otherwise true: with autoDelay and items in the list, the time
    // since the last accepted message (at most 65280 ms) goes in as a delay item, then the key
    // item; both are left out when they would take the list past the keyboard's 256 bytes.
    bool RecordKey(int code, int upFlag, bool autoDelay);

private:
    MacroEventList &m_list;
    TickSource m_ticks;
    LastKeyMessage &m_last;
};
