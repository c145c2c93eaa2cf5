#pragma once
// What a click on a key of the keyboard picture does. In the lighting view the lighting panel
// takes it; in the function view the key picker opens and its OK gives the key of the current
// profile the picked function, under the rules every caller shares. The Fn key cannot be changed:
// a click on it says so. While the picture shows the Fn layer the picker opens for the key's Fn
// layer, and a key without a place in the keyboard's Fn table says that it has none.
#include "config/KeyInfo.h"

#include <functional>

class CKBColorDlg;
class MainPanel;
struct ProfileRecord;
class QWidget;

class KeyEditor {
public:
    // The key function picker: key index and the key's record in; true on OK with the record
    // filled with the chosen function.
    using KeyPicker = std::function<bool(QWidget *owner, int keyIndex, KeyInfo &key)>;

    // owner shows the picker and the boxes; edited runs after a key took a new function.
    KeyEditor(QWidget &owner, std::function<void()> edited);

    void setPicker(KeyPicker picker) { m_picker = std::move(picker); }
    // The picker of a key's Fn layer: the record in, true on OK with its Fn layer chosen. The
    // key function picker in its Fn layer unless set otherwise.
    void setFnPicker(KeyPicker picker) { m_fnPicker = std::move(picker); }
    void setPicture(CKBColorDlg *picture) { m_picture = picture; }
    void setLighting(MainPanel *panel) { m_lighting = panel; }

    // Opens the picker for keyIndex (a key, or the gesture slots' macro-only index) on behalf of
    // owner; false when there is no picker or it was cancelled.
    bool pick(QWidget *owner, int keyIndex, KeyInfo &key) const;
    // Key k of the picture was clicked.
    void clicked(int k);
    // Gives key k of the current profile the function chosen, and marks it on the picture.
    void assign(int k, const KeyFunc &chosen);

private:
    void clickedFn(const ProfileRecord &profile, int k);
    ProfileRecord *pickedFor(uint32_t profileId, int k) const;
    void assignTo(ProfileRecord &profile, int k, const KeyFunc &chosen);
    void assignFnTo(ProfileRecord &profile, int k, const KeyFunc &chosen);
    void assigned(const ProfileRecord &profile, int k);

    QWidget &m_owner;
    std::function<void()> m_edited;
    KeyPicker m_picker;
    KeyPicker m_fnPicker;
    CKBColorDlg *m_picture = nullptr;
    MainPanel *m_lighting = nullptr;
};
