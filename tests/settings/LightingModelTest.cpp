// The lighting model without a window: the mode list, the controls of a mode, the value labels,
// the game group colours, painting and the write back of the panel's state.
#include "SettingsFixture.h"

#include "settings/LightingModel.h"

#include <climits>

namespace {

// Fills word w of mode m's record with m*100+w, so every stored word has a known value. For
// example, word 1 of mode 3 holds 301 and word 2 of mode 6 holds 602, so any word a write back
// touches shows up as a changed number.
class LightingModelTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        profile = NewProfileRecord(QStringLiteral("P"));
        // Each mode record is treated as 13 32-bit words.
        for (int m = 0; m < LightingModeCount; ++m)
            for (int w = 0; w < 13; ++w)
                reinterpret_cast<uint32_t *>(&profile.modes[m])[w] = uint32_t(m * 100 + w);
    }
    // The state of a panel that shows the profile unchanged in the lighting view.
    LightingPanelState shown() const
    {
        LightingPanelState state;
        state.mode = profile.lightingMode;
        // When ModeOf gives no record for the stored mode, step and percent keep the state's
        // defaults.
        if (const ModeRecord *mode = ModeOf(profile, profile.lightingMode)) {
            state.step = mode->step;
            state.percent = mode->percent;
        }
        state.lightingView = true;
        state.group = profile.nCurGameGroup;
        return state;
    }
    // Compares the whole record byte for byte, so any write at all, anywhere in it, makes the
    // check fail.
    bool sameBytes(const ProfileRecord &other) const { return std::memcmp(&profile, &other, sizeof other) == 0; }

    ProfileRecord profile{};
};

}  // namespace

TEST_F(LightingModelTest, ModeListOffersTheUnmaskedModesWithTheirIndexesAndCutTexts)
{
    // Mode 5's text is 25 characters long and is expected cut to its first 19: "A name of
    // twenty-fi".
    LoadTextTableFromBytes("<texts><tc_led_mode1><config>Static</config></tc_led_mode1>"
                           "<tc_led_mode5><config>A name of twenty-five chr</config></tc_led_mode5>"
                           "<tc_led_mode18><config>Custom</config></tc_led_mode18>"
                           "<tc_page6><config>Group</config></tc_page6></texts>");
    const std::vector<LedModeEntry> all = LedModeEntries(0);
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all[0], (LedModeEntry{0, QStringLiteral("Static")}));
    EXPECT_EQ(all[4].text, QStringLiteral("A name of twenty-fi"));
    EXPECT_EQ(all[17], (LedModeEntry{17, QStringLiteral("Custom")}));

    // Mask bits are mode indexes: bits 3 and 17 drop modes 3 and 17, leaving 16 entries that still
    // carry their original mode numbers.
    const std::vector<LedModeEntry> masked = LedModeEntries((1 << 3) | (1 << 17));
    std::vector<int> modes;
    for (const LedModeEntry &entry : masked)
        modes.push_back(entry.mode);
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_TRUE(LedModeEntries(-1).empty());  // every bit set
    EXPECT_EQ(LedModeText(17), QStringLiteral("Custom"));  // also for a masked mode
    EXPECT_TRUE(LedModeText(18).isEmpty());
    EXPECT_TRUE(LedModeText(-1).isEmpty());

    // The "Group" text yields five entries numbered from 1.
    EXPECT_EQ(GameGroupEntries(), (QStringList{"Group 1", "Group 2", "Group 3", "Group 4", "Group 5"}));
}

TEST_F(LightingModelTest, ControlsOfAModeComeFromItsLedOptRecord)
{
    // Only fields 1 and 2 of a LedOpt record decide the first two controls, each set when its
    // field is non-zero. Mode 4's 9s in the other fields change nothing, and mode 16's 7s count
    // like 1s.
    g_AppOptions.LedOpt[4] = {9, 0, 1, 9, 9, 9};  // mode 4: P2 0, P3 1
    g_AppOptions.LedOpt[5] = {0, 1, 0, 0, 0, 0};
    g_AppOptions.LedOpt[16] = {0, 7, 7, 0, 0, 0};
    const struct {
        int mode;
        ModeControls controls;
    } cases[] = {
        {4, {false, true, false}}, {5, {true, false, false}}, {16, {true, true, false}},
        {17, {false, false, true}}, {18, {}}, {-1, {}}, {INT_MAX, {}},
    };
    // Mode 17 is expected to show only the third control. Modes 18, -1 and INT_MAX show none.
    for (const auto &c : cases)
        EXPECT_EQ(ControlsOfMode(c.mode, g_AppOptions), c.controls) << c.mode;
}

