#include "ui/main/KeyEditor.h"

#include "base/Log.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/CMsgDlg.h"
#include "macro/MacroList.h"
#include "settings/KeyAssignment.h"
#include "settings/ProfileRecord.h"
#include "settings/SettingsStore.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/main/CVarkelDlg.h"

KeyEditor::KeyEditor(QWidget &owner, std::function<void()> edited) : m_owner(owner), m_edited(std::move(edited)) {}

bool KeyEditor::pick(QWidget *owner, int keyIndex, KeyInfo &key) const
{
    return m_picker && m_picker(owner, keyIndex, key);
}

void KeyEditor::clicked(int k)
{
    ProfileRecord *profile = SettingsStore::instance().currentProfile();
    if (!profile || k < 0 || k >= KeyCount)
        return;
    if (m_picture && m_picture->ViewState() == CKBColorDlg::ViewLighting) {
        if (m_lighting)
            m_lighting->KeyClicked(k);
        return;
    }
    if (k + 1 == Options().KeyUnSet) {
        if (m_picture)
            m_picture->ShowHint(k, Text(Tx::fn_fixed));
        return;
    }
    if (!m_picker) {
        WriteLog("Key %d clicked", k);
        return;
    }
    // The profiles may be read again while the picker is open (a replug, the tray): the choice
    // goes to the profile it was made for, found again by its id.
    const uint32_t id = profile->profileId;
    KeyInfo key = profile->keys[k];
    if (!m_picker(&m_owner, k, key))
        return;
    ProfileRecord *target = SettingsStore::instance().findProfile(id);
    if (!target) {
        WriteLog("Key %d: profile %06X is gone; the picked function is not kept", k, id);
        ShowMessage(&m_owner, Text(Tx::profile_gone));
        return;
    }
    assignTo(*target, k, key.normal);
}

void KeyEditor::assign(int k, const KeyFunc &chosen)
{
    if (ProfileRecord *profile = SettingsStore::instance().currentProfile())
        assignTo(*profile, k, chosen);
}

void KeyEditor::assignTo(ProfileRecord &profile, int k, const KeyFunc &chosen)
{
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
    if (m_picture && &profile == SettingsStore::instance().currentProfile())
        m_picture->SetKeyMark(k, IsKeyChanged(profile, k) ? 1 : 0);
    m_edited();
}
