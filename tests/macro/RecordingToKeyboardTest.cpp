// A recording all the way to the bytes the keyboard receives: recorder, event list, record,
// key table and macro area.
#include "apply/ApplyFixture.h"

#include "apply/KeyMatrix.h"
#include "macro/MacroEventList.h"
#include "macro/MacroLimits.h"
#include "macro/MacroRecorder.h"

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Stroke {
    int code;
    int upFlag;
    uint32_t after;  // ms until the next stroke
};

class RecordingToKeyboardTest : public ApplyFixture {
protected:
    // Records the strokes, saves them as the editor does and returns the first 256 bytes of the
    // first macro chunk of an apply with the macro on key 0.
    Bytes keyboardBytes(const std::vector<Stroke> &strokes, bool autoDelay)
    {
        uint32_t now = 5000;
        LastKeyMessage last;
        MacroRecorder recorder(list, [&now] { return now; }, last);
        for (const Stroke &s : strokes) {
            recorder.RecordKey(s.code, s.upFlag, autoDelay);
            now += s.after;
        }
        return apply();
    }

    Bytes apply()
    {
        StMacro macro = MacroOf(MacroId, {});
        list.NormaliseEvents();
        list.EncodeEvents(macro);
        MacroList::instance().clear();
        EXPECT_TRUE(MacroList::instance().add(macro));
        ProfileRecord record = profile();
        record.keys[0].normal = MacroFunc(MacroId, 0);
        KeyTable table;
        MacroArea area;
        int count = 0;
        FillMatrix(record, MacroList::instance(), table, area, count);
        EXPECT_EQ(count, 1);
        const auto &chunk = MacroChunk(area, 0);
        return Bytes(chunk, chunk + MacroBufferBytes);
    }

    static Bytes padded(Bytes head)
    {
        head.resize(MacroBufferBytes, 0);
        return head;
    }

    static constexpr uint32_t MacroId = 0x4321;
    MacroEventList list;
};

// Strokes as recorded, with or without the automatic delay, to the head of the macro chunk.
TEST_F(RecordingToKeyboardTest, RecordedStrokesBecomeTheChunkTheKeyboardGets)
{
    const struct {
        const char *what;
        std::vector<Stroke> strokes;
        bool autoDelay;
        Bytes head;
    } cases[] = {
        {"right Ctrl+A without automatic delay",
         {{0xA3, 0, 40}, {0x41, 0, 300}, {0x41, KeyUpFlag, 40}, {0xA3, KeyUpFlag, 0}}, false,
         {0x00, 0x01, 0x03, 0xE0, 0x03, 0x04, 0x83, 0x04, 0x83, 0xE0}},
        // Ctrl and A go down together and come up together; A is held for 300 ms.
        {"right Ctrl+A, A held for 300 ms",
         {{0xA3, 0, 0}, {0x41, 0, 300}, {0x41, KeyUpFlag, 0}, {0xA3, KeyUpFlag, 0}}, true,
         {0x00, 0x01,                          // played once
          0x03, 0xE0,                          // Ctrl down, no delay (raised to 3)
          0x03, 0x04, 0x00, 0x03, 0x00, 0x03,  // A down, 300 ms: 300 mod 100 raised to 3, 3 hundreds
          0x83, 0x04,                          // A up
          0x83, 0xE0}},                        // Ctrl up
        {"A held for 300 ms", {{0x41, 0, 300}, {0x41, KeyUpFlag, 0}}, true,
         {0x00, 0x01, 0x03, 0x04, 0x00, 0x03, 0x00, 0x03, 0x83, 0x04}},
    };
    for (const auto &c : cases) {
        list.Clear();
        EXPECT_EQ(keyboardBytes(c.strokes, c.autoDelay), padded(c.head)) << c.what;
    }
}

// However a recording fills the macro, up to the moment keys are refused, every key it shows
// reaches the keyboard: nothing is cut off the end of the 256 bytes.
TEST_F(RecordingToKeyboardTest, AFullRecordingReachesTheKeyboardWhole)
{
    for (uint32_t pause : {0u, 50u, 200u}) {
        list.Clear();
        uint32_t now = 0;
        LastKeyMessage last;
        MacroRecorder recorder(list, [&now] { return now; }, last);
        int refused = 0;
        for (int i = 0; refused < 3 && i < 1000; ++i) {
            const int count = list.Count();
            recorder.RecordKey(0x41 + (i / 2) % 26, i % 2 ? KeyUpFlag : 0, true);
            refused += list.Count() == count;
            now += (i % 3 == 0) ? pause : 7;
        }
        const int keyItems = int(std::count_if(list.Items().begin(), list.Items().end(),
                                               [](const EventItem &item) { return item.type != DelayItem; }));
        StMacro macro = MacroOf(MacroId, {});
        EXPECT_EQ(list.EncodeEvents(macro), keyItems) << pause;
        HdMacro hd;
        EXPECT_EQ(StMacro_To_HdMacro(&macro, &hd), list.DeviceSize() - 2) << pause;
        EXPECT_GE(list.DeviceSize(), MacroBufferBytes - 6) << pause;
        EXPECT_EQ(apply(), Bytes(hd.bytes, hd.bytes + MacroBufferBytes)) << pause;
    }
}

}  // namespace
