// The macro editor's event list: items from a record, normalising, encoding, inserting and
// editing within the keyboard's 256 bytes.
#include "EventListFixture.h"

#include "apply/HdMacro.h"
#include "config/AppOptions.h"
#include "macro/MacroLimits.h"
#include "macro/MacroRecord.h"

#include <algorithm>
#include <random>
#include <vector>

// Compares the three stored fields so that EXPECT_EQ can compare whole event vectors.
static bool operator==(const MacroEvent &a, const MacroEvent &b)
{
    return a.KeyCode == b.KeyCode && a.KeyAction == b.KeyAction && a.DelayAfter == b.DelayAfter;
}

namespace {

using Events = std::vector<MacroEvent>;

// The stored events up to the first KeyCode 0.
Events eventsOf(const StMacro &macro)
{
    return Events(macro.Events, macro.Events + MacroEventCount(macro));
}

class MacroEventListTest : public EventListFixture {
protected:
    StMacro macroOf(const Events &events)
    {
        // emptyMacro zeroes every slot, so the slots past the copied events stay zero and the
        // first zero KeyCode ends the stored list. The events must not exceed MacroEventSlots.
        StMacro macro = emptyMacro();
        for (size_t i = 0; i < events.size(); ++i)
            macro.Events[i] = events[i];
        return macro;
    }
};

TEST_F(MacroEventListTest, ShowEventsBuildsItemsFromTheRecord)
{
    const struct {
        const char *what;
        Events events;
        QStringList items;
    } cases[] = {
        {"empty record", {}, {}},
        {"delay after the last event is not shown", {{0x41, 1, 10}, {0x41, 0, 200}}, {"+A", "10 ms", "-A"}},
        {"no delay item for 0", {{0x41, 1, 0}, {0xA3, 1, 0}}, {"+A", "+R_Ctrl"}},
        {"any non-zero action is a press", {{0x42, 7, 0}}, {"+B"}},
        {"buttons and wheel get the insert-menu texts",
         {{0xF0, 1, 0}, {0xF0, 0, 0}, {0xF3, 1, 0}, {0xF4, 0, 0}, {0xF5, 0, 0}, {0xF6, 1, 0}},
         {"+Left click", "-Left click", "+Forward", "-Back", "-Wheel up", "+Wheel down"}},
    };
    for (const auto &c : cases) {
        // The list starts non-empty to show that ShowEvents replaces the items instead of
        // appending to them.
        MacroEventList list = listOf({press(0x5A)});  // replaced by the record's items
        list.ShowEvents(macroOf(c.events));
        EXPECT_EQ(shape(list), c.items) << c.what;
    }
    MacroEventList list;
    list.ShowEvents(macroOf({{0xF5, 0, 0}}));
    // A mouse item keeps its code in value and takes its text from the fixture's text table. An
    // action of 0 makes 0xF5 a release.
    EXPECT_EQ(list.Items()[0], (EventItem{ReleaseItem, 0xF5, "Wheel up"}));
}

TEST_F(MacroEventListTest, ShowEventsStopsAt127Events)
{
    StMacro macro = emptyMacro();
    // All slots are filled with delay 5. ShowEvents keeps 127 events, each followed by its delay
    // item, which gives 254 items ending in a 5 ms delay.
    for (int i = 0; i < MacroEventSlots; ++i)
        macro.Events[i] = {0x41, uint16_t(i % 2), 5};
    MacroEventList list;
    list.ShowEvents(macro);
    ASSERT_EQ(list.Count(), 2 * 127);  // the 127th event's delay is shown, as an event follows it
    EXPECT_EQ(list.Items().back(), DelayItemOf(5));
}

TEST_F(MacroEventListTest, NormaliseEvents)
{
    const struct {
        const char *what;
        MacroEventList list;
        QStringList items;
    } cases[] = {
        {"leading release dropped", listOf({release(0x41), press(0x41), delay(300), release(0x41)}), {"+A", "300 ms", "-A"}},
        {"leading delays dropped", listOf({delay(20), release(0x42), press(0x41)}), {"+A"}},
        {"delays in a row merge", listOf({press(0x41), delay(100), delay(200), delay(300), release(0x41)}), {"+A", "600 ms", "-A"}},
        {"a repeated press goes", listOf({press(0x41), press(0x41), press(0x41), release(0x41)}), {"+A", "-A"}},
        {"a repeated release goes", listOf({press(0x41), release(0x41), release(0x41)}), {"+A", "-A"}},
        {"no press: empty", listOf({delay(5), release(0x41), delay(5), release(0x42)}), {}},
        {"different keys stay", listOf({press(0x41), press(0x42), release(0x42), release(0x41)}), {"+A", "+B", "-B", "-A"}},
        {"a delay between repeats keeps both", listOf({press(0x41), delay(10), press(0x41)}), {"+A", "10 ms", "+A"}},
        {"trailing delays merge", listOf({press(0x41), delay(1), delay(2)}), {"+A", "3 ms"}},
    };
    for (const auto &c : cases) {
        // The cases are const, so each one is normalised on a copy.
        MacroEventList list = c.list;
        list.NormaliseEvents();
        EXPECT_EQ(shape(list), c.items) << c.what;
    }
}

// Delays merged on saving never pass the editor's 65280 ms; each run cut is counted once so the editor can say so. A single delay is left alone.
TEST_F(MacroEventListTest, MergedDelaysAreCutTo65280AndCounted)
{
    const struct {
        const char *what;
        MacroEventList list;
        QStringList items;
        int cut;
    } cases[] = {
        {"just past the limit", listOf({press(0x41), delay(65280), delay(16), release(0x41)}), {"+A", "65280 ms", "-A"}, 1},
        {"exactly the limit", listOf({press(0x41), delay(65000), delay(280), release(0x41)}), {"+A", "65280 ms", "-A"}, 0},
        {"a long run is one cut", listOf({press(0x41), delay(40000), delay(40000), delay(40000)}), {"+A", "65280 ms"}, 1},
        {"two runs, two cuts",
         listOf({press(0x41), delay(60000), delay(6000), release(0x41), delay(60000), delay(6000), press(0x42)}),
         {"+A", "65280 ms", "-A", "65280 ms", "+B"}, 2},
        {"a single long delay stays", listOf({press(0x41), delay(70000), release(0x41)}), {"+A", "70000 ms", "-A"}, 0},
    };
    for (const auto &c : cases) {
        MacroEventList list = c.list;
        // A run is cut when its sum passes 65280. 65280+16=65296 is cut and counted once, while
        // 65000+280=65280 is not. A run of three 40000 ms delays is still one cut.
        EXPECT_EQ(list.NormaliseEvents(), c.cut) << c.what;
        EXPECT_EQ(shape(list), c.items) << c.what;
    }
    MacroEventList joined = listOf({press(0x41), delay(65280), delay(16), release(0x41)});
    joined.NormaliseEvents();
    StMacro macro = emptyMacro();
    joined.EncodeEvents(macro);
    // After normalising, the merged run becomes the press's DelayAfter, and the release carries 0.
    EXPECT_EQ(eventsOf(macro), (Events{{0x41, 1, 65280}, {0x41, 0, 0}}));
}

TEST_F(MacroEventListTest, EncodeEventsWritesTheItemsAsEvents)
{
    const struct {
        const char *what;
        MacroEventList list;
        Events events;
    } cases[] = {
        {"press, delay, release", listOf({press(0x41), delay(300), release(0x41)}), {{0x41, 1, 300}, {0x41, 0, 0}}},
        {"a delay before any key is skipped", listOf({delay(50), press(0x41)}), {{0x41, 1, 0}}},
        {"a second delay in a row is skipped", listOf({press(0x41), delay(10), delay(20), release(0x41)}),
         {{0x41, 1, 10}, {0x41, 0, 0}}},
        {"the last delay is kept", listOf({press(0x41), delay(70000)}), {{0x41, 1, 70000}}},
        {"empty list", {}, {}},
    };
    for (const auto &c : cases) {
        // The macro is pre-filled so the test can see that encoding overwrites those events and
        // zeroes every slot past the ones it writes.
        StMacro macro = macroOf({{0x51, 1, 9}, {0x52, 1, 9}, {0x53, 1, 9}});  // overwritten
        EXPECT_EQ(c.list.EncodeEvents(macro), int(c.events.size())) << c.what;
        EXPECT_EQ(eventsOf(macro), c.events) << c.what;
        const StMacro zero{};
        // The memcmp covers every slot after the written events and requires each to be zero.
        EXPECT_EQ(std::memcmp(macro.Events + c.events.size(), zero.Events + c.events.size(),
                              (MacroEventSlots - c.events.size()) * sizeof(MacroEvent)), 0) << c.what;
    }
}

TEST_F(MacroEventListTest, ShowThenEncodeKeeps127Events)
{
    StMacro macro = emptyMacro();
    // Keys cycle from 0x41 through 26 codes. Every third event has no delay and the others get
    // 200+i, so both the delay and the no-delay paths are taken.
    for (int i = 0; i < MacroMaxEvents; ++i)
        macro.Events[i] = {uint16_t(0x41 + i % 26), uint16_t(i % 2), uint32_t(i % 3 == 0 ? 0 : 200 + i)};
    // ShowEvents drops the last event's delay, so it is zeroed here for the round trip to match
    // the whole Events array.
    macro.Events[MacroMaxEvents - 1].DelayAfter = 0;
    MacroEventList list;
    list.ShowEvents(macro);
    StMacro encoded = emptyMacro();
    EXPECT_EQ(list.EncodeEvents(encoded), MacroMaxEvents);
    EXPECT_EQ(std::memcmp(encoded.Events, macro.Events, sizeof macro.Events), 0);
}

// An item whose code has a low byte of 0 (a record holding 0x100) would end the stored list
// and lose every event after it: it is left out, logged, and shown in a box when debugging.
TEST_F(MacroEventListTest, EncodeEventsLeavesOutACodeOfZero)
{
    // The box is shown only when Debug is non-zero, but the log line is written in both rounds, so
    // the log holds it twice.
    for (int debug : {0, 2}) {
        g_AppOptions.Debug = debug;
        prompts.shown.clear();
        MacroEventList list;
        // The four events give 7 items: three keys with their delays, then the final release.
        list.ShowEvents(macroOf({{0x41, 1, 10}, {0x100, 1, 20}, {0x42, 1, 30}, {0x42, 0, 0}}));
        ASSERT_EQ(list.Count(), 7);
        StMacro macro = emptyMacro();
        EXPECT_EQ(list.EncodeEvents(macro), 3);
        // Both the 0x100 press and the 20 ms after it are lost; 0x41 keeps its own 10 ms.
        EXPECT_EQ(eventsOf(macro), (Events{{0x41, 1, 10}, {0x42, 1, 30}, {0x42, 0, 0}}));
        EXPECT_EQ(prompts.shown, debug ? QStringList{"Warning: Capture keycode=0"} : QStringList{}) << debug;
    }
    EXPECT_EQ(log().count(QStringLiteral("Capture keycode=0")), 2);
}

TEST_F(MacroEventListTest, DeviceSize)
{
    const struct {
        const char *what;
        MacroEventList list;
        int size;
    } cases[] = {
        {"empty", {}, 4},
        {"two keys", listOf({press(0x41), release(0x41)}), 8},
        {"a short delay is free", listOf({press(0x41), delay(127), release(0x41)}), 8},
        {"a long delay takes 4", listOf({press(0x41), delay(128), release(0x41)}), 12},
        {"delays in a row count as their sum", listOf({press(0x41), delay(100), delay(100), release(0x41)}), 12},
        {"two long delays in a row are one", listOf({press(0x41), delay(200), delay(200)}), 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.list.DeviceSize(), c.size) << c.what;
    // 125 keys make 4+250=254 bytes, which is not full. 126 keys reach 256, where no further key
    // fits.
    EXPECT_FALSE(keyItems(125).EventListFull());
    EXPECT_TRUE(keyItems(126).EventListFull());
}

TEST_F(MacroEventListTest, InsertKeyTakesTheCapturedKeyOrItsFirstModifier)
{
    const struct {
        CapturedKey capture;
        uint32_t code;  // 0: nothing inserted
    } cases[] = {
        {{0x01, 0x41}, 0x41}, {{0x00, 0x70}, 0x70}, {{0x01, 0}, 0xA2}, {{0x10, 0}, 0xA2},
        {{0x02, 0}, 0xA0},    {{0x20, 0}, 0xA0},    {{0x04, 0}, 0xA4}, {{0x40, 0}, 0xA4},
        {{0x08, 0}, 0x5B},    {{0x80, 0}, 0x5B},    {{0x06, 0}, 0xA0}, {{0x8C, 0}, 0xA4},
        {{0x00, 0}, 0},
    };
    for (const auto &c : cases) {
        for (bool pressed : {true, false}) {
            MacroEventList list;
            const ListChange change = list.InsertKey(-1, pressed, c.capture);
            if (c.code == 0) {
                EXPECT_EQ(change, ListChange::Unchanged);
                EXPECT_EQ(list.Count(), 0);
                continue;
            }
            EXPECT_EQ(change, ListChange::Changed) << c.code;
            ASSERT_EQ(list.Count(), 1);
            EXPECT_EQ(list.Items()[0], KeyItem(c.code, pressed));
        }
    }
}

TEST_F(MacroEventListTest, InsertGoesBeforeTheSelectedItem)
{
    MacroEventList list = listOf({press(0x41), delay(10), release(0x41)});
    // Index 2 inserts before the item at 2, and 0 inserts at the front. Both -1 and an index past
    // the end append.
    EXPECT_EQ(list.InsertKey(2, true, {0, 0x42}), ListChange::Changed);
    EXPECT_EQ(shape(list), QStringList({"+A", "10 ms", "+B", "-A"}));
    EXPECT_EQ(list.InsertDelay(0, 5), ListChange::Changed);
    EXPECT_EQ(list.InsertMouse(-1, 0xF5, true), ListChange::Changed);
    EXPECT_EQ(list.InsertMouse(99, 0xF6, true), ListChange::Changed);  // past the end appends
    EXPECT_EQ(shape(list), QStringList({"5 ms", "+A", "10 ms", "+B", "-A", "-Wheel up", "+Wheel down"}));
}

TEST_F(MacroEventListTest, InsertDelayIsAtLeastOneWithNoUpperBound)
{
    // Values below 1 become 1, but unlike EditDelay there is no upper cap: 70000 is kept.
    for (auto [asked, kept] : {std::pair{70000, 70000u}, {1, 1u}, {0, 1u}, {-5, 1u}}) {
        MacroEventList list;
        EXPECT_EQ(list.InsertDelay(-1, asked), ListChange::Changed);
        EXPECT_EQ(list.Items(), std::vector<EventItem>{DelayItemOf(kept)}) << asked;
    }
}

TEST_F(MacroEventListTest, InsertMouse)
{
    const struct {
        uint16_t code;
        bool autoDelay;
        QStringList items;
    } cases[] = {
        {0xF0, true, {"+Left click", "50 ms", "-Left click"}},
        {0xF0, false, {"+Left click", "-Left click"}},
        {0xF1, true, {"+Right click", "50 ms", "-Right click"}},
        {0xF2, false, {"+Middle click", "-Middle click"}},
        {0xF3, false, {"+Forward", "-Forward"}},
        {0xF4, true, {"+Back", "50 ms", "-Back"}},
        {0xF5, true, {"-Wheel up"}},
        {0xF6, true, {"+Wheel down"}},
        {0xF7, true, {}},
        {0x41, true, {}},
    };
    for (const auto &c : cases) {
        MacroEventList list;
        EXPECT_EQ(list.InsertMouse(-1, c.code, c.autoDelay), c.items.isEmpty() ? ListChange::Unchanged : ListChange::Changed);
        EXPECT_EQ(shape(list), c.items) << c.code;
    }
}

// Nothing may go in that the keyboard would then drop from the end of the macro: the 256 bytes
// are checked with what the insert adds, long delays and merged delay runs included.
TEST_F(MacroEventListTest, InsertRefusesWhatWouldPassTheKeyboardsSize)
{
    const struct {
        const char *what;
        // keyItems(124) is 4+248=252 bytes.
        std::vector<Entry> before;  // appended to 124 key items (252 bytes)
        Entry inserted;
        ListChange change;
    } cases[] = {
        {"one key to 254", {}, press(0x42), ListChange::Changed},
        {"last key to 256", {press(0x42)}, release(0x42), ListChange::Changed},
        {"key past 256", {press(0x42), release(0x42)}, press(0x43), ListChange::Full},
        {"short delay at 256", {press(0x42), release(0x42)}, delay(127), ListChange::Changed},
        {"long delay to 256", {}, delay(200), ListChange::Changed},
        {"long delay past 256", {press(0x42)}, delay(200), ListChange::Full},
        {"delay making a run long", {press(0x42), delay(100)}, delay(100), ListChange::Full},
    };
    for (const auto &c : cases) {
        MacroEventList list = keyItems(124);
        for (const Entry &e : c.before)
            e.type == DelayItem ? list.InsertDelay(-1, int(e.value)) : list.InsertKey(-1, e.type == PressItem, {0, uint8_t(e.value)});
        const std::vector<EventItem> was = list.Items();
        const ListChange change = c.inserted.type == DelayItem
            ? list.InsertDelay(-1, int(c.inserted.value))
            : list.InsertKey(-1, c.inserted.type == PressItem, {0, uint8_t(c.inserted.value)});
        EXPECT_EQ(change, c.change) << c.what;
        if (change == ListChange::Full) {
            // A refused insert must leave the items exactly as they were.
            EXPECT_EQ(list.Items(), was) << c.what;
        }
        EXPECT_LE(list.DeviceSize(), MacroBufferBytes) << c.what;
    }
    MacroEventList list = keyItems(125);
    // At 254 bytes, a click adds a press and a release, 4 bytes, and reaching 258 is refused. A
    // wheel step adds one 2-byte item, reaching 256, which is allowed.
    EXPECT_EQ(list.InsertMouse(-1, 0xF0, false), ListChange::Full);
    EXPECT_EQ(list.InsertMouse(-1, 0xF5, false), ListChange::Changed);
}

TEST_F(MacroEventListTest, EditDelayClampsTo1To65280)
{
    // Unlike InsertDelay, editing clamps to 1..65280.
    for (auto [asked, kept] : {std::pair{70000, 65280u}, {65280, 65280u}, {300, 300u}, {0, 1u}, {-1, 1u}}) {
        MacroEventList list = listOf({press(0x41), delay(20), release(0x41)});
        EXPECT_EQ(list.EditDelay(1, asked), ListChange::Changed);
        EXPECT_EQ(list.Items()[1], DelayItemOf(kept)) << asked;
    }
    MacroEventList list = listOf({press(0x41), delay(20), release(0x41)});
    // A key item, an index past the end and a negative index are all refused and change nothing.
    EXPECT_EQ(list.EditDelay(0, 50), ListChange::Unchanged);  // a key item
    EXPECT_EQ(list.EditDelay(3, 50), ListChange::Unchanged);
    EXPECT_EQ(list.EditDelay(-1, 50), ListChange::Unchanged);
    EXPECT_EQ(shape(list), QStringList({"+A", "20 ms", "-A"}));
}

TEST_F(MacroEventListTest, EditDelayRefusesALongDelayThatNoLongerFits)
{
    MacroEventList list = keyItems(125);  // 254 bytes
    // 100 ms is free at 254 bytes. Raising it to 200 would cost 4 bytes and is refused, keeping
    // 100. 127 is still free, so it is accepted.
    ASSERT_EQ(list.InsertDelay(1, 100), ListChange::Changed);
    EXPECT_EQ(list.EditDelay(1, 200), ListChange::Full);
    EXPECT_EQ(list.Items()[1], DelayItemOf(100));
    EXPECT_EQ(list.EditDelay(1, 127), ListChange::Changed);

    // A list from a record that is already too long may still get a delay that adds nothing.
    StMacro macro = emptyMacro();
    for (int i = 0; i < 127; ++i)
        macro.Events[i] = {0x41, uint16_t(i % 2), 0};
    macro.Events[0].DelayAfter = 300;
    list.ShowEvents(macro);
    ASSERT_GT(list.DeviceSize(), MacroBufferBytes);
    // Item 1 is the 300 ms delay. Going to 500 keeps it long and costs nothing, and going to 5
    // shrinks the list, so both are accepted. Growing back from 5 to 500 would add bytes to an
    // over-full list, so it is refused.
    EXPECT_EQ(list.EditDelay(1, 500), ListChange::Changed);
    EXPECT_EQ(list.EditDelay(1, 5), ListChange::Changed);
    EXPECT_EQ(list.EditDelay(1, 500), ListChange::Full);
}

TEST_F(MacroEventListTest, EditKeyKeepsTheItemsType)
{
    MacroEventList list = listOf({press(0x41), delay(20), release(0x41)});
    // The edited item keeps its press or release type. The release at 2 becomes -B, and capture
    // 0x04 alone turns the press at 0 into 0xA4.
    EXPECT_EQ(list.EditKey(2, {0, 0x42}), ListChange::Changed);
    EXPECT_EQ(list.EditKey(0, {0x04, 0}), ListChange::Changed);  // Alt alone: left Alt
    EXPECT_EQ(shape(list), QStringList({"+L_Alt", "20 ms", "-B"}));

    EXPECT_EQ(list.EditKey(0, {}), ListChange::Unchanged);  // a capture of nothing
    EXPECT_EQ(list.EditKey(1, {0, 0x43}), ListChange::Unchanged);  // a delay item
    EXPECT_EQ(list.EditKey(3, {0, 0x43}), ListChange::Unchanged);
    EXPECT_EQ(shape(list), QStringList({"+L_Alt", "20 ms", "-B"}));
}

TEST_F(MacroEventListTest, Delete)
{
    MacroEventList list = listOf({press(0x41), delay(20), release(0x41)});
    // An index past the end or a negative index deletes nothing and returns false.
    EXPECT_FALSE(list.Delete(3));
    EXPECT_FALSE(list.Delete(-1));
    EXPECT_TRUE(list.Delete(1));
    EXPECT_EQ(shape(list), QStringList({"+A", "-A"}));
}

}  // namespace

// Key events without a partner, and the releases that complete them.
TEST(MacroEventListPairs, UnpairedEventsAreFoundAndMissingReleasesAppended)
{
    const auto press = [](uint32_t code) { return KeyItem(code, true); };
    const auto release = [](uint32_t code) { return KeyItem(code, false); };
    const struct {
        const char *label;
        std::vector<EventItem> items;
        std::vector<int> unpaired;
        std::vector<EventItem> completed;  // after AddMissingReleases
    } cases[] = {
        {"paired", {press(0x41), DelayItemOf(30), release(0x41)}, {}, {press(0x41), DelayItemOf(30), release(0x41)}},
        {"left down, the last first",
         {press(0xA0), press(0x53), release(0x53), press(0x41)},
         {0, 3},
         {press(0xA0), press(0x53), release(0x53), press(0x41), release(0x41), release(0xA0)}},
        {"a release alone", {release(0x41), press(0x42), release(0x42)}, {0}, {release(0x41), press(0x42), release(0x42)}},
        {"pressed twice", {press(0x41), press(0x41), release(0x41)}, {}, {press(0x41), press(0x41), release(0x41)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        MacroEventList list;
        for (const EventItem &item : c.items)
            ASSERT_EQ(item.type == DelayItem ? list.InsertDelay(-1, int(item.value))
                                             : list.InsertKey(-1, item.type == PressItem, CapturedKey{0, uint8_t(item.value)}),
                      ListChange::Changed);
        EXPECT_EQ(list.UnpairedItems(), c.unpaired);
        // Only unpaired presses get a release appended. So the list changes only when there is
        // one, and afterwards at most the lone releases remain unpaired.
        const size_t down = size_t(std::count_if(c.unpaired.begin(), c.unpaired.end(),
                                                 [&](int n) { return c.items[size_t(n)].type == PressItem; }));
        EXPECT_EQ(list.AddMissingReleases(), down ? ListChange::Changed : ListChange::Unchanged);
        EXPECT_EQ(list.Items(), c.completed);
        EXPECT_TRUE(list.UnpairedItems().size() <= c.unpaired.size() - down);
    }
}

// The size the editor shows follows what the keyboard gets: the encoder's bytes (play count and
// items) plus the two the size rule keeps spare, for lists of every shape (long and short
// delays, runs of delays), so a macro the meter shows as fitting always fits.
TEST(MacroEventListPairs, TheDeviceSizeIsWhatTheEncoderWrites)
{
    // The fixed seed keeps the lists the same on every run. Delays of 1..400 and 1..100 give both
    // short and long delays, and runs of them that cross 127.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        MacroEventList list;
        const int items = int(random() % 60);
        for (int n = 0; n < items; ++n) {
            switch (random() % 4) {
            case 0: list.InsertDelay(-1, int(random() % 400) + 1); break;
            case 1: list.InsertDelay(-1, int(random() % 100) + 1); break;
            default: list.InsertKey(-1, random() % 2 == 0, CapturedKey{0, uint8_t(0x41 + random() % 20)}); break;
            }
        }
        // EncodeEvents keeps only the first delay of a run, while DeviceSize counts a run by its
        // sum. Normalising merges each run first so the two agree.
        list.NormaliseEvents();
        StMacro macro = NewMacroRecord(QStringLiteral("m"));
        list.EncodeEvents(macro);
        HdMacro device{};
        // The encoder returns the bytes it wrote, and the size rule keeps two more spare.
        EXPECT_EQ(list.DeviceSize(), StMacro_To_HdMacro(&macro, &device) + 2);
    }
}
