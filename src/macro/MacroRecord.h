#pragma once
// Making macro records and ids, and checking a record before it is taken into the list.
#include "macro/StMacro.h"

#include <QString>

// A fresh 24-bit id from the local clock: ((hour & 15) << 20) | (minute << 14) |
// (second << 8) | (millisecond & 255), taken after a 20 ms wait so that two ids made one
// after the other differ. Also used for profile ids.
uint32_t NewMacroId();

// A fresh record: magic, a new id, AutoDelay 1, LoopMode 0, LoopCount 1, no events, and the
// name cut to 39 characters.
StMacro NewMacroRecord(const QString &name);

// True when the record holds a mouse code whose MacroHasMsKey bit is clear.
bool HasUnsupportedKey(const StMacro &macro);

enum class MacroCheck { Ok, NotMacro, UnsupportedKey };
// Why a record read from outside cannot be taken: wrong magic or an unsupported mouse code.
MacroCheck CheckMacroRecord(const StMacro &macro);
const char *MacroCheckText(MacroCheck check);

QString MacroNameText(const StMacro &macro);
void SetMacroName(StMacro &macro, const QString &name);
