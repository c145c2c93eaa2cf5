#pragma once
// What the keyboard picture's tooltip says of a key: its name and what it does, in words the
// labels elsewhere use. "F1: Ctrl + C" for the normal layer, then "Fn + F1: File manager" when the
// key has a place in the keyboard's Fn table; in the lighting view "F1: #RRGGBB" for a painted key.
#include "config/KeyNames.h"

#include <QString>

struct ProfileRecord;

// The function view's tooltip of key k of profile, with the reason on a line of its own when its
// stored record is odd (OddRecordNote); empty for an index outside the layout.
QString KeyFunctionTooltip(const ProfileRecord &profile, int k, const MacroNameLookup &macroName);
// The lighting view's tooltip of key k painted colour (0x00BBGGRR, 0 for none).
QString KeyColourTooltip(int k, uint32_t colour);
