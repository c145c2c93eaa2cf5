#include "controls/KeyEventCode.h"

#include "platform/KeyCodes.h"

#include <QKeyEvent>

int VirtualKeyOfEvent(const QKeyEvent &event)
{
    // X11 and Wayland report evdev codes shifted by 8.
    const int native = int(event.nativeScanCode());
    if (native > 8) {
        if (const int vk = KeyCodes::vkOfScanCode(native - 8))
            return vk;
    }
    return KeyCodes::vkOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}
