// The device format of a macro, checked byte for byte.
#include "ApplyFixture.h"

#include "apply/HdMacro.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct MacroCase {
    const char *what;
    StMacro macro;
    Bytes head;  // the expected first bytes; everything after them is 0
};

// Prefills the buffer with 0xEE, so padding the expected rows with zeros proves that the encoder
// clears every byte it does not use. If used is given, it receives the count StMacro_To_HdMacro
// returns.
Bytes Encode(const StMacro &macro, int *used = nullptr)
{
    HdMacro hd;
    std::memset(&hd, 0xEE, sizeof hd);
    const int n = StMacro_To_HdMacro(&macro, &hd);
    if (used)
        *used = n;
    return Bytes(hd.bytes, hd.bytes + sizeof hd.bytes);
}

class HdMacroTest : public ApplyFixture {};

TEST_F(HdMacroTest, EncodedBytes)
{
    // In the first row, the count 0x0102 comes high byte first. A short item is the delay and then
    // the HID usage, with 0x80 added for a release, so 0x85 is a release after 5. A long item, as
    // with delay 65201, is the delay mod 100 raised to at least 3, then the usage, then 0x00 0x03,
    // then the hundreds high byte first: 652 = 0x028C.
    const MacroCase cases[] = {
        {"count, short press, long release", MacroOf(1, {{0x41, 1, 10}, {0x41, 0, 200}}, 0x0102),
         {0x01, 0x02, 0x0A, 0x04, 0x83, 0x04, 0x00, 0x03, 0x00, 0x02}},
        {"count 0 is sent as 1", MacroOf(1, {}, 0), {0x00, 0x01}},
        {"delay 128: long item, 28 and one hundred", MacroOf(1, {{0x41, 1, 128}}), {0x00, 0x01, 0x1C, 0x04, 0x00, 0x03, 0x00, 0x01}},
        {"delay 127 stays short", MacroOf(1, {{0x41, 1, 127}}), {0x00, 0x01, 0x7F, 0x04}},
        {"delays below 3 raised", MacroOf(1, {{0x41, 1, 1}, {0x41, 0, 0}}), {0x00, 0x01, 0x03, 0x04, 0x83, 0x04}},
        {"long delay mod 100 below 3 raised", MacroOf(1, {{0x41, 1, 65201}}), {0x00, 0x01, 0x03, 0x04, 0x00, 0x03, 0x02, 0x8C}},
        {"right Ctrl is left Ctrl", MacroOf(1, {{0xA3, 1, 5}}), {0x00, 0x01, 0x05, 0xE0}},
        {"generic modifiers and Win keys",
         MacroOf(1, {{0x10, 1, 5}, {0xA5, 1, 5}, {0x5C, 1, 5}, {0x11, 1, 5}}),
         {0x00, 0x01, 0x05, 0xE1, 0x05, 0xE2, 0x05, 0xE3, 0x05, 0xE0}},
        {"mouse buttons pass, wheel dropped", MacroOf(1, {{0xF1, 1, 5}, {0xF5, 0, 5}, {0xF2, 0, 5}}),
         {0x00, 0x01, 0x05, 0xF1, 0x85, 0xF2}},
        {"code 0 ends the list", MacroOf(1, {{0x41, 1, 5}, {0, 1, 5}, {0x42, 1, 5}}), {0x00, 0x01, 0x05, 0x04}},
    };
    for (const MacroCase &c : cases) {
        Bytes expected = c.head;
        // Pads the head to the whole buffer, so each row also checks the zeroed tail.
        expected.resize(MacroBufferBytes, 0);
        EXPECT_EQ(Encode(c.macro), expected) << c.what;
    }
    EXPECT_TRUE(log().contains("StMacro_To_HdMacro: get wrong hid"));
}

TEST_F(HdMacroTest, FullBufferDropsTheRestAndKeepsTheLastTwoBytesZero)
{
    StMacro shortItems = MacroOf(1, {});
    // Alternating release and press items of two bytes each: the two count bytes plus 126 items
    // fill 254 bytes, which keeps bytes 254 and 255 zero.
    for (int i = 0; i < MacroEventSlots; ++i)
        shortItems.Events[i] = {0x41, uint16_t(i % 2), 10};
    int used = 0;
    Bytes bytes = Encode(shortItems, &used);
    EXPECT_EQ(used, 254);
    EXPECT_EQ(bytes[252], 0x0A);  // item 125 is a press
    EXPECT_EQ(bytes[253], 0x04);
    EXPECT_EQ(bytes[254], 0x00);
    EXPECT_EQ(bytes[255], 0x00);

    // A long item may start at 248 at the latest: 42 of them fill bytes 2..253.
    StMacro longItems = MacroOf(1, {});
    for (int i = 0; i < MacroEventSlots; ++i)
        longItems.Events[i] = {0x41, 1, 300};
    bytes = Encode(longItems, &used);
    EXPECT_EQ(used, 254);
    EXPECT_EQ(Bytes(bytes.begin() + 248, bytes.end()), Bytes({0x03, 0x04, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00}));

    // At 250 a long item no longer fits, and the pass ends there: the short item after it is
    // dropped as well.
    longItems.Events[41] = {0x42, 0, 5};
    // Item 41 becomes a short release at 248 (0x85 0x05). Long item 42 would then start at 250 and
    // run past 253, so the pass stops there and drops short item 43 as well.
    longItems.Events[43] = {0x43, 1, 5};
    bytes = Encode(longItems, &used);
    EXPECT_EQ(used, 250);
    EXPECT_EQ(Bytes(bytes.begin() + 248, bytes.end()), Bytes({0x85, 0x05, 0, 0, 0, 0, 0, 0}));
}

TEST_F(HdMacroTest, MissingArgumentWritesNothing)
{
    HdMacro hd;
    std::memset(&hd, 0xEE, sizeof hd);
    const StMacro macro = MacroOf(1, {{0x41, 1, 5}});
    // A null macro or a null buffer returns 0 and leaves the buffer's 0xEE untouched.
    EXPECT_EQ(StMacro_To_HdMacro(nullptr, &hd), 0);
    EXPECT_EQ(StMacro_To_HdMacro(&macro, nullptr), 0);
    EXPECT_EQ(hd.bytes[0], 0xEE);
}

}  // namespace
