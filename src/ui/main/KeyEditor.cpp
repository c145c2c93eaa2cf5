/*
 * Routes a click on a key of the keyboard picture to the lighting panel, to a hint, or to a
 * function picker, and stores the picker's result in the profile it was opened for. clicked
 * chooses by the picture's view and layer. The normal layer goes through assignTo and
 * AssignKeyFunction, and the Fn layer through clickedFn, assignFnTo and AssignFnKeyFunction. Both
 * paths find the profile again by id once the modal picker closes, and both end in assigned, which
 * redraws the key when that profile is still current and then runs the edited callback.
 */
#include "ui/main/KeyEditor.h"

#include "base/Log.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/CMsgDlg.h"
#include "macro/MacroList.h"
#include "settings/CombinationRule.h"
#include "settings/KeyAssignment.h"
#include "settings/ProfileRecord.h"
#include "settings/SettingsStore.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/keys/CKeyFunPickDlg.h"
#include "ui/main/CVarkelDlg.h"

#include <cstring>

namespace {
// What the box says when the Fn layer refuses chosen.
QString fnRefusal(FnKeyAssignment refusal, const KeyFunc &chosen)
{
    switch (refusal) {
    case FnKeyAssignment::NoFnSlot:
        return Text(Tx::fn_no_slot);
    case FnKeyAssignment::Macro:
        return Text(Tx::fn_no_macro);
    default:
        break;
    }
    // Any other refusal, NotAnFnFunction included, gets this reply: the combination needs a key
    // when the chosen key function has modifiers and no key, and the general message otherwise.
    const bool modifiersAlone = chosen.type() == FunType::Key
        && CheckNewCombination(chosen.modifiers, chosen.keyCode, chosen.keyCode2) == CombinationFault::ModifiersWithoutKey;
    return modifiersAlone ? Text(Tx::combo_needs_key) : Text(Tc::msg3);
}
}  // namespace

KeyEditor::KeyEditor(QWidget &owner, std::function<void()> edited)
    : m_owner(owner), m_edited(std::move(edited)), m_fnPicker(RunFnKeyFunctionPicker)
{
}

bool KeyEditor::pick(QWidget *owner, int keyIndex, KeyInfo &key) const
{
    // With no picker set this returns false, the same as a cancel.
    return m_picker && m_picker(owner, keyIndex, key);
}

void KeyEditor::clicked(int k)
{
    ProfileRecord *profile = SettingsStore::instance().currentProfile();
    // Nothing happens before the profiles are loaded or for an index outside 0 to KeyCount-1.
    if (!profile || k < 0 || k >= KeyCount)
        return;
    // The lighting view comes before every other case, the Fn key included.
    if (m_picture && m_picture->ViewState() == CKBColorDlg::ViewLighting) {
        if (m_lighting)
            m_lighting->KeyClicked(k);
        return;
    }
    // KeyUnSet holds the Fn key as a one-based index: with KeyUnSet 5, a click on key 4 only shows
    // the fixed-key hint.
    if (k + 1 == Options().KeyUnSet) {
        if (m_picture)
            m_picture->ShowHint(k, Text(Tx::fn_fixed));
        return;
    }
    if (m_picture && m_picture->Layer() == KeyLayer::Fn) {
        clickedFn(*profile, k);
        return;
    }
    // Without a picker the click is only logged.
    if (!m_picker) {
        WriteLog("Key %d clicked", k);
        return;
    }
    // The picker edits a copy, so Cancel leaves the profile untouched, and the id finds the target
    // again afterwards.
    const uint32_t id = profile->profileId;
    KeyInfo key = profile->keys[k];
    if (!m_picker(&m_owner, k, key))
        return;
    // Only the normal layer of the returned record is assigned here.
    if (ProfileRecord *target = pickedFor(id, k))
        assignTo(*target, k, key.normal);
}

void KeyEditor::clickedFn(const ProfileRecord &profile, int k)
{
    // A key with no place in the keyboard's Fn table gets a hint and no picker.
    if (!HasKeyboardFnSlot(profile.keys[k])) {
        if (m_picture)
            m_picture->ShowHint(k, Text(Tx::fn_no_slot));
        return;
    }
    if (!m_fnPicker)
        return;
    const uint32_t id = profile.profileId;
    // opened keeps the record as it was before the picker, so the Fn bytes can be compared after
    // OK.
    const KeyInfo opened = profile.keys[k];
    KeyInfo key = opened;
    if (!m_fnPicker(&m_owner, k, key))
        return;
    ProfileRecord *target = pickedFor(id, k);
    // OK with nothing chosen leaves the stored bytes as they are, odd ones included.
    if (target && std::memcmp(&key.fn, &opened.fn, sizeof key.fn) != 0)
        assignFnTo(*target, k, key.fn);
}

// The profiles may be read again while a picker is open (a replug, the tray): the choice goes to
// the profile it was made for, found again by its id.
ProfileRecord *KeyEditor::pickedFor(uint32_t profileId, int k) const
{
    // A null return has already been logged and shown in a box, and the callers then drop the
    // choice.
    ProfileRecord *target = SettingsStore::instance().findProfile(profileId);
    if (!target) {
        WriteLog("Key %d: profile %06X is gone; the picked function is not kept", k, profileId);
        ShowMessage(&m_owner, Text(Tx::profile_gone));
    }
    return target;
}

void KeyEditor::assign(int k, const KeyFunc &chosen)
{
    if (ProfileRecord *profile = SettingsStore::instance().currentProfile())
        assignTo(*profile, k, chosen);
}

void KeyEditor::assignTo(ProfileRecord &profile, int k, const KeyFunc &chosen)
{
    // MacroLimit shows a box. Unchanged and NoKey return quietly, so neither the picture nor the
    // edited flag changes.
    switch (AssignKeyFunction(profile, k, chosen, MacroList::instance())) {
    case KeyAssignment::MacroLimit:
        ShowMessage(&m_owner, Text(Tc::page5));
        return;
    case KeyAssignment::Unchanged:
    case KeyAssignment::NoKey:
        return;
    case KeyAssignment::Assigned:
    case KeyAssignment::AssignedDefault:
        break;
    }
    assigned(profile, k);
}

void KeyEditor::assignFnTo(ProfileRecord &profile, int k, const KeyFunc &chosen)
{
    const FnKeyAssignment outcome = AssignFnKeyFunction(profile, k, chosen);
    switch (outcome) {
    case FnKeyAssignment::NoKey:
        return;
    case FnKeyAssignment::NoFnSlot:
    case FnKeyAssignment::Macro:
    case FnKeyAssignment::NotAnFnFunction:
        // Each refusal is logged with the function id and explained by fnRefusal.
        WriteLog("Key %d: the Fn layer refused funid=0x%08x", k, chosen.funid);
        ShowMessage(&m_owner, fnRefusal(outcome, chosen));
        return;
    case FnKeyAssignment::Assigned:
    case FnKeyAssignment::AssignedDefault:
        break;
    }
    assigned(profile, k);
}

// The picture frames, labels and warns of the key as the layer it shows has it.
void KeyEditor::assigned(const ProfileRecord &profile, int k)
{
    // A profile found by id that is no longer current is changed without redrawing the picture,
    // and edited runs in either case.
    if (m_picture && &profile == SettingsStore::instance().currentProfile())
        m_picture->RefreshKey(profile, k);
    m_edited();
}
