/*
 * Checks that MacroList finds a record by its whole id, returning the first of duplicates, and
 * stores copies that remove only drops when given one of its own elements. It also checks that
 * NextFreeBufferId returns the smallest buffer number from 1 up that no record uses, or -1 once 1
 * to 32 are all taken.
 */
#include "macro/MacroList.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {
// Zeroes the whole record first, so every field but magic, id and buffer id, LoopCount included,
// starts at 0.
StMacro Macro(uint32_t id, uint32_t bufferId = 0)
{
    StMacro m;
    std::memset(&m, 0, sizeof m);
    m.dwMagicNumber = MacroMagic;
    m.MacroId = id;
    m.Macro_Buffer_ID = bufferId;
    return m;
}
}  // namespace

TEST(MacroList, FindComparesTheWholeIdAndReturnsTheFirstMatch)
{
    MacroList list;
    ASSERT_TRUE(list.add(Macro(0x123456)));
    // This id differs from 0x123456 only in its top byte, so a lookup on fewer bits would mistake
    // one for the other.
    ASSERT_TRUE(list.add(Macro(0x01123456)));
    StMacro second = Macro(0x123456);
    second.LoopCount = 9;
    ASSERT_TRUE(list.add(second));

    ASSERT_NE(list.find(0x123456), nullptr);
    EXPECT_EQ(list.find(0x123456)->LoopCount, 0);
    EXPECT_EQ(list.find(0x01123456)->MacroId, 0x01123456u);
    EXPECT_EQ(list.find(0x654321), nullptr);

    // Removing the first match leaves the later duplicate, with LoopCount 9, as the one find
    // returns.
    list.remove(list.find(0x123456));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.find(0x123456)->LoopCount, 9);
}

TEST(MacroList, AddTakesACopy)
{
    MacroList list;
    StMacro m = Macro(5);
    list.add(m);
    m.LoopCount = 3;
    EXPECT_EQ(list.find(5)->LoopCount, 0);
    list.remove(&m);  // not an element of the list
    EXPECT_EQ(list.count(), 1u);
}

TEST(MacroList, NextFreeBufferIdIsTheSmallestUnusedNumber)
{
    MacroList list;
    EXPECT_EQ(NextFreeBufferId(list), 1);
    list.add(Macro(1, 1));
    list.add(Macro(2, 3));
    // Buffer id 0 is not counted as used, so with 1 and 3 taken the answer is 2.
    list.add(Macro(3, 0));
    EXPECT_EQ(NextFreeBufferId(list), 2);
    list.add(Macro(4, 2));
    EXPECT_EQ(NextFreeBufferId(list), 4);

    MacroList full;
    // Adding in descending order shows that the result depends on which numbers are used, not on
    // the order they were added.
    for (uint32_t n = 32; n >= 1; --n)
        full.add(Macro(n, n));
    EXPECT_EQ(NextFreeBufferId(full), -1);
    full.remove(full.find(17));
    EXPECT_EQ(NextFreeBufferId(full), 17);
}
