#include "settings/MacroUse.h"

namespace {
bool HoldsMacro(const KeyFunc &function, uint32_t macroId)
{
    return function.type() == FunType::Macro && function.macroId == macroId;
}

bool ProfileUsesMacro(const ProfileRecord &profile, uint32_t macroId)
{
    for (const KeyInfo &key : profile.keys) {
        if (HoldsMacro(key.normal, macroId) || HoldsMacro(key.fn, macroId))
            return true;
    }
    for (const KeyInfo &gesture : profile.gestures) {
        if (HoldsMacro(gesture.normal, macroId))
            return true;
    }
    return false;
}
}  // namespace

bool IsMacroInUse(const ProfileList &profiles, uint32_t macroId)
{
    for (const ProfileRecord *profile : profiles) {
        if (ProfileUsesMacro(*profile, macroId))
            return true;
    }
    return false;
}
