// Giving a key a new function: the rules shared by the main window and varkelctl.
#include "SettingsFixture.h"

#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/KeyAssignment.h"

#include <cstring>

namespace {

KeyFunc keyFunc(uint8_t modifiers, uint8_t keyCode, uint8_t keyCode2 = 0)
{
    KeyFunc f{};
    f.funid = FunidKey;
    f.modifiers = modifiers;
    f.keyCode = keyCode;
    f.keyCode2 = keyCode2;
    return f;
}

KeyFunc macroFunc(uint32_t id)
{
    KeyFunc f{};
    f.funid = 0x05000000;
    f.macroId = id;
    return f;
}

KeyFunc funcWithId(uint32_t funid)
{
    KeyFunc f{};
    f.funid = funid;
    return f;
}

class KeyAssignmentTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        KeyCount = MaxKeys;
        profile = NewProfileRecord(QStringLiteral("P"));
        macros.clear();
    }
    void addMacros(uint32_t first, int count)
    {
        for (int n = 0; n < count; ++n) {
            StMacro macro = NewMacroRecord(QStringLiteral("m%1").arg(n));
            macro.MacroId = first + uint32_t(n);
            ASSERT_TRUE(macros.add(macro));
        }
    }

    ProfileRecord profile;
    MacroList macros;
};

