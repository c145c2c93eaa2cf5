// What the keyboard would play for a macro, read back from the encoder's bytes.
#include "apply/MacroPlaySchedule.h"
#include "macro/MacroRecord.h"

#include <gtest/gtest.h>

namespace {
StMacro macroOf(std::initializer_list<MacroEvent> events, uint16_t loopCount = 1)
{
    StMacro macro = NewMacroRecord(QStringLiteral("m"));
    macro.LoopCount = loopCount;
    int n = 0;
    for (const MacroEvent &event : events)
        macro.Events[n++] = event;
    return macro;
}
}  // namespace

TEST(MacroPlaySchedule, DelaysAreWhatTheBufferHoldsAndEventsItCannotHoldAreGone)
{
    // A press of A with 10 ms and its release with 200 ms: the buffer keeps 200 as 2 × 100 + 3.
    const PlaySchedule twice = MacroPlaySchedule(macroOf({{0x41, 1, 10}, {0x41, 0, 200}}, 0x0102));
    EXPECT_EQ(twice.passes, 0x0102);
    EXPECT_EQ(twice.events, (std::vector<PlayedEvent>{{0, 0x04, false, 0, 10}, {1, 0x04, true, 10, 203}}));
    EXPECT_EQ(twice.passMs, 213u);

    // A delay below 3 ms plays as 3; a mouse wheel step has no usage in a macro and is left out,
    // the events after it keeping their place in the list.
    const PlaySchedule raised = MacroPlaySchedule(macroOf({{0x42, 1, 1}, {0xF3, 1, 50}, {0x42, 0, 5}}));
    ASSERT_EQ(raised.events.size(), 2u);
    EXPECT_EQ(raised.events[0].delayMs, 3u);
    EXPECT_EQ(raised.events[1].keyEvent, 2);
    EXPECT_EQ(raised.events[1].atMs, 3u);

    // Past the buffer's end nothing plays: 127 short items would need 256 bytes.
    StMacro full = NewMacroRecord(QStringLiteral("full"));
    for (int n = 0; n < 127; ++n)
        full.Events[n] = MacroEvent{uint16_t(0x41 + n % 20), uint16_t(n % 2 == 0), 10};
    const PlaySchedule cut = MacroPlaySchedule(full);
    EXPECT_EQ(cut.events.size(), 126u);
    EXPECT_EQ(cut.events.back().keyEvent, 125);
}
