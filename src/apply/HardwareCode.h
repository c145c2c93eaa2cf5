#pragma once
// The keyboard's 32-bit hardware code of one key function.
#include "config/KeyInfo.h"

#include <cstdint>

class MacroList;

constexpr uint32_t InvalidHardwareCode = 0xFFFFFFFF;
constexpr uint32_t FnKeyCode = 0x20000000;       // the Fn key itself
constexpr uint32_t FnSlotReference = 0x02000000; // matrix entry pointing at an Fn slot
constexpr uint32_t MacroCodeType = 0x10000000;   // entry playing a macro buffer (low byte)

// The hardware code of func, or InvalidHardwareCode. A macro function (type 5) is looked up in
// macros by its id: the code carries the play mode, the buffer number is added later.
uint32_t keyinfo_to_hardware_code(const KeyFunc &func, const MacroList &macros);

// True when an entry is a macro code (type byte 0x10).
inline bool IsMacroCode(uint32_t code) { return (code >> 24) == (MacroCodeType >> 24); }
