#pragma once
// Display texts of a key, a key combination and an assigned function.
#include "config/KeyInfo.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// The name of the macro with an id, or none when no such macro is loaded.
using MacroNameLookup = std::function<std::optional<QString>(uint32_t macroId)>;

QString KeyName(int code);
// The names of a combination, modifiers first (Ctrl, Alt, Shift, Win), then the key if any.
QStringList ComboParts(uint8_t modifiers, uint8_t keyCode);
QString ComboLabel(uint8_t modifiers, uint8_t keyCode, uint8_t keyCode2);
// The label of an assigned function; a macro is named through macroName (no lookup, no label).
QString FunctionLabel(const KeyFunc &func, const MacroNameLookup &macroName = {});
