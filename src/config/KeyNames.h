#pragma once
// Display texts of a key, a key combination and an assigned function.
#include "config/KeyInfo.h"
#include <QString>

QString KeyName(int code);
QString ComboLabel(uint8_t modifiers, uint8_t keyCode, uint8_t keyCode2);
QString FunctionLabel(const KeyFunc &func);
