// Hardware codes of single key functions, and the virtual-key table behind them.
#include "ApplyFixture.h"

#include "apply/HardwareCode.h"
#include "apply/VkToHid.h"

namespace {

// One row: a label printed on failure, the function, and the code keyinfo_to_hardware_code must
// return.
struct CodeCase {
    const char *what;
    KeyFunc func;
    uint32_t expected;
};

// Builds a function whose code depends on its param, as the combination and raw rows need.
KeyFunc Param(uint32_t funid, uint32_t param)
{
    KeyFunc func = KeyFuncOf(funid);
    func.param = param;
    return func;
}

class HardwareCodeTest : public ApplyFixture {};

TEST_F(HardwareCodeTest, CodesOfEveryFunctionType)
{
    // Some rows trace the packing. Shift+A puts modifier 0x02 in byte 1 and HID usage 0x04 in byte
    // 0, giving 0x0204. A combination puts the key's HID usage in byte 1 above 0x20. For right
    // Ctrl, the param's low 16 bits 0x0201 come out swapped as 0x0102 in the top half. Code 0 (no
    // key, or two modifiers alone) is a different result from InvalidHardwareCode.
    const CodeCase cases[] = {
        {"mouse 17", KeyFuncOf(0x01000011), 0x070000F0},
        {"mouse 19", KeyFuncOf(0x01000013), 0x070000F1},
        {"mouse 23", KeyFuncOf(0x01000017), 0x00000130},
        {"mouse 22 has no code", KeyFuncOf(0x01000016), InvalidHardwareCode},
        {"Shift+A", KeyFuncOf(FunidKey, 0x02, 0x41), 0x00000204},
        {"plain Z", KeyFuncOf(FunidKey, 0, 0x5A), 0x0000001D},
        {"Fn key", KeyFuncOf(FunidKey, 0, 0xFA), 0x20000000},
        {"modifier alone 0x01", KeyFuncOf(FunidKey, 0x01, 0), 0x060000E0},
        {"modifier alone 0x80", KeyFuncOf(FunidKey, 0x80, 0), 0x060000E7},
        {"two modifiers alone", KeyFuncOf(FunidKey, 0x03, 0), 0x00000000},
        {"no key at all", KeyFuncOf(FunidKey, 0, 0), 0x00000000},
        {"unknown key code", KeyFuncOf(FunidKey, 0x01, 0x07), 0x00000100},
        {"keypad Enter", KeyFuncOf(FunidKey, 0, 0xFD), 0x00000058},
        {"consumer 35", KeyFuncOf(0x03000023), 0x040000B7},
        {"consumer 57 as type 4", KeyFuncOf(0x04000039), 0x0400022A},
        {"consumer 41", KeyFuncOf(0x03000029), InvalidHardwareCode},
        {"special 162", KeyFuncOf(0x080000A2), 0x00000000},
        {"special 177", KeyFuncOf(0x080000B1), 0x12000300},
        {"special 165", KeyFuncOf(0x080000A5), InvalidHardwareCode},
        {"combination right Ctrl", Param(0x080000A4, 0x00A30201), 0x0102E420},
        {"combination left Win", Param(0x080000A4, 0x005B0000), 0x0000E320},
        {"combination mouse button", Param(0x080000A4, 0x00F40000), 0x0000F420},
        {"combination letter", Param(0x080000A4, 0x00410000), 0x00000420},
        {"raw", Param(0x09000000, 0xDEADBEEF), 0xDEADBEEF},
        {"type 0", KeyFuncOf(0x00000001), InvalidHardwareCode},
        {"type 6", KeyFuncOf(0x06000001), InvalidHardwareCode},
        {"type 10", KeyFuncOf(0x0A000001), InvalidHardwareCode},
    };
    for (const CodeCase &c : cases)
        EXPECT_EQ(keyinfo_to_hardware_code(c.func, MacroList::instance()), c.expected) << c.what;
}

TEST_F(HardwareCodeTest, MacroCodeCarriesThePlayModeOfTheMacro)
{
    // Only byte 1 changes with the play mode: 0x01 for mode 0, 0x05 for 1, 0x04 for 2, and 0x00
    // for 7.
    const std::pair<uint32_t, uint32_t> modes[] = {{0, 0x10000100}, {1, 0x10000500}, {2, 0x10000400}, {7, 0x10000000}};
    for (const auto &[mode, code] : modes) {
        // Clearing first makes each pass find only the macro added for that mode.
        MacroList::instance().clear();
        MacroList::instance().add(MacroOf(0xABC, {{0x41, 1, 10}}, 1, mode));
        EXPECT_EQ(keyinfo_to_hardware_code(MacroFunc(0xABC, 3), MacroList::instance()), code) << mode;
    }
    // An id missing from the list gives InvalidHardwareCode and a log line with the id in hex.
    EXPECT_EQ(keyinfo_to_hardware_code(MacroFunc(0xDEF, 3), MacroList::instance()), InvalidHardwareCode);
    EXPECT_TRUE(log().contains("keyinfo_to_hardware_code can't find macro id 0xdef"));
}

TEST(VkToHidTest, FirstMatchingPairAndNoMatch)
{
    EXPECT_EQ(VkToHid(0x41), 0x04);
    EXPECT_EQ(VkToHid(0x30), 0x27);
    EXPECT_EQ(VkToHid(0x7B), 0x45);
    EXPECT_EQ(VkToHid(0x69), 0x61);
    EXPECT_EQ(VkToHid(0x5C), 0xE7);
    // A code with no table entry, or one wider than a byte, maps to 0.
    EXPECT_EQ(VkToHid(0x10), 0);      // generic Shift is not in the table
    EXPECT_EQ(VkToHid(0x141), 0);     // beyond a byte
    // The first and last entries pin the table's ends at usages 0x04 and 0xE7.
    EXPECT_EQ(VkToHidTable.front().usage, 0x04);
    EXPECT_EQ(VkToHidTable.back().usage, 0xE7);
}

}  // namespace
