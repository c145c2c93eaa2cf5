/*
 * Applies a chosen function to one layer of a profile's key, enforcing the rules that all callers
 * share. Both assignments find the key through layoutKey. AssignKeyFunction checks the
 * macro-buffer limit, which macroLimitAllows counts over keys and gesture slots, while
 * AssignFnKeyFunction folds a media choice onto the default's type and filters it by
 * IsFnLayerFunction. Each resets the layer to its g_defKEY default before copying the function
 * fields in, so position data always comes from the default.
 */
#include "settings/KeyAssignment.h"

#include "base/Log.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "settings/CombinationRule.h"
#include "settings/PickerResult.h"
#include "settings/ProfileRecord.h"

#include <algorithm>
#include <set>

namespace {
constexpr int LayerIndex = 0;

// The places that can hold a macro, numbered as the apply's macro pass walks them: the keys'
// normal layer (0..131), then the gesture slots.
constexpr int MacroPlaceCount = MaxKeys + GestureCount;

const KeyFunc &placeFunction(const ProfileRecord &profile, int place)
{
    return place < MaxKeys ? profile.keys[place].normal : profile.gestures[place - MaxKeys].normal;
}

// Each loaded macro takes one keyboard buffer, however many places hold it.
bool macroLimitAllows(const ProfileRecord &profile, int leftOutPlace, uint32_t macroId, const MacroList &macros)
{
    // Only macros that macros.find knows are counted, and each id only once. With a
    // MacroBufferCount of 32, if the other places hold 32 distinct ids, only one of those ids is
    // allowed; with 31, any id is.
    std::set<uint32_t> used;
    for (int place = 0; place < MacroPlaceCount; ++place) {
        const KeyFunc &func = placeFunction(profile, place);
        if (place != leftOutPlace && func.type() == FunType::Macro && macros.find(func.macroId))
            used.insert(func.macroId);
    }
    return used.count(macroId) != 0 || int(used.size()) < MacroBufferCount;
}

bool sameTypedKey(const KeyFunc &a, const KeyFunc &b)
{
    // keyCode2 is not compared, so a choice that differs only there also counts as Unchanged.
    return a.type() == FunType::Key && b.type() == FunType::Key && a.modifiers == b.modifiers
        && a.keyCode == b.keyCode;
}

bool sameAsDefault(const KeyFunc &chosen, const KeyFunc &def)
{
    return chosen.funid == def.funid && chosen.modifiers == def.modifiers && chosen.keyCode == def.keyCode
        && chosen.keyCode2 == def.keyCode2;
}

// Takes chosen's function into func; func keeps its rectangle and matrix index.
void takeFunction(KeyFunc &func, const KeyFunc &chosen)
{
    func.funid = chosen.funid;
    func.macroId = chosen.macroId;
    func.param = chosen.param;
    func.modifiers = chosen.modifiers;
    func.keyCode = chosen.keyCode;
    func.keyCode2 = chosen.keyCode2;
    func.modifierKey = chosen.modifierKey;
}

bool isPickerMediaCode(uint32_t code)
{
    // Only the low 24 bits are compared, so a picker entry matches its code whether the type is 3
    // or 4.
    return std::any_of(PickerMediaFunctions.begin(), PickerMediaFunctions.end(),
                       [code](const MediaFunction &media) { return (media.funid & 0xFFFFFF) == code; });
}

bool isKeyboardFunction(uint32_t funid)
{
    return std::find(FnKeyboardFunctions.begin(), FnKeyboardFunctions.end(), funid) != FnKeyboardFunctions.end();
}

bool isMediaType(const KeyFunc &func)
{
    return func.type() == FunType::Consumer || func.type() == FunType::Consumer2;
}

// The keyboard sends a media code alike as type 3 or 4, and the picker offers type 4 while the
// shipped Fn defaults carry type 3: a media choice that differs from the default in its type alone
// is the default.
KeyFunc withDefaultMediaType(const KeyFunc &chosen, const KeyFunc &def)
{
    KeyFunc func = chosen;
    // A type-4 choice whose code equals a type-3 default's code takes the default's funid, so
    // sameAsDefault then sees the default.
    if (isMediaType(chosen) && isMediaType(def) && chosen.code() == def.code())
        func.funid = def.funid;
    return func;
}

KeyInfo *layoutKey(ProfileRecord &profile, int k)
{
    KeyInfo *key = KeyOf(profile, k);
    // k must also be below KeyCount, and a profile whose id is 0 yields no key.
    return key && k < KeyCount && profile.profileId != 0 ? key : nullptr;
}
}  // namespace

