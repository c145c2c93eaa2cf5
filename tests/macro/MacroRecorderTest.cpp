// Recording keys into the event list, with a clock the test moves.
#include "EventListFixture.h"

#include "macro/MacroLimits.h"
#include "macro/MacroRecorder.h"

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
// is not remembered, so the same message later is taken again.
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
    EXPECT_TRUE(key(0x42, 0));
    EXPECT_EQ(shape(list).last(), QStringLiteral("+B"));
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

}  // namespace
