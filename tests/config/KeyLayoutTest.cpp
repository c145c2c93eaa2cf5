/*
 * Feeds hand-written INI text to the key-table loaders and checks the global tables they fill:
 * g_defKEY and KeyCount from [KEY], the Fn layer and its slots from [FN], the LED key table, the
 * gesture defaults, and PrimaryKeyCode. Each test calls ResetKeyTables first because the tables
 * are globals shared by every test. Where a RecordingPrompt is made, it collects the warnings and
 * errors the loaders show.
 */
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {
IniFile ini(const QByteArray &text) { return IniFile::fromBytes(text); }
}

TEST(KeyLayout, KeyLinesBecomeRecords)
{
    RecordingPrompt prompt;
    ResetKeyTables();
    // K3 is refused, so K4 fills the next record, and K5's parse error still leaves a record: five
    // lines give four records, with K5's bad '3x' leaving its modifiers and matrix index at 0.
    LoadKeySection(ini("[KEY]\n"
                       "K1=10,20,40,50,2,A0,0,5\n"
                       "K2=1,2,3,4,9,0,1A2B,6\n"
                       "K3=1,2,3,4,2,41,3,140\n"    // refused: matrix index 140
                       "K4=5,6,7,8,3,123456,0,7\n"  // takes the record K3 was refused
                       "K5=1,2,3,4,2,41,3x,8\n"));  // parse error: rest of the line reads as 0
    EXPECT_EQ(KeyCount, 4);
    const KeyFunc &shift = g_defKEY[0].normal;
    // The type-2 line gets funid 0x020000A0, as the gesture line below also does; its code A0
    // leaves keyCode 0 and becomes modifier bits 0x02 with modifierKey 0x10.
    EXPECT_EQ(shift.funid, 0x020000A0u);
    EXPECT_EQ(shift.keyCode, 0);
    EXPECT_EQ(shift.modifiers, 0x02);
    EXPECT_EQ(shift.modifierKey, 0x10);
    EXPECT_EQ(shift.matrixIndex, 5);
    EXPECT_EQ(shift.left, 10);
    EXPECT_EQ(shift.bottom, 50);
    // The type goes in the top byte and the code in the low bytes: '9,0' gives 0x09000000 and
    // '3,123456' gives 0x03123456; for type 9 the seventh field, 1A2B, goes to param.
    EXPECT_EQ(g_defKEY[1].normal.funid, 0x09000000u);
    EXPECT_EQ(g_defKEY[1].normal.param, 0x1A2Bu);
    EXPECT_EQ(g_defKEY[2].normal.funid, 0x03123456u);
    EXPECT_EQ(g_defKEY[2].normal.left, 5);
    EXPECT_EQ(g_defKEY[2].normal.keyCode, 0);  // nothing left over from the refused line
    EXPECT_EQ(g_defKEY[3].normal.keyCode, 0x41);
    EXPECT_EQ(g_defKEY[3].normal.modifiers, 0);
    EXPECT_EQ(g_defKEY[3].normal.matrixIndex, 0);
    EXPECT_EQ(g_defKEY[4].normal.matrixIndex, 29);  // untouched records keep the start value
    EXPECT_EQ(prompt.shown, (QStringList{"Warning: Wrong matrix index value!", "Error: Data parse error!"}));
}

TEST(KeyLayout, KeySectionStopsAt132Records)
{
    QByteArray text = "[KEY]\n";
    for (int n = 1; n <= 140; ++n)
        text += "K" + QByteArray::number(n) + "=0,0,1,1,2,41,0," + QByteArray::number((n - 1) % 132) + "\n";
    ResetKeyTables();
    LoadKeySection(ini(text));
    EXPECT_EQ(KeyCount, 132);
}

