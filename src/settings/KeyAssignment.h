#pragma once
// Giving a key of a profile a new function, with the rules every caller shares (the main window
// after the key picker, varkelctl setkey): the macro limit, "same key, nothing to do", and the
// reset of the key's Fn layer to its default.
#include "config/KeyInfo.h"

class MacroList;
struct ProfileRecord;

enum class KeyAssignment {
    Assigned,         // the key now has the function (and differs from its default)
    AssignedDefault,  // the key now has the function, which equals its default
    Unchanged,        // the key already types that key with those modifiers: nothing was done
    MacroLimit,       // a 33rd distinct macro on the keys: refused, the key keeps its function
    NoKey,            // no such key in the profile (index outside the layout, or no profile id)
};

// Whether key k may take the macro macroId: its id is already on another key, or fewer than 32
// distinct macros (of macros) are on the other keys. Key k itself is left out of the count, as
// the macro it holds now is the one it is about to lose.
bool MacroLimitAllows(const ProfileRecord &profile, int k, uint32_t macroId, const MacroList &macros);

// Gives key k of profile the normal-layer function of chosen: the key returns to its default
// (its Fn layer and Fn slot too), then takes chosen's funid, macro id, parameter, modifier bits,
// key codes and modifier key code. Logs "Key[0][k] set to <label> (funid=...)".
KeyAssignment AssignKeyFunction(ProfileRecord &profile, int k, const KeyFunc &chosen, const MacroList &macros);
