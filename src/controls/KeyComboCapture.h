#pragma once
// Key-combination capture: turns a stream of key presses and releases (Windows virtual-key
// codes, side-specific) into modifier bits plus one key (a later key replaces an earlier one), the way the capture dialogs
// build what the user types. A pause of a second or more starts a new combination.
#include <chrono>
#include <cstdint>

struct KeyCombo {
    uint8_t modifiers = 0;  // KeyFunc modifier bits
    uint8_t key = 0;
    uint8_t key2 = 0;
    uint8_t spare = 0;
    bool operator==(const KeyCombo &) const = default;
};

// The last event and the time of the last press, shared by every capture of the process.
struct CaptureHistory {
    int lastKey = -1;
    bool lastRelease = false;
    std::chrono::steady_clock::time_point lastPress{};
};
CaptureHistory &SharedCaptureHistory();

struct CaptureFlags {
    bool singleKey = false;    // every press starts a new combination
    bool noModifiers = false;  // modifier keys are ignored
};

bool IsModifierKey(int vk);
// The KeyFunc modifier bit of a modifier key (unsided codes count as left); 0 for other keys.
uint8_t ModifierBitOfKey(int vk);

// One key event; a key the keyboard has no usage for is ignored. True when the combination changed shape and its display must be refreshed.
bool CaptureKeyEvent(KeyCombo &combo, CaptureHistory &history, int vk, bool release,
                     CaptureFlags flags, std::chrono::steady_clock::time_point now);
