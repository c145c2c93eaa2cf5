// The automatic profile switch's choice of profile and its rule for failed applies.
#include "settings/AutoSwitch.h"

#include "base/Utf16Field.h"

#include <gtest/gtest.h>
#include <vector>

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

// A name to watch that would switch more than meant: too short, overlapping another profile's
// name (either containing the other), or part of several running programs.
TEST(WatchConcerns, ShortSharedOrManyTimesRunningNamesAreFound)
{
    const Profiles profiles({"", "game.bin", "", "GAME"});  // ids 1..4; profile 1 is the one to watch
    const struct {
        const char *program;
        QStringList running;
        bool tooShort;
        std::vector<uint32_t> others;
        QStringList runningMatches;
    } cases[] = {
        {"doom", {"doom", "bash"}, false, {}, {}},
        {"ga", {}, true, {2, 4}, {}},
        {"x", {}, true, {}, {}},
        {"game", {}, false, {2, 4}, {}},
        {"gam.bin", {}, false, {}, {}},
        {"steam", {"steam", "steamwebhelper", "Steam"}, false, {}, {"steam", "steamwebhelper", "Steam"}},
        {"steam", {"steam", "steam"}, false, {}, {}},  // one program seen twice
        {"", {"a"}, false, {}, {}},
    };
    for (const auto &c : cases) {
        const WatchConcerns concerns = FindWatchConcerns(profiles.list, 1, c.program, c.running);
        EXPECT_EQ(concerns.tooShort, c.tooShort) << c.program;
        EXPECT_EQ(concerns.otherProfiles, c.others) << c.program;
        EXPECT_EQ(concerns.runningMatches, c.runningMatches) << c.program;
        EXPECT_EQ(concerns.any(), c.tooShort || !c.others.empty() || !c.runningMatches.isEmpty()) << c.program;
    }
    // The profile's own name never counts against it.
    EXPECT_TRUE(FindWatchConcerns(profiles.list, 2, "game.bin", {}).otherProfiles == std::vector<uint32_t>{4});
}

TEST(AutoSwitchMatch, OnlyAProfileWithAProgramCallsForAScan)
{
    EXPECT_FALSE(AnyProfileNamesProgram(Profiles({}).list));
    EXPECT_FALSE(AnyProfileNamesProgram(Profiles({"", "", ""}).list));
    EXPECT_TRUE(AnyProfileNamesProgram(Profiles({"", "", "game"}).list));
}

// Scenarios of the switch rules, tick by tick. The keyboard starts on profile 1; a tick's switch
// that succeeds puts its profile on the keyboard.
TEST(AutoSwitchGate, TheSwitchRulesTickByTick)
{
    enum Outcome { Succeeds, Fails, CannotStart };
    struct Step {
        std::vector<uint32_t> selected;  // what the running programs select, in list order
        uint32_t switchTo = 0;           // what the tick asks to apply (0: nothing)
        Outcome outcome = Succeeds;
        uint32_t userChoice = 0;         // instead of a tick: the user applies this profile
        bool arrival = false;            // instead of a tick: the keyboard arrives
    };
    const auto user = [](uint32_t id) { return Step{{}, 0, Succeeds, id}; };
    const Step arrival{{}, 0, Succeeds, 0, true};
    const struct {
        const char *what;
        uint32_t onKeyboard;
        std::vector<Step> steps;
    } cases[] = {
        {"a game starts, then ends: the profile before it returns", 1,
         {{{}, 0}, {{2}, 2}, {{2}, 0}, {{}, 1}, {{}, 0}}},
        {"the first tick counts", 1, {{{2}, 2}, {{2}, 0}}},
        {"a choice of the user while the game runs stays, and nothing returns", 1,
         {{{2}, 2}, user(3), {{2}, 0}, {{2}, 0}, {{}, 0}}},
        {"nested games unwind in order", 1,
         {{{2}, 2}, {{2, 3}, 3}, {{2, 3}, 0}, {{2}, 2}, {{}, 1}}},
        {"of two started in one tick the earlier profile wins", 1, {{{2, 3}, 2}, {{3}, 3}, {{}, 1}}},
        {"a switch that cannot start yet runs at a later tick", 1,
         {{{2}, 2, CannotStart}, {{2}, 2, CannotStart}, {{2}, 2}, {{2}, 0}}},
        {"a failed switch waits for the keyboard to arrive", 1,
         {{{2}, 2, Fails}, {{2}, 0}, {{2}, 0}, arrival, {{2}, 2}, {{2}, 0}}},
        {"a failed switch is tried again when its game starts again", 1,
         {{{2}, 2, Fails}, {{}, 0}, {{2}, 2}}},
        {"the selected profile already on the keyboard: nothing to do, nothing returns", 2,
         {{{2}, 0}, {{}, 0}}},
        {"a user choice with no game running changes nothing", 1, {user(3), {{}, 0}, {{2}, 2}, {{}, 3}}},
    };
    for (const auto &c : cases) {
        AutoSwitchGate gate;
        uint32_t onKeyboard = c.onKeyboard;
        int n = 0;
        for (const Step &step : c.steps) {
            ++n;
            if (step.userChoice) {
                onKeyboard = step.userChoice;
                gate.userChose();
                continue;
            }
            if (step.arrival) {
                gate.deviceFound();
                continue;
            }
            const uint32_t asked = gate.tick(step.selected, onKeyboard);
            EXPECT_EQ(asked, step.switchTo) << c.what << ", step " << n;
            if (asked == 0 || step.outcome == CannotStart)
                continue;
            gate.applied(asked, step.outcome == Succeeds);
            if (step.outcome == Succeeds)
                onKeyboard = asked;
        }
    }
}
