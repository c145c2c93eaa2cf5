// The keyboard picture's tooltips: a key's name with its function in each layer, or its colour.
#include "SettingsFixture.h"

#include "settings/KeyDescription.h"
#include "settings/ProfileRecord.h"

namespace {
// Builds a plain key function (FunidKey) from modifier bits and one key code; every other field
// stays zero from the `{}` initialiser.
KeyFunc combo(uint8_t modifiers, uint8_t key)
{
    KeyFunc func{};
    func.funid = FunidKey;
    func.modifiers = modifiers;
    func.keyCode = key;
    return func;
}

class KeyDescriptionTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Only the "Macro" text is loaded, and the macro case's tooltip takes its "Macro - "
        // prefix from it.
        LoadTextTableFromBytes("<texts><tc_msg25><config>Macro</config></tc_msg25></texts>");
        // Every key starts from the layout's defaults, so only the keys a test changes differ from
        // the layout.
        for (int k = 0; k < MaxKeys; ++k)
            profile.keys[k] = g_defKEY[k];
    }
    ProfileRecord profile{};
};
}  // namespace

TEST_F(KeyDescriptionTest, TheFunctionTooltipNamesTheKeyAndEachLayer)
{
    profile.keys[0].fn = combo(0x01, 'Q');
    profile.keys[1].normal = combo(0x01, 'C');
    // Slot -1 gives key 1 no Fn slot, so its tooltip stays on one line with the normal layer only:
    // "B: Ctrl + C".
    profile.keys[1].fnSlot = -1;
    profile.keys[2].normal.funid = 0x05000000;
    profile.keys[2].normal.macroId = 0x123;
    profile.keys[2].fnSlot = -1;
    profile.keys[3].fn = combo(0x04, 'X');
    profile.keys[3].fnSlot = 50;  // outside the keyboard's Fn table: that layer is never played
    // Only id 0x123 has a name, which turns key 2 into "Macro - Jump".
    const MacroNameLookup names = [](uint32_t id) -> std::optional<QString> {
        return id == 0x123 ? std::optional<QString>(QStringLiteral("Jump")) : std::nullopt;
    };
    const struct {
        int key;
        const char *tooltip;
    } cases[] = {
        {0, "A\nFn + A: Ctrl + Q"},
        {1, "B: Ctrl + C"},
        {2, "C: Macro - Jump"},
        {3, "D\nKept as stored; the keyboard may not play it: Fn slot 50 is past the keyboard's table (0..47)"},
        {-1, ""},
        {MaxKeys, ""},
    };
    // Keys -1 and MaxKeys lie outside the key table and are expected to give an empty tooltip.
    for (const auto &c : cases)
        EXPECT_EQ(KeyFunctionTooltip(profile, c.key, names), QString::fromUtf8(c.tooltip)) << c.key;
}

TEST_F(KeyDescriptionTest, TheColourTooltipGivesAPaintedKeysColour)
{
    // The stored word is read low byte first: 0x00336699 prints as #996633. Colour 0 gives the
    // bare key name with no colon.
    EXPECT_EQ(KeyColourTooltip(0, 0x00336699), "A: #996633");
    EXPECT_EQ(KeyColourTooltip(1, 0), "B");
    EXPECT_EQ(KeyColourTooltip(-1, 0x00336699), "");
}
