#pragma once
// KeyTable: the keyboard's 256 hardware codes, written with SetKeyMatrix.
//   0..131    key matrix, one code per matrix index
//   132..179  Fn single-key entries: normal-layer code of the key owning Fn slot s at 132 + s
//   180..227  Fn combo entries: Fn-layer code of that key at 180 + s
//   228..255  0
#include <array>
#include <cstdint>

constexpr int KeyTableEntries = 256;
constexpr int MatrixEntries = 132;
constexpr int KeyTableFnSlots = 48;
constexpr int FnSingleBase = 132;
constexpr int FnComboBase = 180;

using KeyTable = std::array<uint32_t, KeyTableEntries>;
static_assert(sizeof(KeyTable) == 1024);

// The table as the bytes that are sent.
inline const uint8_t (&KeyTableBytes(const KeyTable &table))[sizeof(KeyTable)]
{
    return *reinterpret_cast<const uint8_t(*)[sizeof(KeyTable)]>(table.data());
}

inline bool IsMatrixIndex(int index) { return index >= 0 && index < MatrixEntries; }
inline bool IsTableFnSlot(int slot) { return slot >= 0 && slot < KeyTableFnSlots; }
