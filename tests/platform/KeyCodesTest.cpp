/*
 * Checks KeyCodes' conversions between Linux input scan codes, Qt key values and vk numbers, and
 * the character a vk types under a keyboard layout. Scan codes keep left and right modifiers and
 * keypad Enter apart as separate vk numbers, while a Qt key needs a second argument to say it came
 * from the keypad. Character lookup is tested once with the layout set through the environment and
 * once with layouts passed by name, the latter skipped in builds without xkbcommon.
 */
#include "platform/KeyCodes.h"

#include <Qt>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

TEST(KeyCodes, ScanCodesKeepTheSideOfModifiersAndKeypadEnter)
{
    const std::pair<int, int> events[] = {
        {KEY_LEFTCTRL, 0x11}, {KEY_RIGHTCTRL, 0xA3}, {KEY_LEFTSHIFT, 0x10}, {KEY_RIGHTSHIFT, 0xA1},
        {KEY_LEFTALT, 0x12}, {KEY_RIGHTALT, 0xA5}, {KEY_LEFTMETA, 0x5B}, {KEY_RIGHTMETA, 0x5C},
        {KEY_ENTER, 0x0D}, {KEY_KPENTER, 0xFD}, {KEY_A, 0x41}, {KEY_KP7, 0x67}, {KEY_F12, 0x7B},
        {KEY_102ND, 0xE2}, {KEY_MUTE, 0},
    };
    // Each pair is a scan code and the vk it must give; KEY_MUTE has no vk, so 0 is expected.
    for (auto [scan, vk] : events)
        EXPECT_EQ(KeyCodes::vkOfScanCode(scan), vk) << scan;
    // Only a nonzero answer is required, because the way back need not return the same number: the
    // table above reads KEY_LEFTSHIFT as 0x10, so a vk such as 0xA0 can come back as a different
    // one.
    for (int vk : {0x0D, 0x41, 0x5A, 0x30, 0x70, 0xA0, 0xA3, 0xBA, 0xDE, 0xFD})
        EXPECT_EQ(KeyCodes::vkOfScanCode(KeyCodes::scanCodeOfVk(vk)) != 0, true) << vk;
    // 0xFF has no scan code, and the answer for that is 0.
    EXPECT_EQ(KeyCodes::scanCodeOfVk(0xFF), 0);
}

// The second argument marks a keypad key: Key_5 gives 0x35 from the main row and 0x65 from the
// keypad, and keypad Enter gives 0xFD, the same vk KEY_KPENTER gives.
TEST(KeyCodes, QtKeysWithoutScanCode)
{
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_A, false), 0x41);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_5, false), 0x35);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_5, true), 0x65);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_Enter, true), 0xFD);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_Return, false), 0x0D);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_F3, false), 0x72);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_Control, false), 0x11);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_Semicolon, false), 0xBA);
    EXPECT_EQ(KeyCodes::vkOfQtKey(Qt::Key_VolumeUp, false), 0);
}

TEST(KeyCodes, CharactersOfTheLayout)
{
    // The layout is set before any lookup so that the expected characters are those of the US
    // layout, whatever the machine uses.
    qputenv("XKB_DEFAULT_LAYOUT", "us");
    EXPECT_EQ(KeyCodes::characterOfVk(0x41), QStringLiteral("a"));
    EXPECT_EQ(KeyCodes::characterOfVk(0xBF), QStringLiteral("/"));
    EXPECT_EQ(KeyCodes::characterOfVk(0x6B), QStringLiteral("+"));
    // Enter and F12 (0x7B, as in the scan code table) both give an empty string rather than a
    // character.
    EXPECT_EQ(KeyCodes::characterOfVk(0x0D), QString());  // control characters are no names
    EXPECT_EQ(KeyCodes::characterOfVk(0x7B), QString());
}

// A key's character follows the layout it is read on, while its code stays the key's place:
// on a German keyboard the key of Y types z and the key of the US minus types ß.
TEST(KeyCodes, CharactersFollowTheLayout)
{
#ifndef VARKEL_HAVE_XKBCOMMON
    // GTEST_SKIP returns from the test body, so the cases below never run in such builds.
    GTEST_SKIP() << "built without xkbcommon: every layout reads as US";
#endif
    const struct {
        int vk;
        const char *us, *de;
    } cases[] = {
        {0x59, "y", "z"}, {0x5A, "z", "y"}, {0x41, "a", "a"}, {0x31, "1", "1"},
        {0xBD, "-", "\xc3\x9f"}, {0xBA, ";", "\xc3\xb6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vk);
        EXPECT_EQ(KeyCodes::characterOfVkInLayout(c.vk, QStringLiteral("us")), QString::fromUtf8(c.us));
        EXPECT_EQ(KeyCodes::characterOfVkInLayout(c.vk, QStringLiteral("de")), QString::fromUtf8(c.de));
    }
}
