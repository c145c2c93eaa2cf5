#include "controls/PickerCapture.h"

#include "apply/VkToHid.h"
#include "controls/KeyComboCapture.h"

PickerCaptureHistory &SharedPickerHistory()
{
    static PickerCaptureHistory history;
    return history;
}

bool PickerCaptureEvent(CaptureBytes &capture, PickerCaptureHistory &history, int vk, bool release,
                        std::chrono::steady_clock::time_point now)
{
    if (vk <= 0 || vk > 0xFF)
        return false;  // a key without a virtual-key code
    if (vk == history.lastKey && release == history.lastRelease)
        return false;  // auto-repeat
    if (!release && (IsModifierKey(vk) || VkToHid(uint32_t(vk)) == 0))
        return false;  // not even remembered: the boxes give the modifiers, the keyboard lacks the key
    history.lastKey = vk;
    history.lastRelease = release;
    if (release)
        return false;

    if (now - history.lastPress >= PickerComboWindow)
        capture = {};
    history.lastPress = now;
    capture.key = uint8_t(vk);  // the keyboard plays one key: a second replaces the first
    capture.key2 = 0;
    return true;
}
