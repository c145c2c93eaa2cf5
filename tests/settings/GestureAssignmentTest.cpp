// Gesture slots: the menu, the record a choice makes, the copy that keeps the slot's matrix
// position, and the text shown for a stored gesture.
#include "SettingsFixture.h"

#include "settings/GestureAssignment.h"

#include <cstring>

namespace {
QByteArray recordBytes(const KeyInfo &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

KeyInfo patternedRecord(uint8_t seed)
{
    KeyInfo record;
    auto *bytes = reinterpret_cast<uint8_t *>(&record);
    for (size_t n = 0; n < sizeof record; ++n)
        bytes[n] = uint8_t(seed + n);
    return record;
}
}  // namespace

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
        ASSERT_EQ(record.has_value(), c.expected.has_value()) << c.what;
        if (!record)
            continue;
        KeyInfo expected{};
        expected.normal = *c.expected;
        EXPECT_EQ(recordBytes(*record), recordBytes(expected)) << c.what;
    }
}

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
    for (const GestureMenuEntry &entry : GestureMenu) {
        const GestureInput expected = entry.funid == 0x02000000 ? GestureInput::Combination
            : entry.funid == 0x05000000                          ? GestureInput::Macro
                                                                 : GestureInput::None;
        EXPECT_EQ(GestureInputFor(entry.funid), expected) << std::hex << entry.funid;
        EXPECT_TRUE(IsGestureMenuFunid(entry.funid));
    }
    EXPECT_EQ(GestureInputFor(0x0800A2), GestureInput::NotInMenu);  // a code without its type
}

class GestureSlotTest : public SettingsFixture {};

TEST_F(GestureSlotTest, TheSlotKeepsItsMatrixIndexAndTakesEverythingElse)
{
    ProfileRecord profile = NewProfileRecord(QStringLiteral("P"));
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
    for (int slot : {-1, 7, 1000})
        EXPECT_FALSE(SetGestureRecord(profile, slot, patternedRecord(1))) << slot;
    EXPECT_EQ(std::memcmp(&profile, &before, sizeof profile), 0);
}

TEST_F(GestureSlotTest, DisplayLabelFallsBackToTheNoFunctionText)
{
    LoadTextTableFromBytes("<texts><tc_msg21><config>None</config></tc_msg21>"
                           "<tc_mute><config>Mute</config></tc_mute>"
                           "<tc_msg25><config>Macro</config></tc_msg25></texts>");
    const auto names = [](uint32_t id) -> std::optional<QString> {
        return id == 7 ? std::optional<QString>(QStringLiteral("Jump")) : std::nullopt;
    };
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
