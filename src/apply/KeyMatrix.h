#pragma once
// The key table of a profile: the 132 keys with their Fn slots, the gestures and the macro
// references, ready to be byte-swapped and sent.
#include "apply/KeyTable.h"
#include "apply/MacroArea.h"
#include "config/KeyInfo.h"

class MacroList;
struct ProfileRecord;

// The key matrix and Fn entries of the keys, placed at the matrix indexes of g_defKEY.
// A key with an invalid code is shown to the user and left out; bad or taken matrix indexes
// and Fn slots outside the table are logged and the key left out.
KeyTable BuildKeyMatrix(const KeyInfo (&keys)[MaxKeys], const MacroList &macros);

// The whole table of a profile: keys, gestures and macro references. The macros the keys use
// are encoded into area (macroCount of them); their buffer numbers in macros are 0 again on
// return. Always true.
bool FillMatrix(const ProfileRecord &profile, MacroList &macros, KeyTable &table, MacroArea &area,
                int &macroCount);

// Byte-reverses every entry in place, so the keyboard receives each most significant byte first.
void SwapKeyTable(KeyTable &table);
