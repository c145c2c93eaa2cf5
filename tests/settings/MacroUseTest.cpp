/*
 * Checks IsMacroInUse across a list of five profiles whose keys and gestures start with plain key
 * functions only. Each case builds a new list, writes one function into a chosen layer of one key
 * or gesture, and asks whether macro id 0x123456 is in use. A slot counts only when its function
 * has the macro type and the matching macroId. The same number under a key function, a different
 * macro id, or a gesture's Fn layer is expected not to count.
 */
#include "settings/MacroUse.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
constexpr uint32_t Sought = 0x123456;
// The function type sits in the top byte of funid, so this is a macro function with zero in the
// low 24 bits.
constexpr uint32_t MacroFunid = uint32_t(FunType::Macro) << 24;

enum class Slot { None, Normal, Fn, Gesture, GestureFn };

struct UseCase {
    const char *what;
    int profile;  // 0-based position in the list
    Slot slot;
    int index;    // key or gesture index
    uint32_t funid;
    uint32_t macroId;
    bool inUse;
};

// Five profiles whose keys and gestures all hold plain key functions.
void FillProfiles(ProfileList &profiles)
{
    // One record is reused for all five profiles, with its profileId set to 1..5 before each
    // append.
    auto record = std::make_unique<ProfileRecord>();
    for (KeyInfo &key : record->keys) {
        key.normal.funid = FunidKey;
        key.fn.funid = FunidKey;
    }
    for (KeyInfo &gesture : record->gestures)
        gesture.normal.funid = FunidKeyAlt;
    for (uint32_t id = 1; id <= 5; ++id) {
        record->profileId = id;
        ASSERT_TRUE(profiles.append(*record));
    }
}

// Maps a slot to the address of that key's or gesture's layer function. Slot::None yields null, so
// the case writes nothing.
KeyFunc *FunctionAt(ProfileRecord &profile, Slot slot, int index)
{
    switch (slot) {
    case Slot::None:
        return nullptr;
    case Slot::Normal:
        return &profile.keys[index].normal;
    case Slot::Fn:
        return &profile.keys[index].fn;
    case Slot::Gesture:
        return &profile.gestures[index].normal;
    case Slot::GestureFn:
        return &profile.gestures[index].fn;
    }
    return nullptr;
}
}  // namespace

TEST(MacroUse, AMacroIsInUseWhenAKeyOrGestureOfAnyProfileHoldsIt)
{
    const UseCase cases[] = {
        {"nothing holds it", 0, Slot::None, 0, 0, 0, false},
        {"normal layer, last key of the 4th profile", 3, Slot::Normal, MaxKeys - 1, MacroFunid, Sought, true},
        {"Fn layer, first key", 1, Slot::Fn, 0, MacroFunid, Sought, true},
        {"last gesture of the 5th profile", 4, Slot::Gesture, GestureCount - 1, MacroFunid, Sought, true},
        {"key function with that number in macroId", 0, Slot::Normal, 7, FunidKey, Sought, false},
        {"Fn-layer key function with that number in macroId", 2, Slot::Fn, 7, FunidKey, Sought, false},
        {"another macro", 0, Slot::Normal, 7, MacroFunid, Sought + 1, false},
        {"the unused Fn layer of a gesture", 0, Slot::GestureFn, 0, MacroFunid, Sought, false},
    };
    for (const UseCase &c : cases) {
        ProfileList profiles;
        FillProfiles(profiles);
        // The list is rebuilt for every case, so only this case's single write can make the macro
        // count as used.
        if (KeyFunc *function = FunctionAt(*profiles.at(c.profile), c.slot, c.index)) {
            function->funid = c.funid;
            function->macroId = c.macroId;
        }
        EXPECT_EQ(IsMacroInUse(profiles, Sought), c.inUse) << c.what;
    }
}
