/*
 * Checks the ProfileRecord helpers against the fixture's defaults. NewProfileRecord and the two
 * resets build records from g_defKEY, GestureDefaults and g_AppOptions.LEDParam, IsKeyChanged and
 * KeyOf read single keys, and CheckProfileRecord with RepairProfileRecord keep every table index
 * in range. Most tests compare whole records byte by byte through bytesOf, so any field a function
 * forgets to set or clear shows up. Records come either from NewProfileRecord or from patterned,
 * which fills every byte and then puts the indexing fields back in range.
 */
#include "SettingsFixture.h"

namespace {
class ProfileRecordTest : public SettingsFixture {};

// Every mode below CustomLightingMode except mode 2, which LEDParam overrides, must hold the same
// built-in values. The mode number is streamed into each failure so the broken mode can be found.
void ExpectDefaultModes(const ProfileRecord &r)
{
    for (int mode = 0; mode < CustomLightingMode; ++mode) {
        if (mode == 2)
            continue;
        const ModeRecord &m = r.modes[mode];
        EXPECT_EQ(m.step, 3u) << mode;
        EXPECT_EQ(m.percent, mode == 8 ? 5u : 3u) << mode;
        EXPECT_EQ(m.direction, 0u) << mode;
        EXPECT_EQ(m.colourIndex, 3u) << mode;
        EXPECT_EQ(m.colours[0], 0x00FFFF00u) << mode;
        for (int c = 1; c < ModeColourCount; ++c)
            EXPECT_EQ(m.colours[c], 0u) << mode;
        EXPECT_EQ(m.colourful, 1u) << mode;
        EXPECT_EQ(m.unused, 0u) << mode;
    }
}
}  // namespace

TEST_F(ProfileRecordTest, NewRecordHoldsTheDefaults)
{
    const ProfileRecord r = NewProfileRecord(QStringLiteral("A name of more than nineteen"));
    EXPECT_EQ(r.magic, ProfileMagic);
    EXPECT_NE(r.profileId, 0u);
    // The id differs from run to run but must be non-zero, since the store skips records with id
    // 0. It must also fit in 24 bits.
    EXPECT_LT(r.profileId, 0x1000000u);
    EXPECT_EQ(ProgramNameText(r), QString());
    // The 28-character name is cut to its first 19 characters, and byte 19 holds the terminating
    // zero.
    EXPECT_EQ(ProfileNameText(r), QStringLiteral("A name of more than"));
    EXPECT_EQ(r.profileName[19], 0);
    EXPECT_EQ(r.layerIndex, 0);
    // Keys and gestures are byte copies of the tables the fixture filled in SetUp.
    EXPECT_EQ(std::memcmp(r.keys, g_defKEY, sizeof r.keys), 0);
    EXPECT_EQ(std::memcmp(r.gestures, GestureDefaults, sizeof r.gestures), 0);

    // LEDParam 2, 4, 0, 4: mode 2 with step 4, percentage 0, colourful 4.
    EXPECT_EQ(r.lightingMode, 2);
    EXPECT_EQ(r.modes[2].step, 4u);
    EXPECT_EQ(r.modes[2].percent, 0u);
    EXPECT_EQ(r.modes[2].colourful, 4u);
    ExpectDefaultModes(r);
    // The custom mode record is all zero, unlike the built-in modes checked above.
    const ModeRecord zeroMode{};
    EXPECT_EQ(std::memcmp(&r.modes[CustomLightingMode], &zeroMode, sizeof zeroMode), 0);
    EXPECT_EQ(r.effectsOff, 1);
    EXPECT_EQ(r.nCurGameGroup, 0);
    for (int g = 0; g < GameGroupCount; ++g) {
        EXPECT_EQ(r.groupFlags[g], 1);
        EXPECT_EQ(r.groupPaintColours[g], 0x00FFFFFFu);
        EXPECT_EQ(r.groupFillColours[g], 0u);
        for (int k = 0; k < MaxKeys; ++k)
            EXPECT_EQ(r.groupKeyColours[g][k], 0u);
    }
}

TEST_F(ProfileRecordTest, ResetKeepsMagicIdAndNameAndClearsTheRest)
{
    // patterned fills every byte, so any field the reset leaves untouched would differ from the
    // fresh record.
    ProfileRecord r = patterned(0x4242);
    r.magic = 0x11111111;
    SetProfileName(r, QStringLiteral("Mine"));
    const QByteArray before = bytesOf(r);
    ResetProfileToDefaults(r);

    // Both records carry the name Mine, so only the first 8 bytes, copied from before the reset,
    // may differ from a new record.
    const ProfileRecord fresh = NewProfileRecord(QStringLiteral("Mine"));
    QByteArray expected = bytesOf(fresh);
    expected.replace(0, 8, before.left(8));  // magic and id
    EXPECT_EQ(bytesOf(r), expected);
}

TEST_F(ProfileRecordTest, LightingResetStaysInsideTheModeRecordsForAnyLedParam)
{
    // Bytes set to 0x5A right after the record catch any write past its end; 16384 bytes are more
    // than a whole record.
    struct Guarded {
        ProfileRecord record;
        uint8_t after[16384];
    };
    auto guarded = std::make_unique<Guarded>();
    std::memset(guarded->after, 0x5A, sizeof guarded->after);
    // 17 is the highest mode accepted. 18, 200 and 255 must fall back to mode 0 with its default
    // step of 3 rather than index modes past its end.
    for (int mode : {17, 18, 200, 255}) {
        g_AppOptions.LEDParam = {uint8_t(mode), 9, 8, 7, 0, 0};
        ResetLightingToDefaults(guarded->record);
        if (mode <= 17) {
            EXPECT_EQ(guarded->record.lightingMode, mode);
            EXPECT_EQ(guarded->record.modes[mode].step, 9u);
            EXPECT_EQ(guarded->record.modes[mode].percent, 8u);
            EXPECT_EQ(guarded->record.modes[mode].colourful, 7u);
        } else {
            EXPECT_EQ(guarded->record.lightingMode, 0) << mode;
            EXPECT_EQ(guarded->record.modes[0].step, 3u) << mode;
        }
        EXPECT_EQ(guarded->after[0], 0x5A);
        EXPECT_EQ(std::count(guarded->after, guarded->after + sizeof guarded->after, 0x5A), qsizetype(sizeof guarded->after));
    }
}

