#pragma once
// The Windows virtual-key code of a Qt key event: from the evdev scan code where the platform
// gives one (side-specific modifiers, 0xFD for keypad Enter), else from the Qt key.
class QKeyEvent;

int VirtualKeyOfEvent(const QKeyEvent &event);
