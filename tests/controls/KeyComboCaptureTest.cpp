#include "controls/KeyComboCapture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Feeds key events at given times (milliseconds from a start) into one capture.
class Capture {
public:
    explicit Capture(CaptureFlags flags = {}) : m_flags(flags) {}
    Capture &press(int vk, int atMs) { return event(vk, false, atMs); }
    Capture &release(int vk, int atMs) { return event(vk, true, atMs); }
    const KeyCombo &combo() const { return m_combo; }
    bool lastChanged() const { return m_changed; }

private:
    Capture &event(int vk, bool release, int atMs)
    {
        m_changed = CaptureKeyEvent(m_combo, m_history, vk, release, m_flags, m_start + std::chrono::milliseconds(atMs));
        return *this;
    }
    CaptureFlags m_flags;
    CaptureHistory m_history;
    KeyCombo m_combo;
    bool m_changed = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now() + 10s;
};

KeyCombo Combo(uint8_t modifiers, uint8_t key, uint8_t key2 = 0)
{
    return {modifiers, key, key2, 0};
}
}  // namespace

// The keyboard plays one key with its modifiers: a second key replaces the first, never joins it.
TEST(KeyComboCapture, ModifiersThenAKeyALaterKeyReplacesIt)
{
    Capture c;
    c.press(0x11, 0).press(0x10, 200).press('A', 400);
    EXPECT_EQ(c.combo(), Combo(0x03, 'A'));
    c.release('A', 500).press('B', 600);
    EXPECT_EQ(c.combo(), Combo(0x03, 'B'));
    c.release('B', 700).press('C', 800);
    EXPECT_EQ(c.combo(), Combo(0x03, 'C'));
}

TEST(KeyComboCapture, APauseOfASecondStartsOver)
{
    Capture c;
    c.press(0x11, 0).press('A', 999);
    EXPECT_EQ(c.combo(), Combo(0x01, 'A'));
    c.release('A', 1200).press('B', 1999);
    EXPECT_EQ(c.combo(), Combo(0, 'B'));
}

TEST(KeyComboCapture, PressingAHeldModifierAgainStartsOver)
{
    Capture c;
    c.press(0x11, 0).press('A', 100).release('A', 150).release(0x11, 200).press(0x11, 300);
    EXPECT_EQ(c.combo(), Combo(0x01, 0));
    // Either side counts: right Ctrl after left Ctrl starts over with the right one.
    c.press(0xA3, 400);
    EXPECT_EQ(c.combo(), Combo(0x10, 0));
}

TEST(KeyComboCapture, SideSpecificCodesSetTheirOwnBits)
{
    Capture c;
    c.press(0xA1, 0).press(0xA5, 10).press(0x5C, 20);
    EXPECT_EQ(c.combo(), Combo(0x20 | 0x40 | 0x80, 0));
    // The other side of a held modifier starts over too; unsided codes count as left.
    c.press(0x12, 30);
    EXPECT_EQ(c.combo(), Combo(0x04, 0));
    c.press(0x5B, 40).press(0xA0, 50);
    EXPECT_EQ(c.combo(), Combo(0x04 | 0x08 | 0x02, 0));
}

TEST(KeyComboCapture, KeysTheKeyboardLacksAreIgnored)
{
    Capture c;
    c.press(0x11, 0).press('A', 100);
    for (const int vk : {0x6C, 0x2F}) {  // separator, Help
        c.press(vk, 200);
        EXPECT_FALSE(c.lastChanged()) << vk;
    }
    EXPECT_EQ(c.combo(), Combo(0x01, 'A'));
}

TEST(KeyComboCapture, AutoRepeatIsIgnored)
{
    Capture c;
    c.press('A', 0);
    EXPECT_TRUE(c.lastChanged());
    c.press('A', 30);
    EXPECT_FALSE(c.lastChanged());
    EXPECT_EQ(c.combo(), Combo(0, 'A'));
}

TEST(KeyComboCapture, SameKeyTwiceStaysTheFirstKey)
{
    Capture c;
    c.press('A', 0).release('A', 50).press('A', 100);
    EXPECT_EQ(c.combo(), Combo(0, 'A'));
}

TEST(KeyComboCapture, SingleKeyReplacesAndNoModifiersIgnoresThem)
{
    Capture single(CaptureFlags{true, false});
    single.press(0x11, 0).press('A', 100);
    EXPECT_EQ(single.combo(), Combo(0, 'A'));
    single.release('A', 150).press('B', 200);
    EXPECT_EQ(single.combo(), Combo(0, 'B'));

    Capture plain(CaptureFlags{true, true});
    plain.press('A', 0).press(0x10, 100);
    EXPECT_FALSE(plain.lastChanged());
    EXPECT_EQ(plain.combo(), Combo(0, 0));  // the press cleared it, the modifier added nothing
    plain.press('B', 200);
    EXPECT_EQ(plain.combo(), Combo(0, 'B'));
}
