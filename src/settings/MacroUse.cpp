/*
 * Searches profiles' key and gesture records for macro functions. IsMacroInUse and MacroUsePlace
 * walk the profiles in list order. Within a profile they check keys before gestures, and for each
 * key the normal layer before the Fn layer. MacroUsePlace stops at the first hit and names it,
 * while PlacesWithMissingMacros lists every place in one profile whose macro id the MacroList
 * cannot find.
 */
#include "settings/MacroUse.h"

#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "macro/MacroList.h"

namespace {
bool HoldsMacro(const KeyFunc &function, uint32_t macroId)
{
    // Both the type and the id must match; a non-macro function whose macroId field equals the id
    // does not count.
    return function.type() == FunType::Macro && function.macroId == macroId;
}

bool ProfileUsesMacro(const ProfileRecord &profile, uint32_t macroId)
{
    for (const KeyInfo &key : profile.keys) {
        if (HoldsMacro(key.normal, macroId) || HoldsMacro(key.fn, macroId))
            return true;
    }
    for (const KeyInfo &gesture : profile.gestures) {
        // Only a gesture's normal function is searched; its fn function is ignored.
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

QString MacroUsePlace(const ProfileList &profiles, uint32_t macroId)
{
    for (const ProfileRecord *profile : profiles) {
        const QString name = ProfileNameText(*profile);
        for (int k = 0; k < int(std::size(profile->keys)); ++k) {
            // Keys at or past KeyCount have no layout entry to take a name from, so they are named
            // by their index.
            const QString key = k < KeyCount ? FunctionLabel(g_defKEY[k].normal) : QString::number(k);
            if (HoldsMacro(profile->keys[k].normal, macroId))
                return QStringLiteral("%1, key %2").arg(name, key);
            if (HoldsMacro(profile->keys[k].fn, macroId))
                return QStringLiteral("%1, Fn + %2").arg(name, key);
        }
        for (int g = 0; g < int(std::size(profile->gestures)); ++g) {
            if (HoldsMacro(profile->gestures[g].normal, macroId))
                return QStringLiteral("%1, gesture %2").arg(name).arg(g + 1);
        }
    }
    return {};
}

QStringList PlacesWithMissingMacros(const ProfileRecord &profile, const MacroList &macros)
{
    QStringList places;
    const auto missing = [&](const KeyFunc &function) {
        // Only macro-typed functions are checked against macros; every other type is never
        // reported.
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
