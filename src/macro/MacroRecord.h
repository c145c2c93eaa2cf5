#pragma once
// Making macro records and ids, and checking a record before it is taken into the list.
#include "macro/StMacro.h"

#include <QString>
#include <QTime>

// The 24-bit id the local clock gives at that time: ((hour & 15) << 20) | (minute << 14) |
// (second << 8) | (millisecond & 255).
uint32_t MacroIdAt(const QTime &time);

// A fresh id from the local clock (MacroIdAt). When the clock gives an id already handed out
// in this run or held by a macro of the process-wide MacroList, it waits a millisecond and
// reads the clock again. The clock gives 256 ids a second, so more than 256 ids asked for in
// a row wait for the next second. Also used for profile ids.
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
