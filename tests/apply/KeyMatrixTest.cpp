// The key table of a profile: keys, Fn slots, gestures and macro buffers.
#include "ApplyFixture.h"

#include "apply/KeyMatrix.h"
#include "settings/ProfileList.h"
#include "settings/ProfileStore.h"

namespace {

uint32_t LetterCode(int key)
{
    return 0x04 + uint32_t(key % 26);
}

class KeyMatrixTest : public ApplyFixture {
protected:
    KeyTable fill(const ProfileRecord &record)
    {
        KeyTable table;
        table.fill(0xEEEEEEEE);
        FillMatrix(record, MacroList::instance(), table, area, macroCount);
        return table;
    }
    void addMacro(uint32_t id, std::initializer_list<MacroEvent> events = {{0x41, 1, 10}})
    {
        ASSERT_TRUE(MacroList::instance().add(MacroOf(id, events)));
    }

    MacroArea area;
    int macroCount = -1;
};

TEST_F(KeyMatrixTest, PlainLayoutFillsTheMatrixOnly)
{
    const KeyTable table = fill(profile());
    for (int i = 0; i < MatrixEntries; ++i)
        ASSERT_EQ(table[i], LetterCode(i == 75 ? 80 : i)) << i;  // 75 mirrors 80
    for (int i = MatrixEntries; i < KeyTableEntries; ++i)
        ASSERT_EQ(table[i], 0u) << i;
    EXPECT_EQ(macroCount, 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(KeyMatrixTest, FnSlotKeyPointsAtItsSlotEntries)
{
    ProfileRecord record = profile();
    record.keys[7].fnSlot = 5;
    record.keys[7].normal = KeyFuncOf(FunidKey, 0x02, 0x41);  // C = 0x204
    record.keys[7].fn = KeyFuncOf(0x03000023);                // D = 0x040000B7
    record.keys[8].fnSlot = 47;
    record.keys[8].fn = KeyFuncOf(0x03000022);
    const KeyTable table = fill(record);
    EXPECT_EQ(table[7], 0x02000005u);
    EXPECT_EQ(table[137], 0x00000204u);
    EXPECT_EQ(table[185], 0x040000B7u);
    EXPECT_EQ(table[8], 0x0200002Fu);
    EXPECT_EQ(table[179], LetterCode(8));
    EXPECT_EQ(table[227], 0x040000CDu);
}

TEST_F(KeyMatrixTest, KeysThatCannotBePlacedAreLeftOut)
{
    ProfileRecord record = profile();
    record.keys[3].normal.funid = 0x03000029;     // consumer 41: invalid
    record.keys[4].normal.funid = 0;              // no function: skipped silently
    g_defKEY[5].normal.matrixIndex = 140;         // outside the matrix
    g_defKEY[6].normal.matrixIndex = -3;
    g_defKEY[9].normal.matrixIndex = 2;           // index 2 is taken by key 2
    record.keys[10].fnSlot = 5;                   // Fn code invalid: skipped silently
    record.keys[10].fn = KeyFuncOf(0x01000016);
    const KeyTable table = fill(record);
    for (int i : {3, 4, 5, 6, 9, 10})
        EXPECT_EQ(table[i], 0u) << i;
    EXPECT_EQ(table[2], LetterCode(2));
    EXPECT_EQ(table[137], 0u);
    EXPECT_EQ(prompts.shown, QStringList{"Warning: Get Invaild keycode, key index=3, MatrixInx=3"});
    const QString text = log();
    EXPECT_TRUE(text.contains("Error: nMatrixInx=140"));
    EXPECT_TRUE(text.contains("Error: nMatrixInx=-3"));
    EXPECT_TRUE(text.contains("Error: Matrix[ 2 ]=0x6"));
}

TEST_F(KeyMatrixTest, EmptyCodeLeavesItsIndexFree)
{
    ProfileRecord record = profile();
    record.keys[3].normal = KeyFuncOf(FunidKey, 0x03, 0);  // two modifiers alone: code 0
    g_defKEY[20].normal.matrixIndex = 3;
    const KeyTable table = fill(record);
    EXPECT_EQ(table[3], LetterCode(20));
    EXPECT_FALSE(log().contains("Error: Matrix["));
}

// The table has 48 Fn slots; the layout allows indexes up to 63.
TEST_F(KeyMatrixTest, FnSlotOutsideTheTableIsSkippedWithoutWritingAnywhere)
{
    for (int slot : {48, 63, 200, -2}) {
        ProfileRecord record = profile();
        record.keys[12].fnSlot = slot;
        record.keys[12].fn = KeyFuncOf(0x03000023);
        const KeyTable table = fill(record);
        KeyTable expected = fill(profile());
        expected[12] = 0;
        EXPECT_EQ(table, expected) << slot;
        EXPECT_TRUE(log().contains(QStringLiteral("Error: key 12 FnSlot=%1 outside the Fn table").arg(slot))) << slot;
    }
}

TEST_F(KeyMatrixTest, SharedIndexes75And80AreMadeEqual)
{
    struct Case {
        uint32_t funid75, funid80;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0x0200005A, 0x1D},           // 75 empty: takes 80
        {0x0200005A, 0, 0x1D},           // 80 empty: takes 75
        {0x02000041, 0x0200005A, 0x1D},  // both set: 80 wins
    };
    for (const Case &c : cases) {
        ProfileRecord record = profile();
        record.keys[75].normal = KeyFuncOf(c.funid75 ? FunidKey : 0, 0, uint8_t(c.funid75));
        record.keys[80].normal = KeyFuncOf(c.funid80 ? FunidKey : 0, 0, uint8_t(c.funid80));
        const KeyTable table = fill(record);
        EXPECT_EQ(table[75], c.expected);
        EXPECT_EQ(table[80], c.expected);
    }
}

TEST_F(KeyMatrixTest, GesturesReplaceKeysAndStayInsideTheMatrix)
{
    ProfileRecord record = profile();
    record.gestures[0].normal = KeyFuncOf(0x03000023);
    record.gestures[0].normal.matrixIndex = 10;
    record.gestures[1].normal = KeyFuncOf(0x03000022);
    record.gestures[1].normal.matrixIndex = 132;
    record.gestures[2].normal = KeyFuncOf(0x03000022);
    record.gestures[2].normal.matrixIndex = -1;
    record.gestures[3].normal = KeyFuncOf(0x03000029);  // invalid: the key stays
    record.gestures[3].normal.matrixIndex = 11;
    const KeyTable table = fill(record);
    KeyTable expected = fill(profile());
    expected[10] = 0x040000B7;
    EXPECT_EQ(table, expected);
    EXPECT_TRUE(log().contains("Matrix[10] = 0x040000b7"));
    EXPECT_TRUE(prompts.shown.isEmpty());  // gestures show no box
}

TEST_F(KeyMatrixTest, SwappedEntriesAreSentMostSignificantByteFirst)
{
    KeyTable table{};
    table[0] = 0x00000204;
    table[255] = 0x12345678;
    SwapKeyTable(table);
    const uint8_t *bytes = KeyTableBytes(table);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>({0x00, 0x00, 0x02, 0x04}));
    EXPECT_EQ(std::vector<uint8_t>(bytes + 1020, bytes + 1024), std::vector<uint8_t>({0x12, 0x34, 0x56, 0x78}));
}

TEST_F(KeyMatrixTest, KeysSharingAMacroShareOneBuffer)
{
    addMacro(0x111);
    addMacro(0x222, {{0x42, 1, 10}});
    ProfileRecord record = profile();
    record.keys[20].normal = MacroFunc(0x222, 20);
    record.keys[30].normal = MacroFunc(0x111, 30);
    record.keys[40].normal = MacroFunc(0x222, 40);
    record.gestures[0].normal = MacroFunc(0x111, 131);
    const KeyTable table = fill(record);
    EXPECT_EQ(macroCount, 2);
    EXPECT_EQ(table[20], 0x10000100u);  // buffer 1: first met
    EXPECT_EQ(table[40], 0x10000100u);
    EXPECT_EQ(table[30], 0x10000101u);
    EXPECT_EQ(table[131], 0x10000101u);
    EXPECT_EQ(std::vector<uint8_t>(area.buffers[0].bytes, area.buffers[0].bytes + 5),
              std::vector<uint8_t>({0x00, 0x01, 0x0A, 0x05, 0x00}));
    EXPECT_EQ(area.buffers[1].bytes[3], 0x04);
    EXPECT_EQ(area.buffers[2].bytes[1], 0x00);  // unused buffers stay empty
    for (const StMacro *macro : MacroList::instance())
        EXPECT_EQ(macro->Macro_Buffer_ID, 0u);
    const QString text = log();
    EXPECT_TRUE(text.contains("Key[0][20] Set To Macro m222(0x00000222), Macro_Buffer_ID=0"));
    EXPECT_TRUE(text.contains("Key[0][40] Set To Macro m222(0x00000222), Macro_Buffer_ID=1"));
    EXPECT_TRUE(text.contains("New Assign Buffer_ID= 2"));
    EXPECT_TRUE(text.contains("Matrix[0][132] = 0x10000101"));
}

TEST_F(KeyMatrixTest, MacroOnAnFnSlotKeyPatchesItsSlotEntry)
{
    addMacro(0x111);
    ProfileRecord record = profile();
    record.keys[7].normal = MacroFunc(0x111, 7);
    record.keys[7].fnSlot = 2;
    record.keys[7].fn = KeyFuncOf(0x03000023);
    const KeyTable table = fill(record);
    EXPECT_EQ(table[7], 0x02000002u);
    EXPECT_EQ(table[134], 0x10000100u);
    EXPECT_EQ(macroCount, 1);
}

TEST_F(KeyMatrixTest, MissingMacroAndBadMatrixIndexGetNoBuffer)
{
    addMacro(0x111);
    ProfileRecord record = profile();
    record.keys[5].normal = MacroFunc(0x999, 5);   // not in the list
    record.keys[6].normal = MacroFunc(0x111, 150); // the profile's own index is bad
    const KeyTable table = fill(record);
    EXPECT_EQ(table[5], 0u);
    EXPECT_EQ(table[6], 0x10000100u);  // placed by the layout's index, never given a buffer number
    EXPECT_EQ(macroCount, 0);
    EXPECT_EQ(prompts.shown, QStringList({"Warning: Get Invaild keycode, key index=5, MatrixInx=5",
                                          "Warning: Matrix inx warning"}));
    EXPECT_TRUE(log().contains("Key[0][5] Set To Macro NULL"));
}

// Matrix indexes of 132 and more survive the store and mean "not placed": a gesture there and a
// macro key pointing there leave entry 0 (and every other entry) as the keys put them.
TEST_F(KeyMatrixTest, IndexesOutsideTheTableSurviveTheStoreAndPlaceNothing)
{
    addMacro(0x111);
    ProfileRecord record = profile();
    const KeyTable plain = fill(record);
    record.gestures[0].normal = KeyFuncOf(0x080000B4);
    record.gestures[0].normal.matrixIndex = 222;
    record.keys[5].normal = MacroFunc(0x111, 140);
    ProfileList stored;
    ASSERT_TRUE(stored.append(record));
    ASSERT_TRUE(SaveProfileStore(stored));
    ProfileList loaded;
    ASSERT_EQ(LoadProfileStore(loaded), 1);
    ASSERT_EQ(loaded.at(0)->gestures[0].normal.matrixIndex, 222);
    prompts.shown.clear();

    const KeyTable table = fill(*loaded.at(0));
    EXPECT_EQ(table[0], plain[0]);
    EXPECT_EQ(table[5], 0x10000100u);  // the macro code without a buffer number
    for (int i = 0; i < MatrixEntries; ++i) {
        if (i != 5) {
            EXPECT_EQ(table[i], plain[i]) << "entry " << i;
        }
    }
    EXPECT_EQ(prompts.shown, QStringList{"Warning: Matrix inx warning"});
    EXPECT_EQ(macroCount, 0);
}

// A stale buffer number (left by an aborted run or a foreign record) must not keep a macro out
// of the area while its key points at that buffer.
TEST_F(KeyMatrixTest, StaleBufferNumbersAreIgnored)
{
    StMacro stale = MacroOf(0x111, {{0x41, 1, 10}});
    stale.Macro_Buffer_ID = 1;
    MacroList::instance().add(stale);
    addMacro(0x222);
    ProfileRecord record = profile();
    record.keys[1].normal = MacroFunc(0x222, 1);
    record.keys[2].normal = MacroFunc(0x111, 2);
    const KeyTable table = fill(record);
    EXPECT_EQ(macroCount, 2);
    EXPECT_EQ(table[1], 0x10000100u);
    EXPECT_EQ(table[2], 0x10000101u);
    EXPECT_EQ(area.buffers[1].bytes[1], 0x01);
}

// Only a macro code takes a buffer number: another function that replaced the key's entry
// (here a gesture) keeps its code.
TEST_F(KeyMatrixTest, BufferNumberNeverChangesAnotherFunction)
{
    addMacro(0x111);
    ProfileRecord record = profile();
    record.keys[10].normal = MacroFunc(0x111, 10);
    record.gestures[0].normal = KeyFuncOf(0x08000000 | 177);
    record.gestures[0].normal.matrixIndex = 10;
    const KeyTable table = fill(record);
    EXPECT_EQ(table[10], 0x12000300u);
    EXPECT_EQ(macroCount, 0);
}

// 32 buffers: a 33rd macro cannot be sent. Its key would otherwise play buffer 1; keys of macros
// that already have a buffer still get theirs.
TEST_F(KeyMatrixTest, ThirtyThirdMacroLeavesItsKeyEmptyAndOthersKeepTheirBuffers)
{
    ProfileRecord record = profile();
    for (int m = 0; m < 33; ++m) {
        addMacro(0x100 + uint32_t(m));
        record.keys[m].normal = MacroFunc(0x100 + uint32_t(m), m);
    }
    record.keys[40].normal = MacroFunc(0x104, 40);
    record.gestures[0].normal = MacroFunc(0x11F, 120);
    const KeyTable table = fill(record);
    EXPECT_EQ(macroCount, 32);
    for (int m = 0; m < 32; ++m)
        EXPECT_EQ(table[m], 0x10000100u | uint32_t(m)) << m;
    EXPECT_EQ(table[32], 0u);
    EXPECT_EQ(table[40], 0x10000104u);
    EXPECT_EQ(table[120], 0x1000011Fu);
    EXPECT_EQ(area.buffers[31].bytes[1], 0x01);
    EXPECT_TRUE(log().contains("Key[0][32] no free macro buffer, Matrix[32] cleared"));
}

}  // namespace
