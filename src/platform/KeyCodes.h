#pragma once
// Windows virtual-key codes <-> Linux evdev scan codes, and the character a key types on the
// current keyboard layout (xkbcommon where available, US layout otherwise).
#include <QString>
#include <cstdint>

namespace KeyCodes {
// evdev key code (KEY_* of linux/input-event-codes.h) of a virtual-key code; 0 when none.
int scanCodeOfVk(int vk);
// Virtual-key code of an evdev key code (side-specific modifiers, 0xFD for keypad Enter); 0 when none.
int vkOfScanCode(int scanCode);
// Virtual-key code of a Qt key (Qt::Key value and keypad flag), for key events without a scan code.
int vkOfQtKey(int qtKey, bool keypad);
// The character the key types with no modifier held on the session's layout (XKB_DEFAULT_*, else
// the system's /etc/default/keyboard, else US), or an empty string.
QString characterOfVk(int vk);
// The same on a named layout ("de", "fr"...), US without xkbcommon.
QString characterOfVkInLayout(int vk, const QString &layout);
}
