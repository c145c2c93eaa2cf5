// Recording keys into the event list, with a clock the test moves.
#include "EventListFixture.h"

#include "macro/MacroLimits.h"
#include "macro/MacroRecorder.h"

#include <map>
#include <optional>
#include <random>

namespace {

class MacroRecorderTest : public EventListFixture {
protected:
    // Records (code, up flag) at the clock's time, then moves the clock on by after ms.
    bool key(int code, int upFlag, uint32_t after = 0, bool autoDelay = true)
    {
        const bool handled = recorder.RecordKey(code, upFlag, autoDelay);
        now += after;
        return handled;
    }

    MacroEventList list;
    uint32_t now = 1000;
    LastKeyMessage last;
    MacroRecorder recorder{list, [this] { return now; }, last};
};

TEST_F(MacroRecorderTest, AutomaticDelayRecordsTheTimeBetweenKeys)
{
    key(0x41, 0, 300);
    key(0x41, KeyUpFlag, 0);
    key(0x42, 0, 70000);
    key(0x42, KeyUpFlag);
    // No delay before the first key, none for 0 ms, and a long pause is cut to 65280 ms.
    EXPECT_EQ(shape(list), QStringList({"+A", "300 ms", "-A", "+B", "65280 ms", "-B"}));
}

TEST_F(MacroRecorderTest, WithoutAutomaticDelayOnlyKeysAreRecorded)
{
    key(0xA3, 0, 300, false);
    key(0x41, 0, 300, false);
    key(0x41, KeyUpFlag, 300, false);
    EXPECT_EQ(shape(list), QStringList({"+R_Ctrl", "+A", "-A"}));
}

TEST_F(MacroRecorderTest, AHeldKeyIsRecordedOnce)
{
    EXPECT_TRUE(key(0x41, 0, 30));
    EXPECT_FALSE(key(0x41, 0, 30));
    EXPECT_FALSE(key(0x41, 0, 30));
    EXPECT_TRUE(key(0x41, KeyUpFlag));
    EXPECT_EQ(shape(list), QStringList({"+A", "90 ms", "-A"}));

    // The last message is the process's, not the recording's: a new recording (a new list and
    // recorder) still ignores the repeat.
    MacroEventList next;
    MacroRecorder again(next, [this] { return now; }, last);
    EXPECT_FALSE(again.RecordKey(0x41, KeyUpFlag, true));
    EXPECT_TRUE(again.RecordKey(0x41, 0, true));
    EXPECT_EQ(shape(next), QStringList({"+A"}));
}

TEST_F(MacroRecorderTest, TheDelayIsRightAcrossAWrapOfTheTickCount)
{
    now = 0xFFFFFF00;
    key(0x41, 0, 0x110);
    key(0x41, KeyUpFlag);
    EXPECT_EQ(shape(list), QStringList({"+A", "272 ms", "-A"}));
}

// Keys are dropped once they would take the macro past the keyboard's 256 bytes; a dropped key
// is not remembered, so the same message later is taken again. A press also needs room for its
// release.
TEST_F(MacroRecorderTest, AFullMacroDropsKeys)
{
    for (int i = 0; i < 126; ++i)
        key(0x41, i % 2 ? KeyUpFlag : 0, 0, false);
    ASSERT_EQ(list.DeviceSize(), 256);
    EXPECT_TRUE(key(0x42, 0));
    EXPECT_EQ(list.Count(), 126);
    EXPECT_EQ(last.code, 0x41);
    EXPECT_EQ(last.upFlag, KeyUpFlag);

    list.Delete(list.Count() - 1);
    EXPECT_TRUE(key(0x42, 0));  // 256 bytes, but no room left for its release
    EXPECT_EQ(list.Count(), 125);
    list.Delete(list.Count() - 1);
    EXPECT_TRUE(key(0x42, 0));
    EXPECT_EQ(shape(list).last(), QStringLiteral("+B"));
    EXPECT_EQ(list.DeviceSize(), 254);
}

TEST_F(MacroRecorderTest, AKeyAfterALongPauseMustFitWithItsDelay)
{
    for (int i = 0; i < 124; ++i)
        key(0x41, i % 2 ? KeyUpFlag : 0, 0, false);  // 252 bytes
    now += 200;
    EXPECT_TRUE(key(0x42, 0));  // with a long delay: 258 bytes
    EXPECT_EQ(list.Count(), 124);
    now += 100;
    EXPECT_TRUE(key(0x42, 0, 0, false));  // without: 254
    EXPECT_EQ(shape(list).last(), QStringLiteral("+B"));
}

// A key message as the tests send it: code and whether it is a release.
struct Stroke {
    int code;
    bool up;
};

// The releases a recording adds for keys still down.
class MacroRecorderHeldKeysTest : public MacroRecorderTest {};

// What a recording holds once it ends (or loses the keyboard) with keys still down, and what
// the real releases arriving afterwards add.
TEST_F(MacroRecorderHeldKeysTest, KeysStillDownAreReleasedLastPressedFirst)
{
    constexpr int Shift = 0xA0, A = 0x41, S = 0x53;
    struct Case {
        const char *name;
        std::vector<Stroke> before;  // recorded, then the held keys are released
        QStringList released;        // the items that adds
        std::vector<Stroke> after;   // arriving afterwards
        QStringList added;           // the items those add
    };
    const Case cases[] = {
        {"nothing down", {{A, false}, {A, true}}, {}, {}, {}},
        {"a chord", {{Shift, false}, {S, false}}, {"-S", "-L_Shift"}, {{S, true}, {Shift, true}}, {}},
        {"one of two let go", {{Shift, false}, {S, false}, {Shift, true}}, {"-S"}, {{S, true}}, {}},
        {"a release from before the recording", {{A, true}, {S, false}}, {"-S"}, {}, {}},
        {"pressed again afterwards", {{A, false}}, {"-A"}, {{A, true}, {A, false}, {A, true}}, {"+A", "-A"}},
        {"pressed again before its release came", {{A, false}}, {"-A"}, {{A, false}, {A, true}}, {"+A", "-A"}},
    };
    for (const Case &c : cases) {
        list.Clear();
        last = {};
        MacroRecorder fresh(list, [this] { return now; }, last);
        for (const Stroke &s : c.before)
            fresh.RecordKey(s.code, s.up ? KeyUpFlag : 0, false);
        const int before = list.Count();
        const int appended = fresh.ReleaseHeldKeys();
        EXPECT_EQ(appended, list.Count() - before) << c.name;
        EXPECT_EQ(shape(list).mid(before), c.released) << c.name;
        EXPECT_TRUE(fresh.HeldKeys().empty()) << c.name;
        const int released = list.Count();
        for (const Stroke &s : c.after)
            fresh.RecordKey(s.code, s.up ? KeyUpFlag : 0, false);
        EXPECT_EQ(shape(list).mid(released), c.added) << c.name;
    }
}

// 62 taps of A fill the macro to 252 bytes; Shift then fits with room for its release, S does
// not, so S goes with its release and the macro ends with Shift let go, whether the keys are
// let go before the recording stops or the stop releases them.
TEST_F(MacroRecorderHeldKeysTest, AChordAtTheEndOfAFullMacroNeverLeavesAKeyDown)
{
    for (const bool letGo : {true, false}) {
        list.Clear();
        last = {};
        MacroRecorder typing(list, [this] { return now; }, last);
        for (int tap = 0; tap < 62; ++tap) {
            typing.RecordKey(0x41, 0, false);
            typing.RecordKey(0x41, KeyUpFlag, false);
        }
        ASSERT_EQ(list.DeviceSize(), 252);
        typing.RecordKey(0xA0, 0, false);
        typing.RecordKey(0x53, 0, false);
        if (letGo) {
            typing.RecordKey(0x53, KeyUpFlag, false);
            typing.RecordKey(0xA0, KeyUpFlag, false);
        }
        EXPECT_EQ(typing.ReleaseHeldKeys(), letGo ? 0 : 1);
        EXPECT_EQ(list.Count(), 126) << letGo;
        EXPECT_EQ(shape(list).mid(124), QStringList({"+L_Shift", "-L_Shift"})) << letGo;
        EXPECT_EQ(list.DeviceSize(), 256);
    }
}

// A second press of a key already down that finds no room leaves the key's release to come.
TEST_F(MacroRecorderHeldKeysTest, ARepeatedPressWithNoRoomKeepsTheKeysRelease)
{
    for (int tap = 0; tap < 62; ++tap) {
        recorder.RecordKey(0x41, 0, false);
        recorder.RecordKey(0x41, KeyUpFlag, false);
    }
    recorder.RecordKey(0x42, 0, false);  // 254 bytes and room for its release
    recorder.RecordKey(0x43, 0, false);  // dropped
    recorder.RecordKey(0x43, KeyUpFlag, false);  // dropped with it
    recorder.RecordKey(0x42, 0, false);  // B again (no repeat after C), no room: dropped
    recorder.RecordKey(0x42, KeyUpFlag, false);
    EXPECT_EQ(shape(list).mid(124), QStringList({"+B", "-B"}));
    EXPECT_EQ(recorder.ReleaseHeldKeys(), 0);
}

// Whatever is typed, the list stays within the keyboard's bytes and, once the held keys are
// released, every press in it is followed by its release.
TEST_F(MacroRecorderHeldKeysTest, RandomTypingAlwaysEndsWithEveryKeyUpAndWithinTheBytes)
{
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        list.Clear();
        last = {};
        MacroRecorder typing(list, [this] { return now; }, last);
        const int strokes = 100 + int(random() % 200);
        for (int n = 0; n < strokes; ++n) {
            now += random() % 3 == 0 ? 200 + random() % 500 : random() % 100;
            typing.RecordKey(0x41 + int(random() % 5), random() % 2 ? KeyUpFlag : 0, true);
            ASSERT_LE(list.DeviceSize(), 256) << round;
        }
        typing.ReleaseHeldKeys();
        ASSERT_LE(list.DeviceSize(), 256) << round;
        std::map<uint32_t, bool> down;
        for (const EventItem &item : list.Items())
            if (item.type != DelayItem)
                down[item.value] = item.type == PressItem;
        for (const auto &[code, isDown] : down)
            EXPECT_FALSE(isDown) << "round " << round << " code " << code;
    }
}

