#pragma once
// Giving a key of a profile a new function, with the rules every caller shares (the main window
// after the key picker, varkelctl setkey): the macro limit, "same key, nothing to do", and which
// functions the Fn layer can carry. Changing one layer of a key keeps the other.
#include "config/KeyInfo.h"

#include <array>
#include <cstdint>

class MacroList;
struct ProfileRecord;

enum class KeyAssignment {
    Assigned,         // the key now has the function (and differs from its default)
    AssignedDefault,  // the key now has the function, which equals its default
    Unchanged,        // the key already types that key with those modifiers: nothing was done
    MacroLimit,       // a 33rd distinct macro on the keys and gestures: refused, the key keeps its function
    NoKey,            // no such key in the profile (index outside the layout, or no profile id)
};

// Whether key k may take the macro macroId: its id is already on another key or a gesture, or
// fewer than 32 distinct macros (of macros) are on the other keys and the gestures. Key k
// itself is left out of the count, as the macro it holds now is the one it is about to lose.
bool MacroLimitAllows(const ProfileRecord &profile, int k, uint32_t macroId, const MacroList &macros);
// The same for gesture slot 0..6 taking macroId.
bool GestureMacroLimitAllows(const ProfileRecord &profile, int slot, uint32_t macroId, const MacroList &macros);

// Gives key k of profile the normal-layer function of chosen: the normal layer returns to its
// default (rectangle and matrix index included), then takes chosen's funid, macro id, parameter,
// modifier bits, key codes and modifier key code. The Fn slot and the Fn layer stay as they are.
// Logs "Key[0][k] set to <label> (funid=...)".
KeyAssignment AssignKeyFunction(ProfileRecord &profile, int k, const KeyFunc &chosen, const MacroList &macros);

// The Fn slots the keyboard's key table holds (0..47); a key with another slot has no Fn layer
// on the keyboard.
constexpr int KeyboardFnSlots = 48;
bool HasKeyboardFnSlot(const KeyInfo &key);

// The keyboard's own functions the Fn layer can carry (those of the shipped Fn-layer defaults):
// next light effect, lights on/off, brightness up, down and cycle, speed up, down and cycle, and
// key off.
inline constexpr std::array<uint32_t, 9> FnKeyboardFunctions{
    0x080000B0, 0x080000B1, 0x080000B2, 0x080000B3, 0x080000B4, 0x080000B5, 0x080000B6, 0x080000B7, 0x080000A2,
};

// Whether func is a function the Fn layer can be given: a key combination the keyboard plays as
// chosen, a media function of the key picker (as type 3 or 4, the two types are sent alike), or
// one of FnKeyboardFunctions. Macros play from the normal layer only.
bool IsFnLayerFunction(const KeyFunc &func);

enum class FnKeyAssignment {
    Assigned,         // the Fn layer now has the function (and differs from its default)
    AssignedDefault,  // the Fn layer now has its default function
    NoKey,            // no such key in the profile (index outside the layout, or no profile id)
    NoFnSlot,         // the key has no slot in the keyboard's Fn table: refused
    Macro,            // a macro: refused, macros play from the normal layer only
    NotAnFnFunction,  // anything else IsFnLayerFunction refuses
};

// Gives key k of profile the Fn-layer function of chosen; the normal layer and the Fn slot stay.
// The key's Fn-layer default is always taken back, whatever it is. Logs "Key[0][k] Fn set to
// <label> (funid=...)".
FnKeyAssignment AssignFnKeyFunction(ProfileRecord &profile, int k, const KeyFunc &chosen);
