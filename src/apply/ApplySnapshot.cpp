/*
 * Copies a profile, plus each macro that a key's normal or Fn function or a gesture's normal
 * function names, from the given macro list. An apply can then work from its own copy. Each copied
 * macro starts with buffer number 0.
 */
#include "apply/ApplySnapshot.h"

#include <new>

namespace {
void copyMacroOf(const KeyFunc &func, const MacroList &from, MacroList &to)
{
    // Non-macro functions and macros already in the copy return early, so a macro used by several
    // keys is copied once.
    if (func.type() != FunType::Macro || to.find(func.macroId))
        return;
    if (const StMacro *macro = from.find(func.macroId)) {
        StMacro copy = *macro;
        copy.Macro_Buffer_ID = 0;
        to.add(copy);
    }
}
}  // namespace

std::unique_ptr<ApplySnapshot> TakeApplySnapshot(const ProfileRecord &profile, const MacroList &macros)
{
    std::unique_ptr<ApplySnapshot> snapshot(new (std::nothrow) ApplySnapshot);
    if (!snapshot)
        return nullptr;
    snapshot->profile = profile;
    for (const KeyInfo &key : profile.keys) {
        copyMacroOf(key.normal, macros, snapshot->macros);
        copyMacroOf(key.fn, macros, snapshot->macros);
    }
    for (const KeyInfo &gesture : profile.gestures)
        copyMacroOf(gesture.normal, macros, snapshot->macros);
    return snapshot;
}
