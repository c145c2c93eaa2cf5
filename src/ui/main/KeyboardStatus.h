#pragma once
// The one-line state of the keyboard that the main window shows under its picture: whether the
// program can write to the keyboard, and which profile it holds.
#include <QString>
#include <cstdint>

class CUSBDriver;
class ProfileList;

enum class KeyboardState { Connected, NotConnected, NotPermitted, TwoKeyboards, Busy };

struct KeyboardStatus {
    KeyboardState state = KeyboardState::NotConnected;
    QString onKeyboard;  // the label of the profile last applied; empty: none known
};

// Reads the state off the driver, given how many keyboards are plugged in (counting them scans
// the devices: the caller counts when something was plugged or unplugged). With ownApplyIdle
// (no apply of this program runs), the keyboard's lock is tried without waiting: held, another
// program is writing to the keyboard.
KeyboardStatus ReadKeyboardStatus(CUSBDriver &driver, uint32_t keyboards, bool ownApplyIdle, const ProfileList &profiles,
                                  uint32_t onKeyboardId);
QString KeyboardStatusText(const KeyboardStatus &status);
