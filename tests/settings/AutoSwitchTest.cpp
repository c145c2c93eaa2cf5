// The automatic profile switch's choice of profile and its rule for failed applies.
#include "settings/AutoSwitch.h"

#include "base/Utf16Field.h"

#include <gtest/gtest.h>

namespace {
// A list of profiles with ids 1, 2, 3 ... watching the given program names.
struct Profiles {
    explicit Profiles(const QStringList &programs)
    {
        uint32_t id = 0;
        for (const QString &program : programs) {
            ProfileRecord record{};
            record.profileId = ++id;
            SetUtf16Field(record.programName, program);
            list.append(record);
        }
    }
    ProfileList list;
};
}  // namespace

TEST(AutoSwitchMatch, FirstProfileInListOrderWhoseProgramIsInAProcessName)
{
    const struct {
        const char *what;
        QStringList programs;
        QStringList processes;
        uint32_t id;  // 0: no match
        const char *processName;
    } cases[] = {
        {"any letter case", {"game"}, {"bash", "MyGAME.exe"}, 1, "MyGAME.exe"},
        {"letter case outside ASCII", {"\u00fcber"}, {"\u00dcBERSPIEL.EXE"}, 1, "\u00dcBERSPIEL.EXE"},
        {"list order, not process order", {"editor", "game"}, {"game.exe", "editor"}, 1, "editor"},
        {"a later profile when the first does not match", {"editor", "game"}, {"game.exe"}, 2, "game.exe"},
        {"first process name that holds it", {"game"}, {"game1", "game2"}, 1, "game1"},
        {"empty program never matches", {"", "x"}, {"anything"}, 0, ""},
        {"empty program is passed over", {"", "x"}, {"box"}, 2, "box"},
        {"program longer than the name", {"game.exe.old"}, {"game.exe"}, 0, ""},
        {"no processes", {"game"}, {}, 0, ""},
        {"dot and star are plain characters", {"a.b*"}, {"aXbbb", "ab", "xa.b*y"}, 1, "xa.b*y"},
        {"dot is not a wildcard", {"a.b"}, {"axb"}, 0, ""},
        {"brackets and backslash", {"[1]\\"}, {"1", "v[1]\\x"}, 1, "v[1]\\x"},
    };
    for (const auto &c : cases) {
        Profiles profiles(c.programs);
        const AutoSwitchMatch match = FindAutoSwitchProfile(profiles.list, c.processes);
        EXPECT_EQ(match.profile ? match.profile->profileId : 0u, c.id) << c.what;
        EXPECT_EQ(match.processName, QString::fromUtf8(c.processName)) << c.what;
    }
}

TEST(AutoSwitchMatch, OnlyAProfileWithAProgramCallsForAScan)
{
    EXPECT_FALSE(AnyProfileNamesProgram(Profiles({}).list));
    EXPECT_FALSE(AnyProfileNamesProgram(Profiles({"", "", ""}).list));
    EXPECT_TRUE(AnyProfileNamesProgram(Profiles({"", "", "game"}).list));
}

TEST(AutoSwitchGate, OneTickFromEachState)
{
    enum Apply { Skip, Fails, Succeeds };
    const struct {
        const char *what;
        uint32_t failedBefore, match, current;
        Apply apply;  // whether the tick applies, and the apply's result when it does
        uint32_t failedAfter;
    } cases[] = {
        {"nothing matches", 0, 0, 1, Skip, 0},
        {"the match is current", 0, 2, 2, Skip, 0},
        {"a new match is applied", 0, 2, 1, Succeeds, 0},
        {"no profile current yet", 0, 2, 0, Succeeds, 0},
        {"a failed apply is remembered", 0, 2, 1, Fails, 2},
        {"the failed match is not retried", 2, 2, 1, Skip, 2},
        {"the failed match ended", 2, 0, 1, Skip, 0},
        {"another profile matches instead", 2, 3, 1, Succeeds, 0},
        {"another profile fails too", 2, 3, 1, Fails, 3},
        {"the failed profile became current", 2, 2, 2, Skip, 0},
    };
    for (const auto &c : cases) {
        AutoSwitchGate gate;
        if (c.failedBefore) {
            ASSERT_TRUE(gate.shouldApply(c.failedBefore, 0));
            gate.applied(c.failedBefore, false);
        }
        const bool apply = gate.shouldApply(c.match, c.current);
        EXPECT_EQ(apply, c.apply != Skip) << c.what;
        if (apply)
            gate.applied(c.match, c.apply == Succeeds);
        EXPECT_EQ(gate.failedId(), c.failedAfter) << c.what;
    }
}

TEST(AutoSwitchGate, AFailedSwitchIsRetriedOnlyAfterItsMatchEndsOrTheKeyboardReturns)
{
    // Ticks while the game runs and profile 2 matches; profile 1 stays current throughout.
    AutoSwitchGate gate;
    ASSERT_TRUE(gate.shouldApply(2, 1));
    gate.applied(2, false);
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_FALSE(gate.shouldApply(2, 1)) << tick;

    EXPECT_FALSE(gate.shouldApply(0, 1));  // the game ended
    ASSERT_TRUE(gate.shouldApply(2, 1));   // and started again
    gate.applied(2, false);
    EXPECT_FALSE(gate.shouldApply(2, 1));

    gate.deviceFound();  // the keyboard was plugged in again
    ASSERT_TRUE(gate.shouldApply(2, 1));
    gate.applied(2, true);
    EXPECT_FALSE(gate.shouldApply(2, 2));  // now current: nothing more to do
}