bool MacroLimitAllows(const ProfileRecord &profile, int k, uint32_t macroId, const MacroList &macros)
{
    return macroLimitAllows(profile, k, macroId, macros);
}

bool GestureMacroLimitAllows(const ProfileRecord &profile, int slot, uint32_t macroId, const MacroList &macros)
{
    // An invalid slot leaves no place out, so every key and every gesture is counted.
    const int place = slot >= 0 && slot < GestureCount ? MaxKeys + slot : -1;
    return macroLimitAllows(profile, place, macroId, macros);
}

KeyAssignment AssignKeyFunction(ProfileRecord &profile, int k, const KeyFunc &chosen, const MacroList &macros)
{
    KeyInfo *key = layoutKey(profile, k);
    if (!key)
        return KeyAssignment::NoKey;
    if (chosen.type() == FunType::Macro && !MacroLimitAllows(profile, k, chosen.macroId, macros))
        return KeyAssignment::MacroLimit;
    // This check comes after the macro limit. sameTypedKey holds only for key-type functions, so a
    // macro choice is never Unchanged.
    if (sameTypedKey(chosen, key->normal))
        return KeyAssignment::Unchanged;
    // Resetting first supplies the rectangle and matrix index from the default, and takeFunction
    // then overwrites only the function fields.
    key->normal = g_defKEY[k].normal;
    takeFunction(key->normal, chosen);
    const MacroNameLookup names = [&macros](uint32_t id) { return macros.nameOf(id); };
    WriteLog("Key[%d][%d] set to %s (funid=0x%08x)", LayerIndex, k, qUtf8Printable(FunctionLabel(chosen, names)),
             chosen.funid);
    return sameAsDefault(chosen, g_defKEY[k].normal) ? KeyAssignment::AssignedDefault : KeyAssignment::Assigned;
}

bool HasKeyboardFnSlot(const KeyInfo &key)
{
    return key.fnSlot >= 0 && key.fnSlot < KeyboardFnSlots;
}

bool IsFnLayerFunction(const KeyFunc &func)
{
    switch (func.type()) {
    case FunType::Key:
        return CheckNewCombination(func.modifiers, func.keyCode, func.keyCode2) == CombinationFault::None;
    case FunType::Consumer:
    case FunType::Consumer2:
        return isPickerMediaCode(func.code());
    case FunType::Special:
        return isKeyboardFunction(func.funid);
    default:
        return false;
    }
}

FnKeyAssignment AssignFnKeyFunction(ProfileRecord &profile, int k, const KeyFunc &chosen)
{
    KeyInfo *key = layoutKey(profile, k);
    if (!key)
        return FnKeyAssignment::NoKey;
    if (!HasKeyboardFnSlot(*key))
        return FnKeyAssignment::NoFnSlot;
    const KeyFunc taken = withDefaultMediaType(chosen, g_defKEY[k].fn);
    // The default is tested before the macro and Fn-layer checks, so a key's Fn default is
    // accepted even when it would fail those checks.
    const bool isDefault = sameAsDefault(taken, g_defKEY[k].fn);
    if (!isDefault && taken.type() == FunType::Macro)
        return FnKeyAssignment::Macro;
    if (!isDefault && !IsFnLayerFunction(taken))
        return FnKeyAssignment::NotAnFnFunction;
    key->fn = g_defKEY[k].fn;
    takeFunction(key->fn, taken);
    WriteLog("Key[%d][%d] Fn set to %s (funid=0x%08x)", LayerIndex, k, qUtf8Printable(FunctionLabel(taken)),
             taken.funid);
    return isDefault ? FnKeyAssignment::AssignedDefault : FnKeyAssignment::Assigned;
}
