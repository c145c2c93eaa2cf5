/*
 * Decides how the function view marks each key in the shown layer: framed when the key differs
 * from its default, dimmed when the Fn layer cannot hold a function for it.
 */
#include "settings/KeyLayer.h"

#include "config/KeyLayout.h"
#include "settings/KeyAssignment.h"
#include "settings/ProfileRecord.h"

namespace {
// As IsKeyChanged compares a layer with its default.
bool sameFunction(const KeyFunc &now, const KeyFunc &def)
{
    return now.funid == def.funid && now.modifiers == def.modifiers && now.keyCode == def.keyCode
        && now.keyCode2 == def.keyCode2;
}
}  // namespace

bool KeyFramed(const ProfileRecord &profile, int k, KeyLayer layer)
{
    const KeyInfo *key = KeyOf(profile, k);
    if (!key)
        return false;
    if (layer == KeyLayer::Normal)
        return IsKeyChanged(profile, k);
    // Only the fn function is compared here, and a changed fn on a key without a keyboard Fn slot
    // is never framed.
    return HasKeyboardFnSlot(*key) && !sameFunction(key->fn, g_defKEY[k].fn);
}

bool KeyDimmed(const ProfileRecord &profile, int k, KeyLayer layer)
{
    const KeyInfo *key = KeyOf(profile, k);
    return layer == KeyLayer::Fn && key && !HasKeyboardFnSlot(*key);
}