TEST(KeyLayout, FnLayerAndSlots)
{
    RecordingPrompt prompt;
    ResetKeyTables();
    LoadFnKeys(ini("[FN]\n"
                   "K3=3,24,0,255\n"
                   "K5=2,A2,0,0\n"
                   "K7=8,1234,77,255\n"
                   "K9=3,22,0,90\n"));
    // K5 asks for slot 0 and K3 for 255, yet K3 gets 1: explicit slots are taken before any 255
    // line picks the lowest free one.
    EXPECT_EQ(g_defKEY[2].fnSlot, 1);  // lowest free slot, in record order
    EXPECT_EQ(g_defKEY[6].fnSlot, 2);
    EXPECT_EQ(g_defKEY[4].fnSlot, 0);
    EXPECT_EQ(g_defKEY[8].fnSlot, 64);  // above 64 becomes 64
    EXPECT_EQ(g_defKEY[0].fnSlot, -1);  // no line: no Fn slot
    EXPECT_EQ(g_defKEY[2].fn.funid, 0x03000024u);
    EXPECT_EQ(g_defKEY[4].fn.funid, 0x020000A0u);
    EXPECT_EQ(g_defKEY[4].fn.modifiers, 0x01);
    EXPECT_EQ(g_defKEY[4].fn.modifierKey, 0x11);
    EXPECT_EQ(g_defKEY[6].fn.funid, 0x08000034u);  // only the low byte of the code
    EXPECT_EQ(g_defKEY[6].fn.param, 0x77u);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST(KeyLayout, MoreThan64FnLinesWarnForEveryRemainingNumber)
{
    RecordingPrompt prompt;
    QByteArray text = "[FN]\n";
    for (int n = 1; n <= 70; ++n)
        text += "K" + QByteArray::number(n) + "=3,22,0,255\n";
    ResetKeyTables();
    LoadFnKeys(ini(text));
    // One warning is shown for each record number from 64 to 131, 68 in all, not just for the 6
    // lines past 64.
    EXPECT_EQ(prompt.shown.size(), 132 - 64);
    EXPECT_EQ(prompt.shown.first(), QStringLiteral("Warning: k>=64"));
    EXPECT_EQ(g_defKEY[63].fnSlot, 63);
    EXPECT_EQ(g_defKEY[64].fnSlot, -1);
}

TEST(KeyLayout, AutomaticSlotIsTheLowestFreeOneWhenOthersShareSlots)
{
    QByteArray text = "[FN]\n";
    for (int n = 1; n <= 64; ++n)
        text += "K" + QByteArray::number(n) + "=3,22,0," + (n == 64 ? "255" : QByteArray::number(n - 1)) + "\n";
    // After the replace, K1 asks for 63 and K2 to K63 ask for 1 to 62, so slot 0 is the only one
    // free for K64's 255.
    text.replace("K1=3,22,0,0", "K1=3,22,0,63");  // two keys share slot 63; slot 0 stays free
    ResetKeyTables();
    LoadFnKeys(ini(text));
    EXPECT_EQ(g_defKEY[63].fnSlot, 0);
}

TEST(KeyLayout, LedAndGestureTables)
{
    ResetKeyTables();
    LoadLedKeys(ini("[KEY]\nK1=1,2,3,4,2,A3,01,200\nK2=1,2,3,4,9,5,1,7\nK3=1,2,3,4,2,41,0,9\n"));
    EXPECT_EQ(LedKeyCount, 3);
    EXPECT_EQ(LedKeyTable[0].normal.modifiers, 0x11);  // given bits OR the row's bit
    EXPECT_EQ(LedKeyTable[0].normal.modifierKey, 0);
    EXPECT_EQ(LedKeyTable[0].normal.matrixIndex, 200);  // stored, checked where it is used
    EXPECT_EQ(LedKeyTable[1].normal.funid, 0x09000005u);

    // Gesture lines fill GestureDefaults by their K number, so the missing K2 leaves index 1 at
    // funid 0 and K3 lands at index 2.
    LoadGestures(ini("[GEST]\nK1=2,41,0,12\nK3=1,11,0,40\n"));
    EXPECT_EQ(GestureDefaults[0].normal.funid, 0x020000A0u);
    EXPECT_EQ(GestureDefaults[0].normal.keyCode, 0x41);
    EXPECT_EQ(GestureDefaults[0].normal.matrixIndex, 12);
    EXPECT_EQ(GestureDefaults[1].normal.funid, 0u);
    EXPECT_EQ(GestureDefaults[2].normal.funid, 0x01000011u);
}

TEST(KeyLayout, PrimaryKeyCode)
{
    KeyFunc f{};
    f.funid = FunidKey;
    f.keyCode = 0x41;
    EXPECT_EQ(PrimaryKeyCode(f), 0x41);
    const std::pair<uint8_t, uint8_t> cases[] = {{0x01, 0xA2}, {0x12, 0xA3}, {0x22, 0xA0}, {0x20, 0xA1},
                                                 {0x44, 0xA4}, {0x40, 0xA5}, {0x88, 0x5B}, {0x80, 0x5C}};
    // keyCode stays 0x41 through the loop, yet each case expects a modifier's code, so set
    // modifier bits outrank keyCode.
    for (auto [bits, code] : cases) {
        f.modifiers = bits;
        EXPECT_EQ(PrimaryKeyCode(f), code) << int(bits);
    }
    f.funid = 0x03000024;
    // A funid other than FunidKey gives 0, whatever the other fields hold.
    EXPECT_EQ(PrimaryKeyCode(f), 0);
}
