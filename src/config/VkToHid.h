#pragma once
// Windows virtual-key codes to HID keyboard usages: what the keyboard can send for a key code.
// The encoders put them into key-table entries and macro events; the assignment rules refuse a
// new key without one.
#include <array>
#include <cstdint>

struct VkHidPair {
    uint8_t usage;  // HID keyboard page usage
    uint8_t vk;     // Windows virtual-key code (0xFD: keypad Enter)
};

constexpr int VkToHidCount = 105;
extern const std::array<VkHidPair, VkToHidCount> VkToHidTable;

// The usage of the first pair whose virtual-key code is vk, 0 when none matches.
uint8_t VkToHid(uint32_t vk);
