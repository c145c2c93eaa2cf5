// The key function picker's combination capture, driven with an injected clock.
#include "controls/PickerCapture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Feeds key events at given times (milliseconds from a start) into one capture.
class Capture {
public:
    Capture &press(int vk, int atMs) { return event(vk, false, atMs); }
    Capture &release(int vk, int atMs) { return event(vk, true, atMs); }
    // Press and release 50 ms later.
    Capture &tap(int vk, int atMs) { return press(vk, atMs).release(vk, atMs + 50); }
    CaptureBytes &bytes() { return m_bytes; }
    bool lastChanged() const { return m_changed; }
    PickerCaptureHistory &history() { return m_history; }

private:
    Capture &event(int vk, bool release, int atMs)
    {
        m_changed = PickerCaptureEvent(m_bytes, m_history, vk, release, m_start + std::chrono::milliseconds(atMs));
        return *this;
    }
    PickerCaptureHistory m_history;
    CaptureBytes m_bytes;
    bool m_changed = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now() + 10s;
};

CaptureBytes Keys(uint8_t key, uint8_t key2 = 0, uint8_t modifiers = 0)
{
    return {modifiers, key, key2, 0};
}
}  // namespace

// The keyboard plays one key with its modifiers: a second key replaces the first, never joins it.
TEST(PickerCapture, ASecondKeyReplacesTheFirst)
{
    Capture c;
    c.tap('A', 0).tap('B', 300);
    EXPECT_EQ(c.bytes(), Keys('B'));
    c.tap('C', 600);
    EXPECT_EQ(c.bytes(), Keys('C'));
}

TEST(PickerCapture, APressAt500MsOrLaterStartsANewCombination)
{
    Capture c;
    c.tap('A', 0);
    c.bytes().modifiers = 0x01;
    c.tap('B', 499);
    EXPECT_EQ(c.bytes(), Keys('B', 0, 0x01));

    Capture late;
    late.tap('A', 0);
    late.bytes().modifiers = 0x01;
    late.tap('B', 500);
    EXPECT_EQ(late.bytes(), Keys('B'));
    // The time counts from the last accepted press, not from the first key.
    late.bytes().modifiers = 0x01;
    late.tap('C', 900);
    EXPECT_EQ(late.bytes(), Keys('C', 0, 0x01));
}

TEST(PickerCapture, AutoRepeatAndARepeatedKeyLeaveOneKey)
{
    Capture held;
    held.press('A', 0).press('A', 30).press('A', 60);  // auto-repeat: the same event again
    EXPECT_EQ(held.bytes(), Keys('A'));
    EXPECT_FALSE(held.lastChanged());

    Capture twice;
    twice.tap('A', 0).tap('A', 200);
    EXPECT_EQ(twice.bytes(), Keys('A'));
}

TEST(PickerCapture, ModifierPressesChangeNothingAndAreNotRemembered)
{
    Capture c;
    c.tap('A', 0);
    for (const int modifier : {0x10, 0x11, 0x12, 0x5B, 0x5C, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}) {
        c.press(modifier, 100);
        EXPECT_FALSE(c.lastChanged()) << modifier;
        EXPECT_EQ(c.history().lastKey, 'A') << modifier;  // still A's release
        EXPECT_TRUE(c.history().lastRelease);
    }
    EXPECT_EQ(c.bytes(), Keys('A'));
    // The modifier presses did not restart the 500 ms either.
    c.bytes().modifiers = 0x01;
    c.tap('B', 400);
    EXPECT_EQ(c.bytes(), Keys('B', 0, 0x01));
}

TEST(PickerCapture, ControlKeysAreCapturedAsKeys)
{
    const struct {
        int vk;
        const char *what;
    } keys[] = {{0x1B, "Escape"}, {0x0D, "Enter"}, {0xFD, "keypad Enter"}, {0x09, "Tab"}, {0x70, "F1"}};
    for (const auto &key : keys) {
        Capture c;
        c.press(key.vk, 0);
        EXPECT_TRUE(c.lastChanged()) << key.what;
        EXPECT_EQ(c.bytes(), Keys(uint8_t(key.vk))) << key.what;
    }
}

// A ticked box sets its bit in the capture's modifier byte; a new combination clears it with the
// key, a second key within 500 ms keeps it.
TEST(PickerCapture, ANewCombinationClearsTheTypedModifierByte)
{
    Capture late;
    late.tap('A', 0);
    late.bytes().modifiers = 0x01;
    late.tap('B', 600);
    EXPECT_EQ(late.bytes(), Keys('B'));

    Capture full;
    full.tap('A', 0).tap('B', 100);
    full.bytes().modifiers = 0x01;
    full.tap('C', 200);
    EXPECT_EQ(full.bytes(), Keys('C', 0, 0x01));
}

// Keys without a virtual-key code, and codes the keyboard has no key for (the separator 0x6C,
// Help 0x2F), would be shown but never sent: they are not captured.
TEST(PickerCapture, KeysWithoutACodeOrAKeyboardUsageAreIgnored)
{
    Capture c;
    c.tap('A', 0);
    for (const int vk : {0, 0x1FF, 0x6C, 0x2F}) {
        c.press(vk, 100);
        EXPECT_FALSE(c.lastChanged()) << vk;
    }
    EXPECT_EQ(c.bytes(), Keys('A'));
}
