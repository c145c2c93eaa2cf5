/*
 * Runs the macro through the device encoder and walks the resulting buffer. From it, the play
 * count is recovered, along with each encoded item's key event, usage, release flag, start time
 * and delay.
 */
#include "apply/MacroPlaySchedule.h"

#include "apply/HdMacro.h"

namespace {
constexpr uint8_t ReleaseBit = 0x80;
constexpr int ShortItem = 2, LongItem = 6;
}  // namespace

PlaySchedule MacroPlaySchedule(const StMacro &macro)
{
    HdMacro device{};
    StMacro_To_HdMacro(&macro, &device);
    const uint8_t *bytes = device.bytes;
    PlaySchedule schedule;
    schedule.passes = uint16_t(bytes[0] << 8 | bytes[1]);
    // Which key events the encoder wrote: those with a usage, in order.
    std::vector<int> written;
    for (int n = 0; n < MacroEventSlots && macro.Events[n].KeyCode != 0; ++n)
        if (MacroEventUsage(macro.Events[n].KeyCode) != 0)
            written.push_back(n);
    int p = 2;
    uint32_t at = 0;
    for (size_t item = 0; p + ShortItem <= MacroBufferBytes && bytes[p] != 0 && item < written.size(); ++item) {
        // A long item has 0x00 0x03 as its third and fourth bytes and adds 100 ms per unit of its
        // big-endian fifth and sixth bytes. For example, 0x85 0x04 0x00 0x03 0x00 0x02 is a
        // release of usage 0x04 with a delay of 5 + 200 = 205 ms.
        const bool longForm = p + LongItem <= MacroBufferBytes && bytes[p + 2] == 0x00 && bytes[p + 3] == 0x03;
        uint32_t delay = bytes[p] & 0x7F;
        if (longForm)
            delay += 100u * uint32_t(bytes[p + 4] << 8 | bytes[p + 5]);
        schedule.events.push_back({written[item], bytes[p + 1], (bytes[p] & ReleaseBit) != 0, at, delay});
        at += delay;
        p += longForm ? LongItem : ShortItem;
    }
    schedule.passMs = at;
    return schedule;
}
