#pragma once
// Whether a newly chosen key combination reaches the keyboard as chosen. The keyboard plays one
// key with its modifiers, or a single modifier on its own; anything else would be stored and shown
// but never sent. Combinations already stored are not checked: they keep their bytes.
#include <cstdint>

enum class CombinationFault {
    None,
    NoKey,                // no modifier and no key: nothing was chosen
    ModifiersWithoutKey,  // two or more modifiers with no key
    SecondKey,            // a second key beside the first
    KeyWithoutUsage,      // a key code the keyboard has no usage for (the Fn key among them)
};

// Checks modifiers (modifier bits), key and key2 (virtual-key codes, 0 for none).
CombinationFault CheckNewCombination(uint8_t modifiers, uint8_t key, uint8_t key2);
