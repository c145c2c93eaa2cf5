// Gesture slots: the menu, the record a choice makes, the copy that keeps the slot's matrix
// position, and the text shown for a stored gesture.
#include "SettingsFixture.h"

#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/GestureAssignment.h"

#include <cstring>

namespace {
// Comparing raw bytes checks every field of the record at once, including ones no case mentions.
QByteArray recordBytes(const KeyInfo &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// Byte n holds seed plus n, wrapping at 256. For seed 3 the bytes run 3, 4, 5 and so on, so a
// field copied from the wrong place or left unset shows up in a byte comparison.
KeyInfo patternedRecord(uint8_t seed)
{
    // Left uninitialised because the loop below overwrites every byte.
    KeyInfo record;
    auto *bytes = reinterpret_cast<uint8_t *>(&record);
    for (size_t n = 0; n < sizeof record; ++n)
        bytes[n] = uint8_t(seed + n);
    return record;
}
}  // namespace

// Parent -1 marks a top-level entry. Entries 17 to 19 hang under entry 14 and 20 to 22 under entry
// 15, and each sub-menu's last entry repeats its parent's funid (0x080000B4 and 0x080000B7).
TEST(GestureMenuTable, EntriesParentsAndFunids)
{
    const struct {
        int parent;
        Tc text;
        uint32_t funid;
    } expected[GestureMenuSize] = {
        {-1, Tc::kbmedia_msel, 0x04000021}, {-1, Tc::PL, 0x04000022},      {-1, Tc::next_media, 0x04000025},
        {-1, Tc::pre_media, 0x04000024},    {-1, Tc::stop, 0x04000023},    {-1, Tc::mute, 0x04000028},
        {-1, Tc::vol_up, 0x04000026},       {-1, Tc::vol_dw, 0x04000027},  {-1, Tc::kbmedia_explore, 0x03000032},
        {-1, Tc::kbmedia_main, 0x03000034}, {-1, Tc::combokey, 0x02000000}, {-1, Tc::msg25, 0x05000000},
        {-1, Tc::msg16, 0x080000B0},        {-1, Tc::msg17, 0x080000B1},   {-1, Tc::msg18, 0x080000B4},
        {-1, Tc::msg19, 0x080000B7},        {-1, Tc::msg21, 0x080000A2},   {14, Tc::adv_str1, 0x080000B2},
        {14, Tc::adv_str2, 0x080000B3},     {14, Tc::adv_str16, 0x080000B4}, {15, Tc::adv_str5, 0x080000B5},
        {15, Tc::adv_str6, 0x080000B6},     {15, Tc::adv_str16, 0x080000B7},
    };
    ASSERT_EQ(GestureMenu.size(), 23u);
    for (int n = 0; n < GestureMenuSize; ++n) {
        EXPECT_EQ(GestureMenu[size_t(n)].parent, expected[n].parent) << "entry " << n;
        EXPECT_EQ(GestureMenu[size_t(n)].text, expected[n].text) << "entry " << n;
        EXPECT_EQ(GestureMenu[size_t(n)].funid, expected[n].funid) << "entry " << n;
    }
}

TEST(GestureRecord, WhatEachMenuTypeWrites)
{
    KeyInfo picked{};
    picked.normal.funid = 0x01000011;  // whatever the picker says, a macro gesture is type 5
    picked.normal.macroId = 0x00ABCDEF;
    // A chosen combination is written with funid 0x020000A1, not the menu's 0x02000000. Its three
    // packed bytes land in KeyFunc's eighth to tenth fields. A combination of 0, a macro without a
    // picked record, or a funid outside the menu yields no record at all.
    const struct {
        const char *what;
        uint32_t funid;
        uint32_t combination;
        const KeyInfo *picked;
        std::optional<KeyFunc> expected;  // only funid, macro id and the three key bytes are set
    } cases[] = {
        {"media (type 4)", 0x04000028, 0, nullptr, KeyFunc{0x04000028, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"application (type 3)", 0x03000032, 0, nullptr, KeyFunc{0x03000032, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"special (type 8)", 0x080000B5, 0, nullptr, KeyFunc{0x080000B5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a combination is ignored for type 4", 0x04000021, 0x4101, nullptr,
         KeyFunc{0x04000021, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Ctrl+A", 0x02000000, PackCombination(0x01, 0x41, 0), nullptr,
         KeyFunc{0x020000A1, 0, 0, 0, 0, 0, 0, 0x01, 0x41, 0, 0, 0}},
        {"RShift+F1+F2", 0x02000000, PackCombination(0x20, 0x70, 0x71), nullptr,
         KeyFunc{0x020000A1, 0, 0, 0, 0, 0, 0, 0x20, 0x70, 0x71, 0, 0}},
        {"no combination", 0x02000000, 0, nullptr, std::nullopt},
        {"a macro", 0x05000000, 0, &picked, KeyFunc{0x05000000, 0, 0, 0, 0, 0, 0x00ABCDEF, 0, 0, 0, 0, 0}},
        {"no macro picked", 0x05000000, 0, nullptr, std::nullopt},
        {"not in the menu: another media code", 0x04000030, 0, nullptr, std::nullopt},
        {"not in the menu: the loaders' key funid", FunidKey, 0x4101, nullptr, std::nullopt},
        {"not in the menu: nothing", 0, 0, nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<KeyInfo> record = BuildGestureRecord(c.funid, c.combination, c.picked);
        // ASSERT ends the test on a mismatch, because the dereference below needs a record.
        ASSERT_EQ(record.has_value(), c.expected.has_value()) << c.what;
        if (!record)
            continue;
        // Everything outside normal stays zero, so a record with any other field set fails the
        // comparison.
        KeyInfo expected{};
        expected.normal = *c.expected;
        EXPECT_EQ(recordBytes(*record), recordBytes(expected)) << c.what;
    }
}

// Every byte of the patterned pick except the funid must come through unchanged, macro id
// included.
TEST(GestureRecord, AMacroGestureIsThePickersWholeRecord)
{
    const KeyInfo picked = patternedRecord(3);
    const std::optional<KeyInfo> record = BuildGestureRecord(GestureMacroFunid, 0, &picked);
    ASSERT_TRUE(record);
    KeyInfo expected = picked;
    expected.normal.funid = 0x05000000;
    EXPECT_EQ(recordBytes(*record), recordBytes(expected));
}

TEST(GestureRecord, EveryMenuEntryHasItsInput)
{
    using In = GestureInput;
    // GestureInputFor matches only whole funids. 0x03000021 carries the menu's first low code
    // under another type and is still NotInMenu, and type 5 with any code added no longer counts
    // as the macro entry.
    const struct {
        uint32_t funid;
        GestureInput input;
        const char *what;
    } cases[] = {
        // Every funid of the menu (0x080000B4 and 0x080000B7 are there twice).
        {0x04000021, In::None, "media select"},
        {0x04000022, In::None, "play/pause"},
        {0x04000025, In::None, "next track"},
        {0x04000024, In::None, "previous track"},
        {0x04000023, In::None, "stop"},
        {0x04000028, In::None, "mute"},
        {0x04000026, In::None, "volume up"},
        {0x04000027, In::None, "volume down"},
        {0x03000032, In::None, "file manager"},
        {0x03000034, In::None, "web browser"},
        {0x02000000, In::Combination, "key combination"},
        {0x05000000, In::Macro, "macro"},
        {0x080000B0, In::None, "special B0"},
        {0x080000B1, In::None, "special B1"},
        {0x080000B4, In::None, "special B4 (top level and sub-menu)"},
        {0x080000B7, In::None, "special B7 (top level and sub-menu)"},
        {0x080000A2, In::None, "key off"},
        {0x080000B2, In::None, "sub-menu B2"},
        {0x080000B3, In::None, "sub-menu B3"},
        {0x080000B5, In::None, "sub-menu B5"},
        {0x080000B6, In::None, "sub-menu B6"},
        // Codes no entry carries: the type alone does not make a menu choice.
        {0x0800A2, In::NotInMenu, "a code without its type"},
        {0x000000A2, In::NotInMenu, "the low byte alone"},
        {0, In::NotInMenu, "nothing"},
        {0x020000A1, In::NotInMenu, "the funid a combination record gets"},
        {0x020000A0, In::NotInMenu, "the loaders' key funid"},
        {0x05000001, In::NotInMenu, "type 5 with a code"},
        {0x04000030, In::NotInMenu, "another media code"},
        {0x03000033, In::NotInMenu, "an application code between two entries"},
        {0x03000021, In::NotInMenu, "the menu's first code under type 3"},
        {0x080000AF, In::NotInMenu, "just below the special entries"},
        {0x080000B8, In::NotInMenu, "just above the special entries"},
        {0x01000011, In::NotInMenu, "a mouse function"},
        {0x09000000, In::NotInMenu, "a raw code"},
        {0xFFFFFFFF, In::NotInMenu, "all bits"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GestureInputFor(c.funid), c.input) << c.what << " 0x" << std::hex << c.funid;
        // IsGestureMenuFunid must agree with GestureInputFor: a funid is in the menu exactly when
        // its input is not NotInMenu.
        EXPECT_EQ(IsGestureMenuFunid(c.funid), c.input != In::NotInMenu) << c.what << " 0x" << std::hex << c.funid;
    }
}

class GestureSlotTest : public SettingsFixture {};

TEST_F(GestureSlotTest, TheSlotKeepsItsMatrixIndexAndTakesEverythingElse)
{
    ProfileRecord profile = NewProfileRecord(QStringLiteral("P"));
    // Slots are filled one after another in the same profile. Before is taken afresh each pass, so
    // each check sees the effect of one slot only.
    for (int slot = 0; slot < GestureCount; ++slot) {
        const ProfileRecord before = profile;
        const KeyInfo record = patternedRecord(uint8_t(0x40 + slot));
        ASSERT_TRUE(SetGestureRecord(profile, slot, record));
        KeyInfo expected = record;
        expected.normal.matrixIndex = 100 + slot;  // the default's position stays
        EXPECT_EQ(recordBytes(profile.gestures[slot]), recordBytes(expected)) << "slot " << slot;
        // Nothing outside the slot changed.
        ProfileRecord rest = profile;
        rest.gestures[slot] = before.gestures[slot];
        EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0) << "slot " << slot;
    }
}

TEST_F(GestureSlotTest, ASlotOutsideTheSevenIsRefused)
{
    ProfileRecord profile = NewProfileRecord(QStringLiteral("P"));
    const ProfileRecord before = profile;
    // Only slots 0 to 6 exist. The values just below, just above and far above must all be
    // refused.
    for (int slot : {-1, 7, 1000})
        EXPECT_FALSE(SetGestureRecord(profile, slot, patternedRecord(1))) << slot;
    // A refused slot leaves the profile identical byte for byte.
    EXPECT_EQ(std::memcmp(&profile, &before, sizeof profile), 0);
}

TEST_F(GestureSlotTest, DisplayLabelFallsBackToTheNoFunctionText)
{
    // The texts give tc_msg21 "None", used as the fallback, tc_mute "Mute", and tc_msg25 "Macro",
    // the prefix of a macro label.
    LoadTextTableFromBytes("<texts><tc_msg21><config>None</config></tc_msg21>"
                           "<tc_mute><config>Mute</config></tc_mute>"
                           "<tc_msg25><config>Macro</config></tc_msg25></texts>");
    // Only macro id 7 has a name; any other id resolves to nothing.
    const auto names = [](uint32_t id) -> std::optional<QString> {
        return id == 7 ? std::optional<QString>(QStringLiteral("Jump")) : std::nullopt;
    };
    // A macro whose id has no name, an all-zero function, and an unknown funid all fall back to
    // "None". A combination record shows its keys, for example "Ctrl + A".
    const struct {
        KeyFunc func;
        const char *expected;
    } cases[] = {
        {KeyFunc{0x04000028, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Mute"},
        {KeyFunc{0x020000A1, 0, 0, 0, 0, 0, 0, 0x01, 0x41, 0, 0, 0}, "Ctrl + A"},
        {KeyFunc{0x05000000, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0}, "Macro - Jump"},
        {KeyFunc{0x05000000, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0}, "None"},  // the macro is gone
        {KeyFunc{}, "None"},
        {KeyFunc{0x09000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1234}, "None"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GestureDisplayLabel(c.func, names), QString::fromUtf8(c.expected)) << c.expected;
}

// A macro gesture needs a keyboard buffer of its own unless its macro already has one: with 32
// distinct macros on the keys a 33rd is refused and the slot keeps its function.
TEST_F(GestureSlotTest, AMacroGestureCountsAgainstTheKeyboardsBuffers)
{
    // 33 macros with ids 0x2000 to 0x2020, one more than the keys can hold.
    MacroList macros;
    for (uint32_t n = 0; n < 33; ++n) {
        StMacro macro = NewMacroRecord(QStringLiteral("m%1").arg(n));
        macro.MacroId = 0x2000 + n;
        ASSERT_TRUE(macros.add(macro));
    }
    ProfileRecord profile = NewProfileRecord(QStringLiteral("P"));
    // Keys 0 to 31 each hold a distinct macro, which takes up all 32 buffers before any gesture is
    // assigned.
    for (int k = 0; k < 32; ++k) {
        profile.keys[k].normal.funid = GestureMacroFunid;
        profile.keys[k].normal.macroId = 0x2000 + uint32_t(k);
    }
    const auto macroGesture = [](uint32_t id) {
        KeyInfo picked{};
        picked.normal.macroId = id;
        return *BuildGestureRecord(GestureMacroFunid, 0, &picked);
    };
    const ProfileRecord before = profile;
    // Macro 0x2020 is on no key, so it would need a 33rd buffer and is refused. The profile is
    // left unchanged.
    EXPECT_EQ(AssignGesture(profile, 4, macroGesture(0x2000 + 32), macros), GestureAssignment::MacroLimit);
    EXPECT_EQ(std::memcmp(&profile, &before, sizeof profile), 0);

    // Macro 0x2007 is already on key 7, so it needs no buffer of its own. The slot keeps matrix
    // index 104, that is 100 plus slot 4.
    EXPECT_EQ(AssignGesture(profile, 4, macroGesture(0x2000 + 7), macros), GestureAssignment::Assigned);
    EXPECT_EQ(profile.gestures[4].normal.macroId, 0x2000u + 7);
    EXPECT_EQ(profile.gestures[4].normal.matrixIndex, 104);
    // Replacing the macro gesture with a media record needs no buffer. Slot 7 and slot -1 are
    // reported as NoSlot rather than as a buffer limit.
    const KeyInfo media = *BuildGestureRecord(0x04000028);
    EXPECT_EQ(AssignGesture(profile, 4, media, macros), GestureAssignment::Assigned);
    EXPECT_EQ(AssignGesture(profile, 7, media, macros), GestureAssignment::NoSlot);
    EXPECT_EQ(AssignGesture(profile, -1, media, macros), GestureAssignment::NoSlot);
}
