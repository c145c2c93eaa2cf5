#pragma once
// Macro files that hold the same id between them, as a file manager's copy of a macro file
// makes. Keys and gestures find their macro by id, so two files must never share one: the id
// stays with one file and every other file gets an id of its own, written into the file first.
#include "macro/StMacro.h"

#include <QString>
#include <functional>
#include <unordered_set>
#include <vector>

// A macro file as a reader of the macro folder found it.
struct ReadMacro {
    QString path;
    StMacro *record = nullptr;  // the reader's copy; its MacroId changes when it gets a new id
    bool leftOut = false;       // set when the file needed an id of its own and could not store one
};

// Gives every file that shares its id with another an id of its own. The id stays with the
// file whose macro name is its file name, then with the file modified first, then with the
// first in the order given. New ids are in none of the files and not in taken; each is written
// into its file before the record takes it, and a file whose write fails is marked leftOut
// (its record unchanged). Every change is logged. Returns how many files got new ids.
int ReconcileMacroIds(std::vector<ReadMacro> &macros, const std::function<bool(uint32_t id)> &taken);

// Gives one file a new id that inUse refuses, written into the file before its record takes
// it; after a failed write the file is marked leftOut and its record is unchanged. Logged.
bool GiveMacroFileOwnId(ReadMacro &macro, const std::function<bool(uint32_t id)> &inUse);