TEST_F(ProfileRecordTest, ChangedKeysDifferInFunctionModifiersKeyCodesOrFnSlotInEitherLayer)
{
    ProfileRecord r = NewProfileRecord(QStringLiteral("p"));
    r.keys[1].normal.funid = 0x05000000;
    r.keys[2].normal.modifiers = 0x01;
    r.keys[3].normal.keyCode = 0x01;
    r.keys[4].normal.keyCode2 = 0x42;
    r.keys[5].normal.macroId = 99;       // not compared
    r.keys[6].fn.funid = 0x02000000;     // the Fn layer counts as well
    r.keys[7].normal.modifierKey = 0x10; // not compared
    r.keys[8].fnSlot = 50;
    r.keys[9].fn.keyCode = 0x41;
    r.keys[10].fn.param = 7;             // not compared
    // Keys 1 to 10 each get one changed field. Changes to funid, modifiers, keyCode, keyCode2 or
    // fnSlot count in either layer, while macroId, modifierKey and param do not. Key 0 is
    // untouched, and indexes -1 and MaxKeys give false rather than reading outside keys.
    const bool expected[] = {false, true, true, true, true, false, true, false, true, true, false};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(IsKeyChanged(r, k), expected[k]) << k;
    EXPECT_FALSE(IsKeyChanged(r, -1));
    EXPECT_FALSE(IsKeyChanged(r, MaxKeys));
}

TEST_F(ProfileRecordTest, KeyOfOnlyAddressesKeysOfLayerZero)
{
    ProfileRecord r = NewProfileRecord(QStringLiteral("p"));
    ASSERT_NE(KeyOf(r, 131), nullptr);
    // The expected offset puts keys 612 bytes into the record at 76 bytes each, so key 131 starts
    // at byte 10568. Index 132 and index -1 get null, as does any key once layerIndex is not 0.
    EXPECT_EQ(reinterpret_cast<const char *>(KeyOf(r, 131)) - reinterpret_cast<const char *>(&r), 612 + 131 * 76);
    EXPECT_EQ(KeyOf(r, 132), nullptr);
    EXPECT_EQ(KeyOf(r, -1), nullptr);
    r.layerIndex = 1;
    EXPECT_EQ(KeyOf(r, 0), nullptr);
}

TEST_F(ProfileRecordTest, CheckNamesTheFieldThatWouldLeaveATableAndRepairFixesIt)
{
    // Each case breaks one field of a valid record. CheckProfileRecord must name that field, and
    // RepairProfileRecord must make the record pass again.
    const struct {
        void (*spoil)(ProfileRecord &);
        ProfileCheck expected;
    } cases[] = {
        {[](ProfileRecord &r) { r.layerIndex = 1; }, ProfileCheck::LayerIndex},
        {[](ProfileRecord &r) { r.layerIndex = -5; }, ProfileCheck::LayerIndex},
        {[](ProfileRecord &r) { r.lightingMode = 18; }, ProfileCheck::LightingMode},
        {[](ProfileRecord &r) { r.lightingMode = -1; }, ProfileCheck::LightingMode},
        {[](ProfileRecord &r) { r.nCurGameGroup = 5; }, ProfileCheck::GameGroup},
        {[](ProfileRecord &r) { r.keys[40].fnSlot = 64; }, ProfileCheck::FnSlot},
        {[](ProfileRecord &r) { r.keys[0].fnSlot = -2; }, ProfileCheck::FnSlot},
        // Matrix indexes outside the table mean "not placed": the check leaves them alone.
        {[](ProfileRecord &r) { r.keys[131].normal.matrixIndex = 132; }, ProfileCheck::Ok},
        {[](ProfileRecord &r) { r.keys[3].normal.matrixIndex = -1; }, ProfileCheck::Ok},
        {[](ProfileRecord &r) { r.gestures[6].normal.matrixIndex = 1000; }, ProfileCheck::Ok},
    };
    // patterned(77) must already pass, so each failure below comes only from its spoil.
    const ProfileRecord good = patterned(77);
    ASSERT_EQ(CheckProfileRecord(good), ProfileCheck::Ok);
    for (const auto &c : cases) {
        ProfileRecord r = good;
        c.spoil(r);
        EXPECT_EQ(CheckProfileRecord(r), c.expected) << ProfileCheckText(c.expected);
        RepairProfileRecord(r);
        EXPECT_EQ(CheckProfileRecord(r), ProfileCheck::Ok) << ProfileCheckText(c.expected);
    }

    // Repair resets the bad fnSlot to -1 and keeps every matrix index as it was, whether in range
    // or not.
    ProfileRecord r = good;
    r.keys[40].fnSlot = 64;
    r.keys[41].normal.matrixIndex = 500;
    RepairProfileRecord(r);
    EXPECT_EQ(r.keys[40].fnSlot, -1);
    EXPECT_EQ(r.keys[41].normal.matrixIndex, 500);
    EXPECT_EQ(r.keys[42].normal.matrixIndex, good.keys[42].normal.matrixIndex);
}
