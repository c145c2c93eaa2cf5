// Giving a key a new function: the rules shared by the main window and varkelctl.
#include "SettingsFixture.h"

#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/KeyAssignment.h"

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
        profile.keys[7].fnSlot = 40;  // Fn layer changed: an assignment returns it to the default
        EXPECT_EQ(AssignKeyFunction(profile, 7, c.chosen, macros), c.expected) << c.what;
        if (c.expected == KeyAssignment::Unchanged) {
            EXPECT_EQ(profile.keys[7].fnSlot, 40) << c.what;
            continue;
        }
        EXPECT_EQ(profile.keys[7].normal.funid, c.chosen.funid) << c.what;
        EXPECT_EQ(profile.keys[7].normal.modifiers, c.chosen.modifiers) << c.what;
        EXPECT_EQ(profile.keys[7].normal.matrixIndex, g_defKEY[7].normal.matrixIndex) << c.what;
        EXPECT_EQ(profile.keys[7].fnSlot, g_defKEY[7].fnSlot) << c.what;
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

}  // namespace
