// The configuration block written back to the keyboard.
#include "ApplyFixture.h"

#include "apply/ConfigBlock.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the inclusive range from..to of the part that starts at offset, so Part(block, pro1, 0,
// 6) gives seven bytes.
Bytes Part(const ConfigBlock &block, size_t offset, size_t from, size_t to)
{
    // The end pointer is one past to because the vector's range constructor leaves out its end.
    return Bytes(block.bytes + offset + from, block.bytes + offset + to + 1);
}

class ConfigBlockTest : public ApplyFixture {};

TEST_F(ConfigBlockTest, Pro1FromTheLightingSettings)
{
    ProfileRecord record = profile();
    record.lightingMode = 17;
    record.modes[0].step = 3;
    record.modes[0].percent = 3;
    record.modes[1].step = 4;
    record.modes[1].percent = 5;
    record.modes[16].step = 1;
    record.modes[16].percent = 1;
    record.modes[2].step = 0;     // out of range values are kept to 8 bits
    record.modes[2].percent = 0;
    ConfigBlock block;
    // Every byte FillPro1 does not write stays 0x77, which is how the expectations tell written
    // bytes from kept ones.
    std::memset(block.bytes, 0x77, sizeof block.bytes);
    FillPro1(block, record);
    const size_t pro1 = Proto::ConfigPro1Offset;
    // Bytes 0..3 are kept, and byte 5 is the lighting mode plus one, so mode 17 gives 18.
    EXPECT_EQ(Part(block, pro1, 0, 6), Bytes({0x77, 0x77, 0x77, 0x77, 0x01, 18, 0x24}));
    EXPECT_EQ(Part(block, pro1, 16, 19), Bytes({0xFF, 0x22, 0x34, 0xFF}));
    EXPECT_EQ(block.bytes[pro1 + 33], 0x00);
    EXPECT_EQ(block.bytes[pro1 + 34], 0x77);  // 34..51 keep the keyboard's bytes
    // The part closes with Proto::BlockEndMarker in bytes 62 and 63.
    EXPECT_EQ(Part(block, pro1, 52, 63),
              Bytes({3, 3, 3, 3, 3, 3, 3, 0x33, 0x33, 0x33, Proto::BlockEndMarker[0], Proto::BlockEndMarker[1]}));
    // FillPro1 writes the Pro1 part only: the first Pro0 byte keeps its 0x77.
    EXPECT_EQ(block.bytes[Proto::ConfigPro0Offset], 0x77);
    EXPECT_TRUE(log().contains("Cfg[5]=18"));

    // Refilling the same block shows that byte 4 is written as 0x00 for mode 5 rather than keeping
    // the 0x01 that mode 17 left.
    record.lightingMode = 5;
    FillPro1(block, record);
    EXPECT_EQ(Part(block, pro1, 4, 5), Bytes({0x00, 6}));
}

TEST_F(ConfigBlockTest, LightingModeOutsideTheModesIsWrittenAsModeZero)
{
    ProfileRecord record = profile();
    // 18, 255 and -1 each give byte 5 = 1, the value that mode zero plus one gives. The block
    // starts zeroed here.
    for (int mode : {18, 255, -1}) {
        record.lightingMode = mode;
        ConfigBlock block{};
        FillPro1(block, record);
        EXPECT_EQ(Part(block, Proto::ConfigPro1Offset, 4, 5), Bytes({0x00, 1})) << mode;
    }
}

TEST_F(ConfigBlockTest, RestoreTemplateKeepsPro0Byte63)
{
    ConfigBlock block;
    std::memset(block.bytes, 0x77, sizeof block.bytes);
    WriteRestoreTemplate(block);
    // Pro0 of the factory lighting: 0..15 and 63 stay the keyboard's (0x77 here).
    const QByteArray pro0 = QByteArray::fromHex(
        "77777777777777777777777777777777"   //  0..15
        "ff232323232323232324232323232323"   // 16..31: 16 FF, 17..33 23 but 25 24
        "23230000000000000000000000000000"   // 32..47: 34..50 00
        "00000003030303030303333333" "55aa"  // 48..62: 51..57 03, 58..60 33, 61..62 end marker
        "77");                               // 63
    // Checks that the hex literal is exactly one 64-byte part before it is compared.
    ASSERT_EQ(pro0.size(), 64);
    const auto bytesAt = [&block](size_t offset, qsizetype size) {
        return QByteArray(reinterpret_cast<const char *>(block.bytes + offset), size);
    };
    EXPECT_EQ(bytesAt(Proto::ConfigPro0Offset, 64), pro0);
    // Global and Pro1 are not the template's.
    EXPECT_EQ(bytesAt(Proto::ConfigGlobalOffset, 8), QByteArray(8, '\x77'));
    EXPECT_EQ(bytesAt(Proto::ConfigPro1Offset, 64), QByteArray(64, '\x77'));
}

TEST_F(ConfigBlockTest, GameModeFlag)
{
    // The flag is byte 0. Restore writes 0 whatever always says, always alone writes 1, and
    // neither leaves the keyboard's 0x77. Byte 1 is not touched in any case.
    const struct {
        bool always, restore;
        uint8_t expected;
    } cases[] = {{true, false, 1}, {false, false, 0x77}, {true, true, 0}, {false, true, 0}};
    for (const auto &c : cases) {
        ConfigBlock block;
        std::memset(block.bytes, 0x77, sizeof block.bytes);
        SetGameModeFlag(block, c.always, c.restore);
        EXPECT_EQ(block.bytes[0], c.expected) << c.always << c.restore;
        EXPECT_EQ(block.bytes[1], 0x77);
    }
}

}  // namespace
