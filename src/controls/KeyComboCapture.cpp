/*
 * Turns key presses and releases into a combo of modifier bits and one main key. A shared history
 * drops repeated events and starts a new combo after a pause of a second or more.
 */
#include "controls/KeyComboCapture.h"

#include "apply/VkToHid.h"

CaptureHistory &SharedCaptureHistory()
{
    static CaptureHistory history;
    return history;
}

bool IsModifierKey(int vk)
{
    return vk == 0x10 || vk == 0x11 || vk == 0x12 || vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5);
}

uint8_t ModifierBitOfKey(int vk)
{
    switch (vk) {
    case 0x10: case 0xA0: return 0x02;
    case 0x11: case 0xA2: return 0x01;
    case 0x12: case 0xA4: return 0x04;
    case 0x5B: return 0x08;
    case 0x5C: return 0x80;
    case 0xA1: return 0x20;
    case 0xA3: return 0x10;
    case 0xA5: return 0x40;
    default: return 0;
    }
}

namespace {
// Both sides of the modifier a key belongs to.
uint8_t bothSidesOf(uint8_t bit)
{
    switch (bit) {
    case 0x02: case 0x20: return 0x22;
    case 0x01: case 0x10: return 0x11;
    case 0x04: case 0x40: return 0x44;
    case 0x08: case 0x80: return 0x88;
    default: return 0;
    }
}
}  // namespace

bool CaptureKeyEvent(KeyCombo &combo, CaptureHistory &history, int vk, bool release,
                     CaptureFlags flags, std::chrono::steady_clock::time_point now)
{
    // An event that repeats the last recorded one (press after press of one key) is dropped;
    // releases record the key but never refresh lastPress.
    if (vk == history.lastKey && release == history.lastRelease)
        return false;  // auto-repeat
    if (!IsModifierKey(vk) && VkToHid(uint32_t(vk)) == 0)
        return false;  // the keyboard has no such key: shown, it would never be sent
    if (release) {
        history.lastKey = vk;
        history.lastRelease = true;
        return false;
    }
    const bool modifier = IsModifierKey(vk);
    if (flags.singleKey) {
        combo = {};
        // In single-key mode each press starts from an empty combo, even a press that is then
        // refused.
        if (flags.noModifiers && modifier)
            return false;
    }
    if (modifier) {
        if (flags.noModifiers)
            return false;
        // Pressing the other side of a modifier already held restarts the combo: with 0x02 held, a
        // key giving 0x20 meets bothSidesOf 0x22, so the combo is cleared and becomes 0x20 alone.
        if (combo.modifiers & bothSidesOf(ModifierBitOfKey(vk)))
            combo = {};
    }
    if (now - history.lastPress >= std::chrono::seconds(1))
        combo = {};
    history.lastPress = now;

    if (modifier) {
        combo.modifiers |= ModifierBitOfKey(vk);
    } else {
        combo.key = uint8_t(vk);  // the keyboard plays one key: a second replaces the first
        combo.key2 = 0;
    }
    history.lastKey = vk;
    history.lastRelease = false;
    return true;
}
