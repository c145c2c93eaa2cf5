/*
 * Encodes a stored macro into the keyboard's 256-byte macro buffer: two bytes of play count, then
 * one item per event in order. An event whose delay fits in 7 bits becomes a 2-byte item of delay
 * and usage. A longer delay takes a 6-byte item that holds the remainder below 100 and the number
 * of hundreds.
 */
#include "apply/HdMacro.h"

#include "apply/VkToHid.h"
#include "base/Log.h"

#include <cstring>

namespace {

constexpr uint32_t ShortDelayMax = 127;
constexpr uint32_t MinItemDelay = 3;
constexpr int ShortItemSize = 2;
constexpr int LongItemSize = 6;
constexpr int ItemsStart = 2;
// Items must end before the last two bytes, which stay 0.
constexpr int ShortItemLimit = 253;
constexpr int LongItemLimit = 249;
constexpr uint8_t ReleaseBit = 0x80;
constexpr uint8_t LongDelayMarker = 0x03;

uint8_t itemDelay(uint32_t delay)
{
    // Delays under 3 are raised to 3, so 0, 1 and 2 all encode as 3.
    return uint8_t(delay < MinItemDelay ? MinItemDelay : delay);
}

}  // namespace

uint8_t MacroEventUsage(uint16_t keyCode)
{
    switch (keyCode) {
    case 0x10: case 0xA0: case 0xA1: return 0xE1;
    case 0x11: case 0xA2: case 0xA3: return 0xE0;
    case 0x12: case 0xA4: case 0xA5: return 0xE2;
    case 0x5B: case 0x5C: return 0xE3;
    case 0xF0: case 0xF1: case 0xF2: return uint8_t(keyCode);
    default: return VkToHid(keyCode);
    }
}

int StMacro_To_HdMacro(const StMacro *macro, HdMacro *out)
{
    if (!macro || !out)
        return 0;
    HdMacro hd{};
    // A loop count of 0 is written as one play; the count goes high byte first.
    const uint16_t plays = macro->LoopCount == 0 ? 1 : macro->LoopCount;
    hd.bytes[0] = uint8_t(plays >> 8);
    hd.bytes[1] = uint8_t(plays);
    int p = ItemsStart;
    for (int i = 0; i < MacroEventSlots && macro->Events[i].KeyCode != 0; ++i) {
        const MacroEvent &event = macro->Events[i];
        const bool isLong = event.DelayAfter > ShortDelayMax;
        // The limit is checked before writing, so a long item starting at 248 at most ends at byte
        // 253, as does a short one starting at 252. Bytes 254 and 255 stay 0. The first event that
        // does not fit ends the loop, even if a later, shorter one would fit.
        if (p >= (isLong ? LongItemLimit : ShortItemLimit))
            break;
        const uint8_t usage = MacroEventUsage(event.KeyCode);
        if (usage == 0) {
            WriteLog("StMacro_To_HdMacro: get wrong hid");
            continue;
        }
        // KeyAction 0 sets the top bit of the delay byte; any other action leaves it clear.
        const uint8_t release = event.KeyAction == 0 ? ReleaseBit : 0;
        if (!isLong) {
            hd.bytes[p] = release | itemDelay(event.DelayAfter);
            hd.bytes[p + 1] = usage;
            p += ShortItemSize;
            continue;
        }
        // For example, a delay of 1234 gives 12 hundreds (bytes 0x00 0x0C) and a first-byte delay
        // of 34. A delay of 200 gives remainder 0, which is raised to 3.
        const uint32_t hundreds = event.DelayAfter / 100;
        hd.bytes[p] = release | itemDelay(event.DelayAfter % 100);
        hd.bytes[p + 1] = usage;
        hd.bytes[p + 2] = 0x00;
        hd.bytes[p + 3] = LongDelayMarker;
        hd.bytes[p + 4] = uint8_t(hundreds >> 8);
        hd.bytes[p + 5] = uint8_t(hundreds);
        p += LongItemSize;
    }
    std::memcpy(out, &hd, sizeof hd);
    // p counts the two play-count bytes, so a macro with no events returns 2.
    return p;
}
