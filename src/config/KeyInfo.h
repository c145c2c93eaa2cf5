#pragma once
// Key records: the function of a key (KeyFunc, 36 bytes) and a key with its normal and Fn
// layer (KeyInfo, 76 bytes). Both are stored byte for byte in profiles and profile files.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

constexpr int MaxKeys = 132;        // records of g_defKEY and LedKeyTable, matrix indexes 0..131
constexpr int GestureCount = 7;
constexpr int MaxFnSlots = 64;      // Fn slot indexes a layout may give (0..63)

// Function types: bits 24..31 of funid.
namespace FunType {
constexpr uint8_t None = 0, Mouse = 1, Key = 2, Consumer = 3, Consumer2 = 4, Macro = 5, Special = 8, Raw = 9;
}

constexpr uint32_t FunidKey = 0x020000A0;     // the funid the loaders give a key function
constexpr uint32_t FunidKeyAlt = 0x020000A1;  // key function as the gesture page makes it
constexpr uint8_t VkFn = 0xFA;                // key code of the Fn key (modifier bits 0)

#pragma pack(push, 1)
struct KeyFunc {
    uint32_t funid;         // type << 24 | code
    int32_t left;           // key rectangle on the keyboard picture
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t matrixIndex;    // position in the key matrix (0..131); for gestures the target position
    uint32_t macroId;       // type 5: id of the assigned macro
    uint8_t modifiers;      // type 2: 0x01 LCtrl 0x02 LShift 0x04 LAlt 0x08 LWin 0x10 RCtrl 0x20 RShift 0x40 RAlt 0x80 RWin
    uint8_t keyCode;        // type 2: virtual-key code
    uint8_t keyCode2;       // type 2: second virtual-key code, 0 = none
    uint8_t modifierKey;    // type 2: virtual-key code of a key that is itself a modifier
    uint32_t param;         // type 9: raw device code; type 8 code 164: settings and key bytes

    uint8_t type() const { return uint8_t(funid >> 24); }
    uint32_t code() const { return funid & 0xFFFFFF; }
    uint8_t paramByte(int i) const { return uint8_t(param >> (8 * i)); }
};

struct KeyInfo {
    KeyFunc normal;         // normal layer; its rectangle and matrix index describe the key
    int32_t fnSlot;         // slot in the Fn-layer table, -1 = none
    KeyFunc fn;             // Fn layer
};
#pragma pack(pop)

static_assert(sizeof(KeyFunc) == 36);
static_assert(offsetof(KeyFunc, funid) == 0);
static_assert(offsetof(KeyFunc, left) == 4);
static_assert(offsetof(KeyFunc, top) == 8);
static_assert(offsetof(KeyFunc, right) == 12);
static_assert(offsetof(KeyFunc, bottom) == 16);
static_assert(offsetof(KeyFunc, matrixIndex) == 20);
static_assert(offsetof(KeyFunc, macroId) == 24);
static_assert(offsetof(KeyFunc, modifiers) == 28);
static_assert(offsetof(KeyFunc, keyCode) == 29);
static_assert(offsetof(KeyFunc, keyCode2) == 30);
static_assert(offsetof(KeyFunc, modifierKey) == 31);
static_assert(offsetof(KeyFunc, param) == 32);
static_assert(sizeof(KeyInfo) == 76);
static_assert(offsetof(KeyInfo, normal) == 0);
static_assert(offsetof(KeyInfo, fnSlot) == 36);
static_assert(offsetof(KeyInfo, fn) == 40);
