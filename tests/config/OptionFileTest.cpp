/*
 * Drives LoadOptions and LoadUserOptions with INI text and checks both the AppOptions that
 * Options() returns afterwards and the messages a RecordingPrompt collects. The load helper resets
 * the key tables and puts an [OPT] header and an appdir line before each case, so every case
 * starts from the defaults. The missing-file test shows the one message given when no file is
 * read.
 */
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {
// Loads an [OPT] section made of the given lines; returns the messages shown.
QStringList load(const QByteArray &lines)
{
    RecordingPrompt prompt;
    ResetKeyTables();
    LoadOptions(IniFile::fromBytes("[OPT]\nappdir=Varkel\n" + lines), {});
    return prompt.shown;
}
}  // namespace

TEST(OptionFile, MissingFileGivesEveryDefault)
{
    RecordingPrompt prompt;
    LoadOptions(IniFile::load("/nonexistent/cfg.ini"), {});
    const AppOptions &o = Options();
    // LedOpt is compared whole with a default-built AppOptions instead of value by value.
    const AppOptions defaults;
    EXPECT_EQ(o.rcKB, (OptRect{280, 180, 954, 365}));
    EXPECT_EQ(o.TrayIcon, 2);
    EXPECT_EQ(o.AlwaysGameMode, 1);
    EXPECT_EQ(o.KeyUnSet, -1);
    EXPECT_EQ(o.ClrKeyOv, 255u);
    EXPECT_EQ(o.LEDParam, (std::array<uint8_t, 6>{2, 4, 0, 4, 0, 0}));
    EXPECT_EQ(o.LedOpt, defaults.LedOpt);
    EXPECT_EQ(o.LedOpt[0][1], 0);  // no step slider in modes 0 and 1
    EXPECT_EQ(o.LedOpt[3][2], 0);  // no percentage slider in modes 3, 7 and 8
    EXPECT_EQ(o.LedOpt[4][1], 1);
    EXPECT_EQ(KeyCount, 0);
    EXPECT_EQ(prompt.shown, QStringList{"Error: APPDATA=NULL"});
}

