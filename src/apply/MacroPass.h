#pragma once
// The macro pass of the key table: every key and gesture assigned a macro gets a device macro
// buffer; each macro used is encoded once into the macro area.
#include "apply/KeyTable.h"
#include "apply/MacroArea.h"

class MacroList;
struct ProfileRecord;

// Numbers the buffers in the order the macros are first met (keys, then gestures), stores the
// numbers in Macro_Buffer_ID of macros, encodes each macro into its slot and puts the buffer
// number into the low byte of the receiving table entry. Returns the number of macros encoded.
int AssignMacroBuffers(const ProfileRecord &profile, MacroList &macros, KeyTable &table, MacroArea &area);
