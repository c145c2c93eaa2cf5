#pragma once
// What one apply writes: a copy of the profile and of the macros its keys and gestures use,
// taken on the thread that asks for the apply. The worker encodes the copy, so deleting or
// changing a profile or a macro while an apply runs cannot touch what the worker reads, and the
// buffer numbers an apply hands out live in the copied macros only.
#include "macro/MacroList.h"
#include "settings/ProfileRecord.h"

#include <memory>

struct ApplySnapshot {
    ProfileRecord profile;
    MacroList macros;
};

// Copies profile and every macro of macros that a key (either layer) or a gesture of it uses.
// None when memory runs out.
std::unique_ptr<ApplySnapshot> TakeApplySnapshot(const ProfileRecord &profile, const MacroList &macros);
