/*
 * Builds, at compile time, a fixed table of HID usage and virtual-key pairs, and from it a
 * 256-entry index by virtual-key code, so VkToHid is one array read. Both come from makeTable, and
 * a static_assert checks that every pair is filled.
 */
#include "config/VkToHid.h"

namespace {

constexpr std::array<VkHidPair, VkToHidCount> makeTable()
{
    std::array<VkHidPair, VkToHidCount> table{};
    int n = 0;
    // More pairs than VkToHidCount would write past the array and fail constant evaluation; fewer
    // would leave zero pairs that allFilled rejects. The letter loop maps 'C' (0x43) to 0x04 + 2 =
    // 0x06.
    auto add = [&](uint8_t usage, uint8_t vk) { table[n++] = {usage, vk}; };
    for (int i = 0; i < 26; ++i)
        add(uint8_t(0x04 + i), uint8_t(0x41 + i));  // A..Z
    for (int i = 0; i < 9; ++i)
        add(uint8_t(0x1E + i), uint8_t(0x31 + i));  // 1..9
    add(0x27, 0x30);
    add(0x28, 0x0D); add(0x29, 0x1B); add(0x2A, 0x08); add(0x2B, 0x09); add(0x2C, 0x20);
    add(0x2D, 0xBD); add(0x2E, 0xBB); add(0x2F, 0xDB); add(0x30, 0xDD); add(0x31, 0xDC);
    add(0x33, 0xBA); add(0x34, 0xDE); add(0x35, 0xC0); add(0x36, 0xBC); add(0x37, 0xBE); add(0x38, 0xBF);
    add(0x39, 0x14);
    for (int i = 0; i < 12; ++i)
        add(uint8_t(0x3A + i), uint8_t(0x70 + i));  // F1..F12
    add(0x46, 0x2C); add(0x47, 0x91); add(0x48, 0x13); add(0x49, 0x2D); add(0x4A, 0x24);
    add(0x4B, 0x21); add(0x4C, 0x2E); add(0x4D, 0x23); add(0x4E, 0x22);
    add(0x4F, 0x27); add(0x50, 0x25); add(0x51, 0x28); add(0x52, 0x26);
    add(0x53, 0x90); add(0x54, 0x6F); add(0x55, 0x6A); add(0x56, 0x6D); add(0x57, 0x6B); add(0x58, 0xFD);
    for (int i = 0; i < 9; ++i)
        add(uint8_t(0x59 + i), uint8_t(0x61 + i));  // keypad 1..9
    add(0x62, 0x60); add(0x63, 0x6E);
    add(0x64, 0xE2); add(0x65, 0x5D);
    add(0xE0, 0xA2); add(0xE1, 0xA0); add(0xE2, 0xA4); add(0xE3, 0x5B);
    add(0xE4, 0xA3); add(0xE5, 0xA1); add(0xE6, 0xA5); add(0xE7, 0x5C);
    return table;
}

// Every pair filled: the builder adds exactly VkToHidCount pairs, none with code 0.
constexpr bool allFilled(const std::array<VkHidPair, VkToHidCount> &table)
{
    for (const VkHidPair &pair : table)
        if (pair.usage == 0 || pair.vk == 0)
            return false;
    return true;
}

// The table searched once for every code: usage of the first pair with that code.
constexpr std::array<uint8_t, 256> makeIndex(const std::array<VkHidPair, VkToHidCount> &table)
{
    std::array<uint8_t, 256> index{};
    // Walking backwards lets the earliest pair write last, so it wins for a repeated code. Codes
    // in no pair stay 0.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        index[it->vk] = it->usage;
    return index;
}

constexpr std::array<uint8_t, 256> UsageOfVk = makeIndex(makeTable());

}  // namespace

constinit const std::array<VkHidPair, VkToHidCount> VkToHidTable = makeTable();
static_assert(allFilled(makeTable()));

uint8_t VkToHid(uint32_t vk)
{
    // Codes past 255 give 0, as do unmapped codes; VkToHid(0x41) gives 0x04.
    return vk < UsageOfVk.size() ? UsageOfVk[vk] : 0;
}
