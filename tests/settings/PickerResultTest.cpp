// The records the key function picker's OK stores, page by page, and the restore-default record.
#include "SettingsFixture.h"

#include "settings/PickerResult.h"

#include <cstring>

namespace {

// A caller's record with every byte set, so that a result that is not all zero but its page's
// fields shows.
KeyInfo filledRecord()
{
    KeyInfo record;
    std::memset(&record, 0xAB, sizeof record);
    return record;
}

bool sameBytes(const KeyInfo &a, const KeyInfo &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

KeyInfo expected(uint32_t funid, uint32_t macroId = 0, uint8_t modifiers = 0, uint8_t key = 0, uint8_t key2 = 0)
{
    KeyInfo record{};
    record.normal.funid = funid;
    record.normal.macroId = macroId;
    record.normal.modifiers = modifiers;
    record.normal.keyCode = key;
    record.normal.keyCode2 = key2;
    return record;
}

PickerChoice onPage(int page)
{
    PickerChoice choice;
    choice.page = page;
    return choice;
}

using PickerResultTest = SettingsFixture;
}  // namespace

TEST_F(PickerResultTest, OkWithoutAPageReturnsTheCallersRecordUnchanged)
{
    const KeyInfo current = filledRecord();
    PickerChoice choice = onPage(PickerChoice::NoPage);
    choice.capture = {0x01, 0x41, 0, 0};  // typed and chosen things on other pages do not count
    choice.mediaFunid = 0x04000021;
    const std::optional<KeyInfo> result = PickerOkResult(choice, current);
    ASSERT_TRUE(result);
    EXPECT_TRUE(sameBytes(*result, current));
}

TEST_F(PickerResultTest, EachPageGivesAnAllZeroRecordWithItsFunction)
{
    const struct {
        const char *what;
        PickerChoice choice;
        KeyInfo result;
    } cases[] = {
        {"Ctrl ticked alone", {1, {0x01, 0, 0, 0}, BoxCtrl, {}, 0}, expected(0x02000000, 0, 0x01)},
        {"Ctrl typed with A", {1, {0x01, 0x41, 0, 0}, 0, {}, 0}, expected(0x02000000, 0, 0x01, 0x41)},
        // A new combination cleared the typed modifier byte; the box is still ticked.
        {"Shift and Win ticked, byte cleared", {1, {0, 0x0D, 0, 0}, BoxShift | BoxWin, {}, 0},
         expected(0x02000000, 0, 0x0A, 0x0D)},
        {"keypad Enter", {1, {0, 0xFD, 0, 0}, 0, {}, 0}, expected(0x02000000, 0, 0, 0xFD)},
        {"a macro", {2, {}, 0, 0x123456u, 0}, expected(0x05000000, 0x123456)},
        {"a macro id beyond 24 bits is cut", {2, {}, 0, 0x7F123456u, 0}, expected(0x05000000, 0x123456)},
        {"a media function", {3, {}, 0, {}, 0x04000034}, expected(0x04000034)},
        {"a keyboard function", {4, {}, 0, {}, 0x04000034, 0x080000B2}, expected(0x080000B2)},
    };
    for (const auto &c : cases) {
        const std::optional<KeyInfo> result = PickerOkResult(c.choice, filledRecord());
        ASSERT_TRUE(result) << c.what;
        EXPECT_TRUE(sameBytes(*result, c.result)) << c.what;
    }
}

// Combinations the keyboard would not play as shown give no record, each with its reason.
TEST_F(PickerResultTest, CombinationsTheKeyboardCannotPlayGiveNoRecord)
{
    const struct {
        const char *what;
        CaptureBytes capture;
        uint8_t boxes;
        CombinationFault fault;
    } cases[] = {
        {"nothing typed or ticked", {}, 0, CombinationFault::NoKey},
        {"Ctrl and Alt ticked, no key", {0x01, 0, 0, 0}, BoxCtrl | BoxAlt, CombinationFault::ModifiersWithoutKey},
        {"right Ctrl and left Shift typed, no key", {0x12, 0, 0, 0}, 0, CombinationFault::ModifiersWithoutKey},
        {"A and B", {0, 0x41, 0x42, 0}, 0, CombinationFault::SecondKey},
        {"a key without a usage", {0, 0x6C, 0, 0}, BoxCtrl, CombinationFault::KeyWithoutUsage},
    };
    for (const auto &c : cases) {
        PickerChoice choice = onPage(PickerChoice::ComboPage);
        choice.capture = c.capture;
        choice.tickedBoxes = c.boxes;
        EXPECT_EQ(PickedComboFault(choice), c.fault) << c.what;
        EXPECT_FALSE(PickerOkResult(choice, filledRecord())) << c.what;
    }
    PickerChoice lone = onPage(PickerChoice::ComboPage);
    lone.tickedBoxes = BoxWin;  // one modifier alone is a key the keyboard can play
    EXPECT_EQ(PickedComboFault(lone), CombinationFault::None);
}

TEST_F(PickerResultTest, APageWithNothingChosenGivesNoRecord)
{
    PickerChoice media = onPage(PickerChoice::MediaPage);
    media.capture = {0x01, 0x41, 0, 0};  // the combination page's state is not the media page's
    PickerChoice macro = onPage(PickerChoice::MacroPage);
    macro.mediaFunid = 0x04000021;
    PickerChoice keyboard = onPage(PickerChoice::KeyboardPage);
    keyboard.mediaFunid = 0x04000021;
    for (const PickerChoice &choice : {onPage(PickerChoice::ComboPage), macro, media, keyboard})
        EXPECT_FALSE(PickerOkResult(choice, filledRecord())) << "page " << choice.page;
}

// For the Fn layer a page's function goes into the Fn layer of the caller's record, whose normal
// layer and Fn slot keep their bytes; no page keeps the whole record. There is no macro page.
TEST_F(PickerResultTest, TheFnLayerTakesThePagesFunctionAndKeepsTheRestOfTheRecord)
{
    const struct {
        const char *what;
        PickerChoice choice;
        std::optional<KeyFunc> fn;  // the Fn layer of the result; none: no record
    } cases[] = {
        {"Ctrl typed with C", {1, {0x01, 0x43, 0, 0}, 0, {}, 0, 0}, expected(0x02000000, 0, 0x01, 0x43).normal},
        {"a media function", {3, {}, 0, {}, 0x04000026, 0}, expected(0x04000026).normal},
        {"a keyboard function", {4, {}, 0, {}, 0, 0x080000A2}, expected(0x080000A2).normal},
        {"Ctrl and Alt without a key", {1, {0x05, 0, 0, 0}, 0, {}, 0, 0}, std::nullopt},
        {"the keyboard page with nothing chosen", {4, {}, 0, {}, 0x04000026, 0}, std::nullopt},
        {"a macro", {2, {}, 0, 0x123456u, 0, 0}, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<KeyInfo> result = PickerFnOkResult(c.choice, filledRecord());
        ASSERT_EQ(result.has_value(), c.fn.has_value()) << c.what;
        if (!result)
            continue;
        KeyInfo record = filledRecord();
        record.fn = *c.fn;
        EXPECT_TRUE(sameBytes(*result, record)) << c.what;
    }
    const std::optional<KeyInfo> untouched = PickerFnOkResult(onPage(PickerChoice::NoPage), filledRecord());
    ASSERT_TRUE(untouched);
    EXPECT_TRUE(sameBytes(*untouched, filledRecord()));
}

TEST_F(PickerResultTest, TheMediaListHoldsTwelveConsumerFunctionsOfType4)
{
    ASSERT_EQ(PickerMediaFunctions.size(), 12u);
    EXPECT_EQ(PickerMediaFunctions.front().funid, 0x04000021u);
    EXPECT_EQ(PickerMediaFunctions[2].text, Tc::next_media);
    EXPECT_EQ(PickerMediaFunctions[2].funid, 0x04000025u);
    EXPECT_EQ(PickerMediaFunctions.back().funid, 0x04000034u);
    for (const MediaFunction &media : PickerMediaFunctions)
        EXPECT_EQ(media.funid >> 24, 4u) << std::hex << media.funid;
}

TEST_F(PickerResultTest, RestoreGivesTheFactoryRecordOnlyForAKeyOfTheLayout)
{
    struct CountGuard {
        int saved = KeyCount;
        ~CountGuard() { KeyCount = saved; }
    } guard;
    KeyCount = 20;
    const std::optional<KeyInfo> key = DefaultKeyRecord(19);
    ASSERT_TRUE(key);
    EXPECT_TRUE(sameBytes(*key, g_defKEY[19]));
    for (const int outside : {-1, 20, MaxKeys, 1000})
        EXPECT_FALSE(DefaultKeyRecord(outside)) << outside;

    // The Fn layer's restore gives back its default alone.
    const std::optional<KeyInfo> fn = DefaultFnRecord(19, filledRecord());
    ASSERT_TRUE(fn);
    KeyInfo record = filledRecord();
    record.fn = g_defKEY[19].fn;
    EXPECT_TRUE(sameBytes(*fn, record));
    for (const int outside : {-1, 20, MaxKeys})
        EXPECT_FALSE(DefaultFnRecord(outside, filledRecord())) << outside;
}
