// The short labels the keyboard picture prints on remapped keys.
#include "SettingsFixture.h"

#include "settings/KeyLabel.h"

namespace {
KeyFunc func(uint32_t funid, uint8_t modifiers = 0, uint8_t key = 0, uint8_t key2 = 0)
{
    KeyFunc f{};
    f.funid = funid;
    f.modifiers = modifiers;
    f.keyCode = key;
    f.keyCode2 = key2;
    return f;
}

KeyFunc macro(uint32_t id)
{
    KeyFunc f = func(0x05000000);
    f.macroId = id;
    return f;
}

const MacroNameLookup Names = [](uint32_t id) -> std::optional<QString> {
    return id == 0x123 ? std::optional<QString>(QStringLiteral("Jump and duck")) : std::nullopt;
};

class KeyLabelTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        LoadTextTableFromBytes("<texts><tc_msg25><config>Macro</config></tc_msg25>"
                               "<tc_msg21><config>Disabled</config></tc_msg21>"
                               "<tc_mute><config>Mute</config></tc_mute>"
                               "<tc_kbmedia_mail><config>Mail</config></tc_kbmedia_mail></texts>");
        for (int k = 0; k < MaxKeys; ++k)
            profile.keys[k] = g_defKEY[k];
    }
    ProfileRecord profile{};
};
}  // namespace

TEST_F(KeyLabelTest, AFunctionsShortLabel)
{
    const struct {
        KeyFunc function;
        const char *label;
    } cases[] = {
        {func(FunidKey, 0x01, 'C'), "Ctrl+C"},
        {func(FunidKeyAlt, 0x10, 'C'), "Ctrl+C"},                      // right Ctrl, as gestures store it
        {func(FunidKey, 0xFF, 0x2E), "Ctrl+Alt+Shift+Win+Delete"},     // every modifier, in the long label's order
        {func(FunidKey, 0x02, 0x6B), "Shift+Num +"},                    // a name with a "+" keeps its space
        {func(FunidKey, 0x00, 0x6B), "Num +"},
        {func(FunidKey, 0x04, 'X', 'Y'), "Alt+X"},                      // the second key is never sent
        {func(FunidKey, 0x01), "Ctrl"},                                 // a lone modifier
        {func(FunidKey, 0x00, VkFn), "Fn"},
        {func(0x04000026), "Vol +"},
        {func(0x03000027), "Vol -"},                                    // type 3 and 4 read alike
        {func(0x04000028), "Mute"},                                     // short already: its own text
        {func(0x04000030), "Mail"},
        {func(0x080000B2), "Bright +"},                                 // keyboard functions
        {func(0x080000B0), "Effect"},
        {func(0x080000A2), "Disabled"},
        {macro(0x123), "Jump and duck"},
        {macro(0x999), "Macro"},                                        // not loaded
        {func(0x09000001), ""},                                         // a raw code has no name
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortFunctionLabel(c.function, Names), QString::fromUtf8(c.label))
            << std::hex << c.function.funid << " " << int(c.function.modifiers) << " " << int(c.function.keyCode);
}

// A key shows a label in a layer only where that layer differs from the layout's function; the Fn
// layer only on keys with a slot in the keyboard's Fn table.
TEST_F(KeyLabelTest, OnlyARemappedLayerHasALabel)
{
    profile.keys[1].normal = func(FunidKey, 0x01, 'C');
    profile.keys[2].fn = func(0x04000026);
    profile.keys[60].fn = func(0x04000026);  // slot 60: past the keyboard's Fn table
    profile.keys[3].normal.left = 999;       // the rectangle is no function
    profile.keys[4].normal = macro(0x123);
    const struct {
        int key;
        KeyLayer layer;
        std::optional<QString> label;
    } cases[] = {
        {0, KeyLayer::Normal, std::nullopt},
        {0, KeyLayer::Fn, std::nullopt},
        {1, KeyLayer::Normal, QStringLiteral("Ctrl+C")},
        {1, KeyLayer::Fn, std::nullopt},
        {2, KeyLayer::Normal, std::nullopt},
        {2, KeyLayer::Fn, QStringLiteral("Vol +")},
        {60, KeyLayer::Fn, std::nullopt},
        {3, KeyLayer::Normal, std::nullopt},
        {4, KeyLayer::Normal, QStringLiteral("Jump and duck")},
        {-1, KeyLayer::Normal, std::nullopt},
        {MaxKeys, KeyLayer::Fn, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyShortLabel(profile, c.key, c.layer, Names), c.label)
            << "key " << c.key << (c.layer == KeyLayer::Fn ? " Fn" : " normal");
}
