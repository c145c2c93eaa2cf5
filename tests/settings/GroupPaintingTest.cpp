// Painting a whole game group at once: fill and clear over the layout keys, the question whether
// a group has painted keys, and copying one group onto another, all kept inside the tables.
#include "SettingsFixture.h"

#include "settings/LightingModel.h"

#include <cstring>

namespace {

class GroupPaintingTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        profile = NewProfileRecord(QStringLiteral("P"));
        std::memset(profile.groupKeyColours, 0, sizeof profile.groupKeyColours);
    }
    bool sameBytes(const ProfileRecord &other) const { return std::memcmp(&profile, &other, sizeof other) == 0; }

    ProfileRecord profile{};
};

}  // namespace

// Fill reaches the layout keys at their matrix indexes only: not the keys beyond the layout,
// nor a key whose matrix index lies outside the key table, nor another group.
TEST_F(GroupPaintingTest, FillAndClearTouchTheLayoutKeysOfOneGroup)
{
    g_defKEY[0].normal.matrixIndex = 9;
    g_defKEY[1].normal.matrixIndex = 132;
    g_defKEY[2].normal.matrixIndex = -1;
    profile.groupKeyColours[1][40] = 0x0000FF;  // beyond the four layout keys
    FillGroupKeys(profile, 2, 0x00FF00, 4);
    for (int m = 0; m < MaxKeys; ++m)
        EXPECT_EQ(profile.groupKeyColours[2][m], m == 9 || m == 3 ? 0x00FF00u : 0u) << m;

    profile.groupKeyColours[2][40] = 0x0000FF;
    FillGroupKeys(profile, 2, 0, 4);
    EXPECT_EQ(profile.groupKeyColours[2][9], 0u);
    EXPECT_EQ(profile.groupKeyColours[2][3], 0u);
    EXPECT_EQ(profile.groupKeyColours[2][40], 0x0000FFu);
    EXPECT_EQ(profile.groupKeyColours[1][40], 0x0000FFu);

    const ProfileRecord before = profile;
    for (int bad : {-1, 5, 1000})
        FillGroupKeys(profile, bad, 0x00FF00, MaxKeys);
    FillGroupKeys(profile, 0, 0x00FF00, -3);
    EXPECT_TRUE(sameBytes(before));
}

TEST_F(GroupPaintingTest, APaintedGroupHasAnyColourInItsTable)
{
    EXPECT_FALSE(GroupHasPaintedKeys(profile, 3));
    profile.groupKeyColours[3][MaxKeys - 1] = 1;
    EXPECT_TRUE(GroupHasPaintedKeys(profile, 3));
    EXPECT_FALSE(GroupHasPaintedKeys(profile, 2));
    profile.groupKeyColours[4][0] = 0x10;
    EXPECT_TRUE(GroupHasPaintedKeys(profile, 4));
    for (int bad : {-1, 5, 99})
        EXPECT_FALSE(GroupHasPaintedKeys(profile, bad)) << bad;
}

// A copy replaces the whole target table (cleared keys too) and its paint colour, marks the
// target used and leaves the source and the other groups alone.
TEST_F(GroupPaintingTest, ACopyReplacesTheTargetGroupOnly)
{
    profile.groupKeyColours[0][5] = 0x112233;
    profile.groupPaintColours[0] = 0x445566;
    profile.groupKeyColours[3][6] = 0x0000FF;
    profile.groupKeyColours[4][5] = 0x00FF00;
    profile.groupFlags[3] = 0;
    const ProfileRecord before = profile;
    ASSERT_TRUE(CopyGameGroup(profile, 0, 3));
    EXPECT_EQ(std::memcmp(profile.groupKeyColours[3], before.groupKeyColours[0], sizeof before.groupKeyColours[0]), 0);
    EXPECT_EQ(profile.groupPaintColours[3], 0x445566u);
    EXPECT_EQ(profile.groupFlags[3], 1);
    for (int g : {0, 1, 2, 4}) {
        EXPECT_EQ(std::memcmp(profile.groupKeyColours[g], before.groupKeyColours[g], sizeof before.groupKeyColours[g]), 0) << g;
        EXPECT_EQ(profile.groupPaintColours[g], before.groupPaintColours[g]) << g;
    }

    const ProfileRecord copied = profile;
    for (auto [from, to] : {std::pair{1, 1}, {-1, 2}, {2, 5}, {5, 0}, {0, -1}})
        EXPECT_FALSE(CopyGameGroup(profile, from, to)) << from << " -> " << to;
    EXPECT_TRUE(sameBytes(copied));
}
