#pragma once
// HdMacro: one macro in the keyboard's own format, a 256-byte device macro buffer.
#include "macro/MacroLimits.h"
#include "macro/StMacro.h"

#include <cstdint>

struct HdMacro {
    uint8_t bytes[MacroBufferBytes];  // play count (big-endian), event items, zero fill
};
static_assert(sizeof(HdMacro) == 256);

// The HID usage a macro event sends for a key code: both hands' modifiers become the left-hand
// usages, mouse buttons 0xF0..0xF2 pass through; 0 when the code has no usage.
uint8_t MacroEventUsage(uint16_t keyCode);

// Encodes the events of macro into out, up to the first KeyCode 0; events without a usage are
// dropped with a log line, events that do not fit are dropped. Returns the bytes used (play count
// included); nothing is written and 0 returned when an argument is missing.
int StMacro_To_HdMacro(const StMacro *macro, HdMacro *out);
