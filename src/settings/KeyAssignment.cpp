#include "settings/KeyAssignment.h"

#include "base/Log.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "settings/ProfileRecord.h"

#include <set>

namespace {
constexpr int LayerIndex = 0;

bool sameTypedKey(const KeyFunc &a, const KeyFunc &b)
{
    return a.type() == FunType::Key && b.type() == FunType::Key && a.modifiers == b.modifiers
        && a.keyCode == b.keyCode;
}

bool sameAsDefault(const KeyFunc &chosen, const KeyFunc &def)
{
    return chosen.funid == def.funid && chosen.modifiers == def.modifiers && chosen.keyCode == def.keyCode
        && chosen.keyCode2 == def.keyCode2;
}
}  // namespace

bool MacroLimitAllows(const ProfileRecord &profile, int k, uint32_t macroId, const MacroList &macros)
{
    std::set<uint32_t> used;
    for (int n = 0; n < MaxKeys; ++n) {
        const KeyFunc &func = profile.keys[n].normal;
        if (n != k && func.type() == FunType::Macro && macros.find(func.macroId))
            used.insert(func.macroId);
    }
    return used.count(macroId) != 0 || int(used.size()) < MacroBufferCount;
}

KeyAssignment AssignKeyFunction(ProfileRecord &profile, int k, const KeyFunc &chosen, const MacroList &macros)
{
    KeyInfo *key = KeyOf(profile, k);
    if (!key || k >= KeyCount || profile.profileId == 0)
        return KeyAssignment::NoKey;
    if (chosen.type() == FunType::Macro && !MacroLimitAllows(profile, k, chosen.macroId, macros))
        return KeyAssignment::MacroLimit;
    if (sameTypedKey(chosen, key->normal))
        return KeyAssignment::Unchanged;
    const bool isDefault = sameAsDefault(chosen, g_defKEY[k].normal);
    *key = g_defKEY[k];
    key->normal.funid = chosen.funid;
    key->normal.macroId = chosen.macroId;
    key->normal.param = chosen.param;
    key->normal.modifiers = chosen.modifiers;
    key->normal.keyCode = chosen.keyCode;
    key->normal.keyCode2 = chosen.keyCode2;
    key->normal.modifierKey = chosen.modifierKey;
    const MacroNameLookup names = [&macros](uint32_t id) { return macros.nameOf(id); };
    WriteLog("Key[%d][%d] set to %s (funid=0x%08x)", LayerIndex, k, qUtf8Printable(FunctionLabel(chosen, names)),
             chosen.funid);
    return isDefault ? KeyAssignment::AssignedDefault : KeyAssignment::Assigned;
}
