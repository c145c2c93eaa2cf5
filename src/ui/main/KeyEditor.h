#pragma once
// What a click on a key of the keyboard picture does. In the lighting view the lighting panel
// takes it; in the function view the key picker opens and its OK gives the key of the current
// profile the picked function, under the rules every caller shares. The Fn key cannot be changed:
// a click on it says so.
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
    void assignTo(ProfileRecord &profile, int k, const KeyFunc &chosen);

    QWidget &m_owner;
    std::function<void()> m_edited;
    KeyPicker m_picker;
    CKBColorDlg *m_picture = nullptr;
    MainPanel *m_lighting = nullptr;
};
