#pragma once
// The short label the keyboard picture prints on a remapped key: "Ctrl+C", "Vol +", a macro's
// name. Built from the names the longer labels use (KeyNames), with the spaces around "+" dropped
// (names such as "Num +" keep theirs) and the long media and lighting texts abbreviated.
#include "settings/KeyLayer.h"
#include "config/KeyInfo.h"
#include "config/KeyNames.h"

#include <QString>
#include <optional>

struct ProfileRecord;

// The short label of a function: the combination the keyboard sends (a stored second key is left
// out, as it is never sent), a macro's name (the word "Macro" when it is not loaded), or the
// function's name; empty when the function has no name.
QString ShortFunctionLabel(const KeyFunc &func, const MacroNameLookup &macroName = {});

// The label key k of profile shows in layer, or none when that layer holds the key's default
// function. In the Fn layer only keys with a slot in the keyboard's Fn table have one. An empty
// label means the function has no name (the picture shows a dot).
std::optional<QString> KeyShortLabel(const ProfileRecord &profile, int k, KeyLayer layer,
                                     const MacroNameLookup &macroName = {});
