#pragma once
// Whether a macro is assigned anywhere in the profiles: one rule for every place that asks.
#include "settings/ProfileList.h"

#include <QStringList>
#include <cstdint>

// True when a key of any profile, in the normal or the Fn layer, or a gesture of any profile
// (its normal function) holds a macro function with that macro id.
bool IsMacroInUse(const ProfileList &profiles, uint32_t macroId);
// The first place that holds the macro, in words ("Profile 1, key F1", "Profile 2, Fn + F3",
// "Profile 1, gesture 3"); empty when none does.
QString MacroUsePlace(const ProfileList &profiles, uint32_t macroId);

class MacroList;
// The places of profile whose macro function names a macro that macros does not hold, in words
// ("key 5", "Fn key 12", "gesture 3"): an apply gives them no macro.
QStringList PlacesWithMissingMacros(const ProfileRecord &profile, const MacroList &macros);