TEST_F(LightingModelTest, ValueLabelsReadStepsAndQuarterPercentages)
{
    const struct {
        int position;
        const char *step, *percent;
    } cases[] = {
        {1, "1", "0 %"},   {2, "2", "25 %"},  {3, "3", "50 %"}, {4, "4", "75 %"},
        {5, "5", "100 %"}, {0, "0", "-25 %"}, {INT_MIN, "-2147483648", "-53687091225 %"},
    };
    // The step label is the position itself, and the percent label is (position - 1) * 25. For
    // example, 5 gives 100 and 0 gives -25. INT_MIN gives -2147483649 * 25 = -53687091225, which
    // only fits if it is computed wider than int.
    for (const auto &c : cases) {
        EXPECT_EQ(StepValueText(c.position), QLatin1String(c.step));
        EXPECT_EQ(PercentValueText(c.position), QLatin1String(c.percent));
    }
}

TEST_F(LightingModelTest, GroupColoursFollowTheMatrixIndexAndStayInTheTable)
{
    // A layout key's matrixIndex picks the column it reads in groupKeyColours, so key 0 reads
    // column 7 and gets 0x123456.
    g_defKEY[0].normal.matrixIndex = 7;
    g_defKEY[1].normal.matrixIndex = 132;  // outside the key table: never read or written
    // Index -1 is expected to read as 0, like the out-of-table 132.
    g_defKEY[2].normal.matrixIndex = -1;
    profile.groupKeyColours[3][7] = 0x123456;
    profile.groupKeyColours[3][3] = 0x0000FF;
    // The last argument limits the lookup to the first four layout keys. Key 3 keeps its layout
    // index and reads column 3's 0x0000FF.
    const KeyColors colors = GroupKeyColors(profile, 3, 4);
    EXPECT_EQ(colors[0], 0x123456u);
    EXPECT_EQ(colors[1], 0u);
    EXPECT_EQ(colors[2], 0u);
    EXPECT_EQ(colors[3], 0x0000FFu);
    // Groups -1, 5 and 99 are out of range and give all-zero colours.
    for (int bad : {-1, 5, 99})
        EXPECT_EQ(GroupKeyColors(profile, bad, 4), KeyColors{}) << bad;

    const ProfileRecord before = profile;
    KeyColors paint{};
    paint.fill(0xABCDEF);
    // Group 5 is out of range, so nothing in the record may change.
    StoreKeyColors(profile, 5, paint, MaxKeys);
    EXPECT_TRUE(sameBytes(before));
    // Writes go through the same matrixIndex mapping: key 0 goes to column 7 and key 3 to column
    // 3, while keys 1 and 2 have no usable column.
    StoreKeyColors(profile, 1, paint, 4);
    EXPECT_EQ(profile.groupKeyColours[1][7], 0xABCDEFu);
    EXPECT_EQ(profile.groupKeyColours[1][3], 0xABCDEFu);
    EXPECT_EQ(profile.groupKeyColours[1][4], 0u);  // key 4 lies beyond the four layout keys
}

TEST_F(LightingModelTest, PaintingTogglesBetweenNoColourAndThePaintColour)
{
    // Painting a key toggles it: a key with no colour takes the paint colour, and any coloured key
    // is cleared.
    EXPECT_EQ(PaintedColor(0, 0x00FF00), 0x00FF00u);
    EXPECT_EQ(PaintedColor(0x00FF00, 0x00FF00), 0u);
    EXPECT_EQ(PaintedColor(0x0000FF, 0x00FF00), 0u);  // any colour is cleared, not recoloured
}

TEST_F(LightingModelTest, WriteBackStoresModeSlidersViewAndGroupAndLeavesTheRestOfTheRecord)
{
    LightingPanelState state = shown();
    state.mode = 6;
    state.step = 2;
    state.percent = 5;
    state.lightingView = false;
    state.group = 3;
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.lightingMode, 6);
    EXPECT_EQ(profile.modes[6].step, 2u);
    EXPECT_EQ(profile.modes[6].percent, 5u);
    // Every word from 2 on keeps its 600+w fill.
    for (int w = 2; w < 13; ++w)
        EXPECT_EQ(reinterpret_cast<const uint32_t *>(&profile.modes[6])[w], uint32_t(600 + w)) << w;
    // Leaving the lighting view stores effectsOff as 1. Writing back from the lighting view stores
    // 0.
    EXPECT_EQ(profile.effectsOff, 1);
    EXPECT_EQ(profile.nCurGameGroup, 3);

    state.lightingView = true;
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.effectsOff, 0);
}

// A list that shows no mode (the stored mode is masked or not a mode at all) keeps the stored
// mode; absent sliders keep their words; nothing is indexed with a mode outside 0..17.
TEST_F(LightingModelTest, WriteBackKeepsWhatThePanelDoesNotShow)
{
    profile.lightingMode = 3;
    LightingPanelState state = shown();
    // Mode -1 means the list shows no mode, so the stored mode 3 is kept and the step goes into
    // mode 3's record. With no percent, word 1 keeps its fill of 301.
    state.mode = -1;
    state.step = 4;
    state.percent.reset();
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.lightingMode, 3);
    EXPECT_EQ(profile.modes[3].step, 4u);
    EXPECT_EQ(profile.modes[3].percent, 301u);

    // Stored modes outside 0..17 with no mode shown leave the record unchanged byte for byte, even
    // though step and percent are present.
    for (int bad : {18, -5, INT_MAX}) {
        profile.lightingMode = bad;
        const ProfileRecord before = profile;
        LightingPanelState none = shown();
        none.mode = -1;
        none.step = 1;
        none.percent = 1;
        WriteBackLighting(profile, none, 4);
        EXPECT_TRUE(sameBytes(before)) << bad;
    }
}

