#include "settings/MacroUse.h"

#include "macro/MacroList.h"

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

QStringList PlacesWithMissingMacros(const ProfileRecord &profile, const MacroList &macros)
{
    QStringList places;
    const auto missing = [&](const KeyFunc &function) {
        return function.type() == FunType::Macro && !macros.find(function.macroId);
    };
    for (int n = 0; n < int(std::size(profile.keys)); ++n) {
        if (missing(profile.keys[n].normal))
            places << QStringLiteral("key %1").arg(n);
        if (missing(profile.keys[n].fn))
            places << QStringLiteral("Fn key %1").arg(n);
    }
    for (int g = 0; g < int(std::size(profile.gestures)); ++g) {
        if (missing(profile.gestures[g].normal))
            places << QStringLiteral("gesture %1").arg(g + 1);
    }
    return places;
}
