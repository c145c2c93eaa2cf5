// The LED planes of the custom lighting mode.
#include "ApplyFixture.h"

#include "apply/LedTable.h"

namespace {

class LedTableTest : public ApplyFixture {
protected:
    // Key k at LED position led, coloured colour in game group group.
    void light(ProfileRecord &record, int key, int led, uint32_t colour, int group = 0)
    {
        // The LED position goes into LedKeyTable, but the colour slot is picked by g_defKEY's
        // matrix index for the key, so the two tables are set separately and a test can change
        // either one afterwards.
        LedKeyTable[key].normal.matrixIndex = led;
        record.groupKeyColours[group][g_defKEY[key].normal.matrixIndex] = colour;
    }
    static int litBytes(const LedBuffer &buffer)
    {
        // Counts non-zero bytes, so a colour component of 0x00 adds nothing to the count.
        return int(std::count_if(buffer.begin(), buffer.end(), [](uint8_t b) { return b != 0; }));
    }
};

TEST_F(LedTableTest, ColourWordGoesBlueGreenRedIntoThePlanes)
{
    ProfileRecord record = profile();
    record.nCurGameGroup = 2;
    // The colour word 0x000080FF is split into three planes 132 bytes apart: the high byte 0x00
    // goes to position 10, 0x80 to 10 + 132 = 142 and 0xFF to 10 + 264 = 274. Position 10 stays
    // zero, which is why five bytes count as lit and not six.
    light(record, 4, 10, 0x000080FF, 2);
    light(record, 5, 131, 0x00010203, 2);
    light(record, 6, 12, 0x00FFFFFF, 1);  // another group: not shown
    LedKeyCount = 7;                      // keys 10, 12 and 131 would darken these positions again
    const LedBuffer led = BuildLedTable(record);
    EXPECT_EQ(led[10], 0x00);
    EXPECT_EQ(led[142], 0x80);
    EXPECT_EQ(led[274], 0xFF);
    EXPECT_EQ(led[131], 0x01);
    EXPECT_EQ(led[263], 0x02);
    EXPECT_EQ(led[395], 0x03);
    EXPECT_EQ(litBytes(led), 5);
}

TEST_F(LedTableTest, OnlyKeysWithAFunctionAndARecordInLedIniAreLit)
{
    ProfileRecord record = profile();
    for (int key = 0; key < 6; ++key)
        light(record, key, 20 + key, 0x00111111);
    g_defKEY[1].normal.funid = 0;
    // Only the first three keys count; key 1 has no function, so keys 0 and 2 light three bytes
    // each, giving six.
    LedKeyCount = 3;
    const LedBuffer led = BuildLedTable(record);
    EXPECT_EQ(led[20], 0x11);
    EXPECT_EQ(led[21], 0x00);
    EXPECT_EQ(led[22], 0x11);
    EXPECT_EQ(litBytes(led), 6);
}

TEST_F(LedTableTest, LaterKeyAtTheSameLedPositionWins)
{
    ProfileRecord record = profile();
    light(record, 0, 30, 0x00AAAAAA);
    light(record, 1, 30, 0x00000055);
    LedKeyCount = 2;
    const LedBuffer led = BuildLedTable(record);
    // Both keys sit at position 30 and the second one's planes replace the first's, yet the log
    // still holds a line for the first key's colour.
    EXPECT_EQ(led[30], 0x00);
    EXPECT_EQ(led[294], 0x55);
    EXPECT_TRUE(log().contains("Led[0][0~2][030] = RGB(170, 170, 170), dwMatrixInx=0"));
}

TEST_F(LedTableTest, OutOfRangeValuesNeverIndexOutsideTheTables)
{
    ProfileRecord record = profile();
    for (int key = 0; key < MaxKeys; ++key)
        for (int group = 0; group < GameGroupCount; ++group)
            record.groupKeyColours[group][key] = 0x00FFFFFF;
    // Position 132 is one past the highest position used above (131), and -1 is below zero.
    // Together with g_defKEY's 500, three keys are skipped and every other key lights its three
    // planes.
    LedKeyTable[3].normal.matrixIndex = 132;
    LedKeyTable[4].normal.matrixIndex = -1;
    g_defKEY[5].normal.matrixIndex = 500;
    EXPECT_EQ(litBytes(BuildLedTable(record)), 3 * (MaxKeys - 3));
    EXPECT_TRUE(log().contains("ERROR: GET Key(Func="));
    EXPECT_TRUE(log().contains("MatrixInx=500)"));

    // Game groups outside the table give an all-dark buffer.
    for (uint16_t group : {5, 0xFFFF}) {
        record.nCurGameGroup = group;
        EXPECT_EQ(litBytes(BuildLedTable(record)), 0) << group;
    }
    // A key count far beyond MaxKeys lights no more than the keys there are.
    LedKeyCount = 4000;
    record.nCurGameGroup = 0;
    EXPECT_EQ(litBytes(BuildLedTable(record)), 3 * (MaxKeys - 3));
}

}  // namespace
