#pragma once
// The key function picker's combination capture: key presses and releases (Windows virtual-key
// codes) give the combination's key, a later press replacing an earlier one; its modifiers come only from the picker's check
// boxes, so modifier presses are ignored. A press 500 ms or more after the previous one starts a
// new combination.
#include "settings/PickerResult.h"

#include <chrono>

// The last event and the time of the last accepted press, shared by every picker of the process
// and kept between openings (not the message dialog's history).
struct PickerCaptureHistory {
    int lastKey = -1;
    bool lastRelease = false;
    std::chrono::steady_clock::time_point lastPress{};
};
PickerCaptureHistory &SharedPickerHistory();

constexpr std::chrono::milliseconds PickerComboWindow{500};

// One key event at time now; codes outside 1..255 (keys without a virtual-key code) and codes the
// keyboard has no usage for are ignored.
// True when a press changed the capture and its display is to be
// refreshed.
bool PickerCaptureEvent(CaptureBytes &capture, PickerCaptureHistory &history, int vk, bool release,
                        std::chrono::steady_clock::time_point now);
