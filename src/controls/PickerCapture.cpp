#include "controls/PickerCapture.h"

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
    if (!release && IsModifierKey(vk))
        return false;  // not even remembered: the boxes give the modifiers
    history.lastKey = vk;
    history.lastRelease = release;
    if (release)
        return false;

    if (capture.key != 0 && capture.key2 != 0)
        capture = {};
    if (now - history.lastPress >= PickerComboWindow)
        capture = {};
    history.lastPress = now;
    const auto code = uint8_t(vk);
    if (capture.key == 0 || capture.key == code)
        capture.key = code;
    else if (capture.key2 == 0)
        capture.key2 = code;
    return true;
}
