#pragma once
// The LED table of the custom lighting mode: one colour per key from the current game group,
// in three planes (blue, green, red) indexed by the key's LED position.
#include <array>
#include <cstddef>
#include <cstdint>

struct ProfileRecord;

constexpr size_t LedBufferSize = 792;
constexpr size_t LedPlaneSize = 132;
constexpr uint8_t LedTarget = 0xAC;
using LedBuffer = std::array<uint8_t, LedBufferSize>;

// Colours of the profile's current game group at the LED positions of Led.ini; all dark when
// the game group is out of range.
LedBuffer BuildLedTable(const ProfileRecord &profile);
