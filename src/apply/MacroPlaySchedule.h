#pragma once
// What the keyboard would play for a macro, read back from the bytes the encoder gives it: each
// key event that made it into the buffer with the delay the keyboard waits after it (delays
// below 3 ms raised, long ones rounded as the buffer stores them) and the time it starts at.
// Events without a usage and those past the buffer's end are not in it, so a preview of the
// schedule shows what the keyboard gets, not what the list holds.
#include "macro/StMacro.h"

#include <cstdint>
#include <vector>

struct PlayedEvent {
    int keyEvent = 0;     // which key event of the macro (0 = its first), delays not counted
    uint8_t usage = 0;    // HID usage sent
    bool release = false;
    uint32_t atMs = 0;    // from the start of the pass
    uint32_t delayMs = 0; // waited after it
    bool operator==(const PlayedEvent &) const = default;
};

struct PlaySchedule {
    std::vector<PlayedEvent> events;
    uint16_t passes = 1;     // the play count the buffer holds
    uint32_t passMs = 0;     // one pass, the last delay included
};

PlaySchedule MacroPlaySchedule(const StMacro &macro);