TEST(OptionFile, ListsAndTheirMessages)
{
    // A list with too few values or a non-number keeps the whole default and shows one message;
    // values past the expected count are dropped without a message.
    struct Case {
        // Txt_clr keeps each value's low byte and packs them low byte first, so 300 becomes 300 &
        // 0xFF = 44 and 1,2 becomes 0x0201; VID keeps the low 16 bits of 70000, USBString keeps 29
        // of 34 characters, and Title loses its quotes and outer spaces.
        const char *line;
        // UnRectKey takes an index and then x,y pairs: a ring that returns to (1,1) stops the
        // reading, so the later pairs are ignored and it counts 4; an unclosed four-point list
        // also counts 4 but warns; three points give 0.
        std::function<bool(const AppOptions &)> check;
        const char *message;  // nullptr: no message
    } cases[] = {
        {"rcKB=1,2,3,4,5", [](auto &o) { return o.rcKB == OptRect{1, 2, 3, 4}; }, nullptr},
        {"rcKB=1,2,3", [](auto &o) { return o.rcKB == OptRect{280, 180, 954, 365}; }, "Error: Wrong rect num"},
        {"rcKB=1,2x,3,4", [](auto &o) { return o.rcKB == OptRect{280, 180, 954, 365}; }, "Error: Wrong rect num"},
        {"BtnWH=5", [](auto &o) { return o.BtnWH == OptPoint{57, 30}; }, "Error: Wrong POINT num"},
        {"ptMin= 3, 4", [](auto &o) { return o.ptMin == OptPoint{3, 4}; }, nullptr},
        {"PSD=1,2,3,4,5", [](auto &o) { return o.PSD == std::array<uint8_t, 6>{}; }, "Error: Psd value error"},
        {"PSD=a1,b2,c3,d4,e5,f6,77", [](auto &o) { return o.PSD == std::array<uint8_t, 6>{0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6}; }, nullptr},
        {"LEDParam=1,2,3", [](auto &o) { return o.LEDParam == std::array<uint8_t, 6>{2, 4, 0, 4, 0, 0}; }, "Error: LED Param error"},
        {"LEDParam=11,3,2,1,0,0", [](auto &o) { return o.LEDParam == std::array<uint8_t, 6>{0x11, 3, 2, 1, 0, 0}; }, nullptr},
        {"ClrKeyOv=0,0,0", [](auto &o) { return o.ClrKeyOv == 255u; }, nullptr},
        {"Txt_clr=300,0,0", [](auto &o) { return o.Txt_clr == 44u; }, nullptr},
        {"Txt_clr=1,2", [](auto &o) { return o.Txt_clr == 0x0201u; }, nullptr},
        {"LedOpt3=7,8,9", [](auto &o) { return o.LedOpt[2] == std::array<int, 6>{7, 8, 9, 0, 0, 0}; }, nullptr},
        {"LedOpt3=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27",
         [](auto &o) { return o.LedOpt[2] == std::array<int, 6>{1, 2, 3, 4, 5, 6}; }, nullptr},
        {"VID=70000", [](auto &o) { return o.VID == uint16_t(70000); }, nullptr},
        {"Title=  \"My Board\"  ", [](auto &o) { return o.Title == "My Board"; }, nullptr},
        {"USBString=0123456789012345678901234567890123", [](auto &o) { return o.USBString.size() == 29; }, nullptr},
        {"UnRectKey=60,1,1,2,1,2,2", [](auto &o) { return o.UnRectPointCount == 0; }, nullptr},
        {"UnRectKey=60,1,1,9,1,9,9,1,9", [](auto &o) { return o.UnRectKeyIndex == 60 && o.UnRectPointCount == 4; },
         "Error: EnterPt[0]!=EnterPt[Last] "},
        {"UnRectKey=61,1,1,9,1,9,9,1,1,0,5,6,6", [](auto &o) { return o.UnRectKeyIndex == 61 && o.UnRectPointCount == 4; }, nullptr},
    };
    // Each case reloads through load(), so nothing one line sets carries into the next check.
    for (const Case &c : cases) {
        const QStringList shown = load(QByteArray(c.line) + "\n");
        EXPECT_TRUE(c.check(Options())) << c.line;
        EXPECT_EQ(shown, c.message ? QStringList{c.message} : QStringList{}) << c.line;
    }
}

// Only the options a user may choose come from the user's file; the keyboard's and the skin's stay
// the shipped ones.
TEST(OptionFile, TheUsersFileSetsOnlyTheOptionsAUserMayChoose)
{
    // The shipped file sets VID, TrayIcon and rcKB first, so the checks below can tell which of
    // the user's values were taken.
    load("VID=4617\nTrayIcon=2\nrcKB=280,180,954,365\n");
    LoadUserOptions(IniFile::fromBytes("[OPT]\ntrayicon=1\nVID=1\nrcKB=1,2,3,4\nApplyNow=1\nPSD=01,02,03,04,05,06\n"),
                    QStringLiteral("/home/u/.config/varkel/cfg.ini"), {});
    EXPECT_EQ(Options().TrayIcon, 1);
    EXPECT_EQ(Options().ApplyNow, 1);
    EXPECT_EQ(Options().VID, 4617);
    EXPECT_EQ(Options().rcKB.left, 280);
    EXPECT_EQ(Options().PSD, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    // Names come back in their own spelling, in file order, so the user's lowercase trayicon is
    // listed as TrayIcon; the refused VID and rcKB are not listed.
    EXPECT_EQ(UserOptionNames(), (QStringList{"TrayIcon", "ApplyNow", "PSD"}));

    // A default IniFile counts as no file and empties the list of names the user set.
    LoadUserOptions(IniFile(), QStringLiteral("/home/u/.config/varkel/cfg.ini"), {});  // no file
    EXPECT_TRUE(UserOptionNames().isEmpty());
}
