/*
 * Builds the status line text. StateOf ranks the keyboard's state, ReadKeyboardStatus pairs that
 * state with the label of the profile recorded as being on the keyboard, and KeyboardStatusText
 * joins the two into one translated line.
 */
#include "ui/main/KeyboardStatus.h"

#include "base/TextTable.h"
#include "device/CUSBDriver.h"
#include "settings/ProfileList.h"
#include "ui/profiles/ProfileMenu.h"

namespace {

KeyboardState StateOf(CUSBDriver &driver, uint32_t keyboards, bool ownApplyIdle)
{
    // The checks run in order: not connected or denied comes before a second keyboard, which comes
    // before busy.
    if (!driver.IsConnected())
        return driver.AccessDenied() ? KeyboardState::NotPermitted : KeyboardState::NotConnected;
    if (keyboards > 1)
        return KeyboardState::TwoKeyboards;
    // The lock is tried only while this program's own apply is idle. The state reads Busy when the
    // lock cannot be taken and the driver reports it busy.
    const bool othersWriting = ownApplyIdle && !driver.TryLockSequence().ownsLock() && driver.LockBusy();
    return othersWriting ? KeyboardState::Busy : KeyboardState::Connected;
}

}  // namespace

KeyboardStatus ReadKeyboardStatus(CUSBDriver &driver, uint32_t keyboards, bool ownApplyIdle, const ProfileList &profiles,
                                  uint32_t onKeyboardId)
{
    KeyboardStatus status;
    status.state = StateOf(driver, keyboards, ownApplyIdle);
    status.onKeyboard = ListedProfileLabel(profiles, onKeyboardId);
    return status;
}

QString KeyboardStatusText(const KeyboardStatus &status)
{
    // NotConnected, NotPermitted and TwoKeyboards give their message alone, with no profile part.
    switch (status.state) {
    case KeyboardState::NotConnected:
        return Text(Tx::status_absent);
    case KeyboardState::NotPermitted:
        return Text(Tx::keyboard_denied);
    case KeyboardState::TwoKeyboards:
        return Text(Tc::msg11);
    case KeyboardState::Busy:
    case KeyboardState::Connected:
        break;
    }
    const QString state = Text(status.state == KeyboardState::Busy ? Tx::status_busy : Tx::status_connected);
    // When the label is empty, for example for an id not in the list, the state text stands alone
    // without the profile part.
    return status.onKeyboard.isEmpty() ? state : state + QLatin1Char(' ') + Text(Tx::status_profile).arg(status.onKeyboard);
}