TEST_F(LightingModelTest, AGameGroupAboveFourIsLoggedAndStoredAsZero)
{
    LightingPanelState state = shown();
    // Group 7 is past the last group (4), so it is stored as 0 and logged.
    state.group = 7;
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.nCurGameGroup, 0);
    EXPECT_TRUE(log().contains("Get wrong nCurGameGroup value"));

    profile.nCurGameGroup = 2;
    state.group = -1;  // the list shows none: the stored group stays
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.nCurGameGroup, 2);

    // A stored group of 9 is reset to 0 even when the panel shows no group.
    profile.nCurGameGroup = 9;
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.nCurGameGroup, 0);
    profile.nCurGameGroup = 9;
    // GameGroupOf reads a bad stored group as 0, and PaintColorOf then reads group 0's colour. The
    // four log lines come from the writes with group 7 and stored 9, and from these two reads.
    EXPECT_EQ(GameGroupOf(profile), 0);
    profile.groupPaintColours[0] = 0x111111;
    EXPECT_EQ(PaintColorOf(profile), 0x111111u);
    EXPECT_EQ(log().count("Get wrong nCurGameGroup value"), 4);
}

// The function view shows no key colours: a write back from it must not store them.
TEST_F(LightingModelTest, CustomModeStoresThePictureColoursOnlyFromTheLightingView)
{
    profile.lightingMode = CustomLightingMode;
    profile.nCurGameGroup = 2;
    profile.groupKeyColours[2][1] = 0x0000FF;
    KeyColors picture{};
    picture[0] = 0x00FF00;
    LightingPanelState state = shown();
    state.lightingView = false;
    KeyColors cleared{};  // what the picture holds in the function view
    // The panel hands over the picture's colours by pointer.
    state.pictureColors = &cleared;
    // From the function view, the cleared picture must not overwrite group 2's 0x0000FF.
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.groupKeyColours[2][1], 0x0000FFu);

    state.lightingView = true;
    state.pictureColors = &picture;
    // From the lighting view in the custom mode, column 0 takes picture[0], and column 1 is
    // cleared because picture[1] is 0.
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.groupKeyColours[2][0], 0x00FF00u);
    EXPECT_EQ(profile.groupKeyColours[2][1], 0u);
    EXPECT_EQ(profile.groupKeyColours[1][0], 0u);  // only the current group

    state.mode = 4;  // another mode never touches the groups
    picture.fill(0x777777);
    WriteBackLighting(profile, state, 4);
    EXPECT_EQ(profile.groupKeyColours[2][0], 0x00FF00u);
}

TEST_F(LightingModelTest, ChoosingAModeMarksOnlyAValidGroup)
{
    // All flags start at zero, so only the marking shows.
    std::memset(profile.groupFlags, 0, sizeof profile.groupFlags);
    profile.nCurGameGroup = 4;
    MarkGameGroupUsed(profile);
    EXPECT_EQ(profile.groupFlags[4], 1);
    const ProfileRecord before = profile;
    profile.nCurGameGroup = 5;
    // Group 5 is out of range: neither the flags nor alignmentByte may change.
    MarkGameGroupUsed(profile);
    EXPECT_EQ(std::memcmp(profile.groupFlags, before.groupFlags, sizeof before.groupFlags), 0);
    EXPECT_EQ(profile.alignmentByte, before.alignmentByte);
}

TEST_F(LightingModelTest, ChosenModesAndGroupsAreStoredOnlyInRange)
{
    std::memset(profile.groupFlags, 0, sizeof profile.groupFlags);
    profile.nCurGameGroup = 1;
    // Choosing a mode also marks the current group, here group 1, as used.
    ChooseLightingMode(profile, CustomLightingMode);
    EXPECT_EQ(profile.lightingMode, CustomLightingMode);
    EXPECT_EQ(profile.groupFlags[1], 1);
    // -1 and LightingModeCount are refused, and the mode stays custom.
    for (int mode : {-1, LightingModeCount}) {
        ChooseLightingMode(profile, mode);
        EXPECT_EQ(profile.lightingMode, CustomLightingMode) << mode;
    }

    // An in-range group is stored and reported true. -1 and GameGroupCount are reported false and
    // leave group 4 in place.
    EXPECT_TRUE(ChooseGameGroup(profile, 4));
    EXPECT_EQ(profile.nCurGameGroup, 4);
    for (int group : {-1, GameGroupCount}) {
        EXPECT_FALSE(ChooseGameGroup(profile, group)) << group;
        EXPECT_EQ(profile.nCurGameGroup, 4);
    }
}