// The delay between two keys: the window system's times when both keys carry one, else the
// tick source, never one clock against the other.
TEST_F(MacroRecorderTest, DelaysComeFromTheKeysTimesWhenBothHaveOne)
{
    struct Case {
        const char *name;
        std::optional<uint32_t> first, second;  // the keys' own times
        uint32_t ticksBetween;                  // how far the tick source moves meanwhile
        const char *delay;
    };
    const Case cases[] = {
        {"both timed", 5000, 5240, 900, "240 ms"},
        {"first untimed", std::nullopt, 5240, 900, "900 ms"},
        {"second untimed", 5000, std::nullopt, 900, "900 ms"},
        {"neither", std::nullopt, std::nullopt, 900, "900 ms"},
        {"across a wrap", 0xFFFFFFF0u, 0x20, 900, "48 ms"},
        {"too long", 0, 100000, 5, "65280 ms"},
    };
    for (const Case &c : cases) {
        list.Clear();
        last = {};
        MacroRecorder timed(list, [this] { return now; }, last);
        timed.RecordKey(0x41, 0, true, c.first);
        now += c.ticksBetween;
        timed.RecordKey(0x41, KeyUpFlag, true, c.second);
        EXPECT_EQ(shape(list), QStringList({"+A", QString::fromLatin1(c.delay), "-A"})) << c.name;
    }
}

}  // namespace