TEST_F(KeyAssignmentTest, AssignmentRules)
{
    const struct {
        const char *what;
        KeyFunc chosen;
        KeyAssignment expected;
    } cases[] = {
        {"another key", keyFunc(0x01, 0x41), KeyAssignment::Assigned},
        {"the key it types already (second code ignored)", keyFunc(0, 0x41 + 7, 0x42), KeyAssignment::Unchanged},
        {"a media function", KeyFunc{0x03000026, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, KeyAssignment::Assigned},
    };
    for (const auto &c : cases) {
        profile = NewProfileRecord(QStringLiteral("P"));
        profile.keys[7].fnSlot = 40;  // the Fn layer as the user left it: the assignment keeps it
        profile.keys[7].fn.funid = 0x080000B2;
        EXPECT_EQ(AssignKeyFunction(profile, 7, c.chosen, macros), c.expected) << c.what;
        EXPECT_EQ(profile.keys[7].fnSlot, 40) << c.what;
        EXPECT_EQ(profile.keys[7].fn.funid, 0x080000B2u) << c.what;
        if (c.expected == KeyAssignment::Unchanged)
            continue;
        EXPECT_EQ(profile.keys[7].normal.funid, c.chosen.funid) << c.what;
        EXPECT_EQ(profile.keys[7].normal.modifiers, c.chosen.modifiers) << c.what;
        EXPECT_EQ(profile.keys[7].normal.matrixIndex, g_defKEY[7].normal.matrixIndex) << c.what;
        EXPECT_TRUE(IsKeyChanged(profile, 7)) << c.what;
    }
    EXPECT_TRUE(log().contains("Key[0][7] set to Ctrl + A (funid=0x020000a0)")) << qPrintable(log());
}

TEST_F(KeyAssignmentTest, TheDefaultFunctionClearsTheChangedMark)
{
    ASSERT_EQ(AssignKeyFunction(profile, 3, keyFunc(0x02, 0x51), macros), KeyAssignment::Assigned);
    KeyFunc def = g_defKEY[3].normal;
    def.modifiers = 0;
    def.keyCode2 = 0;
    EXPECT_EQ(AssignKeyFunction(profile, 3, def, macros), KeyAssignment::AssignedDefault);
    EXPECT_FALSE(IsKeyChanged(profile, 3));
}

// Each layer's default resets that layer only; the key counts as changed while either layer
// differs from its default.
TEST_F(KeyAssignmentTest, EachLayerKeepsTheOtherAndItsDefaultResetsItAlone)
{
    const int k = 3;
    ASSERT_EQ(AssignFnKeyFunction(profile, k, keyFunc(0x01, 0x43)), FnKeyAssignment::Assigned);
    ASSERT_EQ(AssignKeyFunction(profile, k, keyFunc(0x02, 0x51), macros), KeyAssignment::Assigned);
    EXPECT_EQ(profile.keys[k].fn.modifiers, 0x01);
    EXPECT_EQ(profile.keys[k].fn.keyCode, 0x43);
    EXPECT_EQ(profile.keys[k].fnSlot, g_defKEY[k].fnSlot);

    ASSERT_EQ(AssignKeyFunction(profile, k, g_defKEY[k].normal, macros), KeyAssignment::AssignedDefault);
    EXPECT_EQ(profile.keys[k].fn.keyCode, 0x43);  // still the user's Fn function
    EXPECT_TRUE(IsKeyChanged(profile, k));

    ASSERT_EQ(AssignKeyFunction(profile, k, keyFunc(0x02, 0x51), macros), KeyAssignment::Assigned);
    ASSERT_EQ(AssignFnKeyFunction(profile, k, g_defKEY[k].fn), FnKeyAssignment::AssignedDefault);
    EXPECT_EQ(profile.keys[k].normal.keyCode, 0x51);
    EXPECT_EQ(std::memcmp(&profile.keys[k].fn, &g_defKEY[k].fn, sizeof(KeyFunc)), 0);
    ASSERT_EQ(AssignKeyFunction(profile, k, g_defKEY[k].normal, macros), KeyAssignment::AssignedDefault);
    EXPECT_EQ(std::memcmp(&profile.keys[k], &g_defKEY[k], sizeof(KeyInfo)), 0);
    EXPECT_FALSE(IsKeyChanged(profile, k));
    EXPECT_TRUE(log().contains("Key[0][3] Fn set to Ctrl + C (funid=0x020000a0)")) << qPrintable(log());
}

// The Fn layer takes what the keyboard plays from its Fn table: a combination it can send, a
// media function, or one of its own light and key-off functions. Nothing else is written.
TEST_F(KeyAssignmentTest, TheFnLayerTakesWhatTheKeyboardPlaysThere)
{
    using R = FnKeyAssignment;
    const struct {
        const char *what;
        KeyFunc chosen;
        FnKeyAssignment expected;
    } cases[] = {
        {"Ctrl + C", keyFunc(0x01, 0x43), R::Assigned},
        {"a lone modifier", keyFunc(0x02, 0), R::Assigned},
        {"media, as the picker offers it", funcWithId(0x04000026), R::Assigned},
        {"media, as the Fn defaults carry it", funcWithId(0x03000026), R::Assigned},
        {"brightness up", funcWithId(0x080000B2), R::Assigned},
        {"speed cycle", funcWithId(0x080000B7), R::Assigned},
        {"key off", funcWithId(0x080000A2), R::Assigned},
        {"a macro", macroFunc(0x1000), R::Macro},
        {"two modifiers without a key", keyFunc(0x03, 0), R::NotAnFnFunction},
        {"a second key", keyFunc(0, 0x70, 0x71), R::NotAnFnFunction},
        {"a key without usage", keyFunc(0x01, 0x2F), R::NotAnFnFunction},
        {"the Fn key", keyFunc(0, VkFn), R::NotAnFnFunction},
        {"media the picker does not offer", funcWithId(0x04000039), R::NotAnFnFunction},
        {"fire", funcWithId(0x080000A4), R::NotAnFnFunction},
        {"a keyboard function next to the list", funcWithId(0x080000B8), R::NotAnFnFunction},
        {"a mouse button", funcWithId(0x01000011), R::NotAnFnFunction},
        {"a raw code", funcWithId(0x09000000), R::NotAnFnFunction},
        {"nothing", funcWithId(0), R::NotAnFnFunction},
    };
    for (const auto &c : cases) {
        profile = NewProfileRecord(QStringLiteral("P"));
        const KeyInfo before = profile.keys[7];
        EXPECT_EQ(AssignFnKeyFunction(profile, 7, c.chosen), c.expected) << c.what;
        EXPECT_EQ(IsFnLayerFunction(c.chosen), c.expected == R::Assigned) << c.what;
        KeyInfo expected = before;
        if (c.expected == R::Assigned) {
            expected.fn.funid = c.chosen.funid;
            expected.fn.modifiers = c.chosen.modifiers;
            expected.fn.keyCode = c.chosen.keyCode;
        }
        EXPECT_EQ(std::memcmp(&profile.keys[7], &expected, sizeof(KeyInfo)), 0) << c.what;
        EXPECT_EQ(IsKeyChanged(profile, 7), c.expected == R::Assigned) << c.what;
    }
}

// The picker offers media functions as type 4, while Fn defaults carry type 3 (the keyboard sends
// both alike): the key's own default chosen from the picker is its default, and unmarked.
TEST_F(KeyAssignmentTest, TheFnDefaultChosenAsThePickerOffersItIsTheDefault)
{
    using R = FnKeyAssignment;
    const struct {
        uint32_t chosen;
        R expected;
        uint32_t stored;
    } cases[] = {
        {0x04000021, R::AssignedDefault, 0x03000021},
        {0x03000021, R::AssignedDefault, 0x03000021},
        {0x04000022, R::Assigned, 0x04000022},
        {0x03000022, R::Assigned, 0x03000022},
    };
    for (const auto &c : cases) {
        profile = NewProfileRecord(QStringLiteral("P"));
        ASSERT_EQ(AssignFnKeyFunction(profile, 5, funcWithId(0x080000B0)), R::Assigned);
        EXPECT_EQ(AssignFnKeyFunction(profile, 5, funcWithId(c.chosen)), c.expected) << std::hex << c.chosen;
        EXPECT_EQ(profile.keys[5].fn.funid, c.stored) << std::hex << c.chosen;
        EXPECT_EQ(IsKeyChanged(profile, 5), c.expected == R::Assigned) << std::hex << c.chosen;
    }
}

TEST_F(KeyAssignmentTest, OnlyKeysWithASlotOfTheKeyboardsFnTableHaveAnFnLayer)
{
    const struct {
        int slot;
        FnKeyAssignment expected;
    } cases[] = {
        {0, FnKeyAssignment::Assigned},  {47, FnKeyAssignment::Assigned}, {-1, FnKeyAssignment::NoFnSlot},
        {48, FnKeyAssignment::NoFnSlot}, {63, FnKeyAssignment::NoFnSlot}, {-2, FnKeyAssignment::NoFnSlot},
    };
    for (const auto &c : cases) {
        profile.keys[9].fnSlot = c.slot;
        const KeyInfo before = profile.keys[9];
        EXPECT_EQ(AssignFnKeyFunction(profile, 9, funcWithId(0x080000B0)), c.expected) << c.slot;
        EXPECT_EQ(profile.keys[9].fnSlot, c.slot);
        if (c.expected != FnKeyAssignment::Assigned) {
            EXPECT_EQ(std::memcmp(&profile.keys[9], &before, sizeof(KeyInfo)), 0) << c.slot;
        }
    }
    KeyCount = 100;
    for (int k : {-1, 100, 132})
        EXPECT_EQ(AssignFnKeyFunction(profile, k, funcWithId(0x080000B0)), FnKeyAssignment::NoKey) << k;
    profile.profileId = 0;
    EXPECT_EQ(AssignFnKeyFunction(profile, 0, funcWithId(0x080000B0)), FnKeyAssignment::NoKey);
}

// A layout may give a key an Fn default the Fn layer would not take as a new choice: restoring
// it is always allowed.
TEST_F(KeyAssignmentTest, AnOddFnDefaultCanBeRestored)
{
    g_defKEY[11].fn = macroFunc(0x4242);
    profile = NewProfileRecord(QStringLiteral("P"));
    ASSERT_EQ(AssignFnKeyFunction(profile, 11, funcWithId(0x080000B1)), FnKeyAssignment::Assigned);
    EXPECT_EQ(AssignFnKeyFunction(profile, 11, g_defKEY[11].fn), FnKeyAssignment::AssignedDefault);
    EXPECT_EQ(profile.keys[11].fn.macroId, 0x4242u);
}

// A stored key whose layers hold what no new choice could (an Fn slot past the keyboard's
// table, a macro in the Fn layer, a second key) keeps those bytes when only its other layer
// changes.
TEST_F(KeyAssignmentTest, OddStoredLayersSurviveAChangeOfTheOtherLayer)
{
    profile.keys[20].fnSlot = 50;
    profile.keys[20].fn = macroFunc(0x4242);
    profile.keys[20].fn.param = 0xDEADBEEF;
    const KeyInfo oddFn = profile.keys[20];
    ASSERT_EQ(AssignKeyFunction(profile, 20, keyFunc(0x01, 0x41), macros), KeyAssignment::Assigned);
    EXPECT_EQ(profile.keys[20].fnSlot, 50);
    EXPECT_EQ(std::memcmp(&profile.keys[20].fn, &oddFn.fn, sizeof(KeyFunc)), 0);

    profile.keys[21].normal = keyFunc(0x01, 0x41, 0x42);
    profile.keys[21].normal.matrixIndex = 21;
    const KeyFunc oddNormal = profile.keys[21].normal;
    ASSERT_EQ(AssignFnKeyFunction(profile, 21, funcWithId(0x080000B0)), FnKeyAssignment::Assigned);
    EXPECT_EQ(std::memcmp(&profile.keys[21].normal, &oddNormal, sizeof(KeyFunc)), 0);
}

TEST_F(KeyAssignmentTest, KeysOutsideTheLayoutOrWithoutAProfileAreLeftAlone)
{
    KeyCount = 100;
    for (int k : {-1, 100, 131, 132})
        EXPECT_EQ(AssignKeyFunction(profile, k, keyFunc(0, 0x41), macros), KeyAssignment::NoKey) << k;
    profile.profileId = 0;
    EXPECT_EQ(AssignKeyFunction(profile, 0, keyFunc(0, 0x42), macros), KeyAssignment::NoKey);
}

// 32 distinct macros fit the keyboard's buffers: a 33rd is refused, a macro already on a key is
// always allowed, and the macro the key is about to lose does not count.
TEST_F(KeyAssignmentTest, MacroLimit)
{
    addMacros(0x1000, 33);
    for (int n = 0; n < 32; ++n)
        ASSERT_EQ(AssignKeyFunction(profile, n, macroFunc(0x1000 + uint32_t(n)), macros), KeyAssignment::Assigned);
    EXPECT_EQ(AssignKeyFunction(profile, 40, macroFunc(0x1000 + 32), macros), KeyAssignment::MacroLimit);
    EXPECT_EQ(profile.keys[40].normal.funid, g_defKEY[40].normal.funid);
    EXPECT_EQ(AssignKeyFunction(profile, 40, macroFunc(0x1000 + 5), macros), KeyAssignment::Assigned);
    // Key 0 gives up its own macro for the 33rd: still 32 distinct macros.
    EXPECT_EQ(AssignKeyFunction(profile, 0, macroFunc(0x1000 + 32), macros), KeyAssignment::Assigned);
    // Macros that are not loaded take no buffer and do not count.
    macros.clear();
    addMacros(0x5000, 1);
    EXPECT_EQ(AssignKeyFunction(profile, 50, macroFunc(0x5000), macros), KeyAssignment::Assigned);
}

// Keys and gestures share the 32 buffers: a macro on a key and a gesture takes one, a macro in
// the Fn layer takes none (the keyboard plays macros from the normal layer only).
TEST_F(KeyAssignmentTest, KeysAndGesturesShareTheMacroBuffers)
{
    addMacros(0x1000, 34);
    for (int n = 0; n < 31; ++n)
        ASSERT_EQ(AssignKeyFunction(profile, n, macroFunc(0x1000 + uint32_t(n)), macros), KeyAssignment::Assigned);
    profile.gestures[0].normal = macroFunc(0x1000 + 31);
    profile.gestures[1].normal = macroFunc(0x1000 + 3);  // the same macro as key 3
    profile.keys[60].fn = macroFunc(0x1000 + 33);
    EXPECT_EQ(AssignKeyFunction(profile, 40, macroFunc(0x1000 + 32), macros), KeyAssignment::MacroLimit);
    EXPECT_FALSE(GestureMacroLimitAllows(profile, 2, 0x1000 + 32, macros));
    EXPECT_TRUE(GestureMacroLimitAllows(profile, 2, 0x1000 + 31, macros));  // already in a buffer
    // A gesture giving up its own macro leaves room for another.
    EXPECT_TRUE(GestureMacroLimitAllows(profile, 0, 0x1000 + 32, macros));
    profile.gestures[0].normal = KeyFunc{};
    EXPECT_EQ(AssignKeyFunction(profile, 40, macroFunc(0x1000 + 32), macros), KeyAssignment::Assigned);
}

}  // namespace
