/*
 * Checks the label functions against a small text table loaded from inline XML: KeyName for single
 * codes, ComboLabel for modifier bits plus up to two keys, and FunctionLabel for whole KeyFunc
 * records, with an optional macro-name lookup. The fixture loads the table before every test,
 * since the names for some codes and function types come from that table rather than from fixed
 * strings.
 */
#include "base/TextTable.h"
#include "config/KeyNames.h"

#include <gtest/gtest.h>

namespace {
class KeyNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the XKB default layout to us, so any name that depends on the layout, such as the
        // punctuation cases, is the same on every machine.
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        LoadTextTableFromBytes("<t><tc_click><config>Left click</config></tc_click>"
                               "<tc_fire><config>Fire</config></tc_fire>"
                               "<tc_msg25><config>Macro</config></tc_msg25>"
                               "<tc_msg26><config>Forward</config></tc_msg26>"
                               "<tc_vol_up><config>Volume up</config></tc_vol_up>"
                               "<tc_kbmedia_stop><config>Browser stop</config></tc_kbmedia_stop>"
                               "<tc_key_off><config>Key off</config></tc_key_off>"
                               "<tc_msg21><config>Disabled</config></tc_msg21></t>");
    }

    // Builds a zeroed KeyFunc with only the fields a case needs set.
    static KeyFunc func(uint32_t funid, uint8_t modifiers = 0, uint8_t key = 0, uint8_t key2 = 0)
    {
        KeyFunc f{};
        f.funid = funid;
        f.modifiers = modifiers;
        f.keyCode = key;
        f.keyCode2 = key2;
        return f;
    }
};
}  // namespace

TEST_F(KeyNamesTest, KeyNames)
{
    const std::pair<int, const char *> cases[] = {
        {0x08, "Backspace"}, {0x2B, "Enter"}, {0xFD, "Enter"}, {0x30, "0"}, {0x39, "9"},
        {0x41, "A"}, {0x5A, "Z"}, {0x60, "Num 0"}, {0x6E, "Num ."}, {0x6C, "\\"}, {0x70, "F1"},
        {0x7B, "F12"}, {0x91, "Scroll Lock"}, {0xA5, "R_Alt"}, {0xE2, "<"}, {0xF0, "Left click"},
        {0xFA, "Fn"}, {0xFF, ""}, {0xBA, ";"}, {0xC0, "`"}, {0xDE, "'"}, {0x07, ""},
    };
    // Codes with no name, 0x07 and 0xFF here, give an empty string; 0xF0's name comes from
    // tc_click in the table.
    for (auto [code, name] : cases)
        EXPECT_EQ(KeyName(code), QString::fromUtf8(name)) << std::hex << code;
}

TEST_F(KeyNamesTest, ComboLabels)
{
    EXPECT_EQ(ComboLabel(0x12, 0x41, 0), QStringLiteral("Ctrl + Shift + A"));
    // Modifier bits are named in the fixed order Ctrl, Alt, Shift, Win, as 0xFF shows, and 0x12
    // names only Ctrl and Shift.
    EXPECT_EQ(ComboLabel(0x88, 0, 0), QStringLiteral("Win"));
    // A second key, stored by older versions, never reaches the keyboard, and its label says so.
    EXPECT_EQ(ComboLabel(0, 0x70, 0x71), QStringLiteral("F1 + F2 (not sent)"));
    EXPECT_EQ(ComboLabel(0xFF, 0x41, 0x42), QStringLiteral("Ctrl + Alt + Shift + Win + A + B (not sent)"));
    EXPECT_EQ(ComboLabel(0, 0, 0), QString());
}

TEST_F(KeyNamesTest, FunctionLabels)
{
    EXPECT_EQ(FunctionLabel(func(FunidKey, 0, 0xFA)), QStringLiteral("Fn"));
    EXPECT_EQ(FunctionLabel(func(FunidKey, 0x01, 0xFA)), QStringLiteral("Ctrl + Fn"));
    EXPECT_EQ(FunctionLabel(func(0x03000026)), QStringLiteral("Volume up"));
    EXPECT_EQ(FunctionLabel(func(0x04000039)), QStringLiteral("Browser stop"));
    EXPECT_EQ(FunctionLabel(func(0x080000A2)), QStringLiteral("Disabled"));  // as the gesture menu names it
    EXPECT_EQ(FunctionLabel(func(0x03000029)), QString());  // code not in the table
    EXPECT_EQ(FunctionLabel(func(0x09000000)), QString());
    EXPECT_EQ(FunctionLabel(func(0)), QString());

    KeyFunc fire = func(0x080000A4);
    // The fire key's target sits in bits 16 to 23 of param; 0xF3 is named from the text table and
    // 0x41 as a plain key.
    fire.param = 0xF3u << 16;
    EXPECT_EQ(FunctionLabel(fire), QStringLiteral("Fire - Forward"));
    fire.param = 0x41u << 16;
    EXPECT_EQ(FunctionLabel(fire), QStringLiteral("Fire - A"));
}

TEST_F(KeyNamesTest, MacroLabelNamesTheLoadedMacro)
{
    // Knows one macro id, 0x123456; any other id gives no name.
    const MacroNameLookup names = [](uint32_t id) -> std::optional<QString> {
        if (id == 0x123456)
            return QStringLiteral("Combo");
        return std::nullopt;
    };
    KeyFunc f = func(0x05000000);
    f.macroId = 0x123456;
    EXPECT_EQ(FunctionLabel(f, names), QStringLiteral("Macro - Combo"));
    f.macroId = 0x654321;  // deleted macro
    EXPECT_EQ(FunctionLabel(f, names), QString());
    EXPECT_EQ(FunctionLabel(f), QString());  // no lookup
}
