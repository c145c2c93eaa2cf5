// Which keys the function view frames and dims in each layer.
#include "SettingsFixture.h"

#include "settings/KeyLayer.h"

#include <functional>

namespace {
using KeyLayerTest = SettingsFixture;
}  // namespace

// The fixture's layout gives key i Fn slot i up to 63 and no slot past that; the keyboard's table
// holds slots 0..47.
TEST_F(KeyLayerTest, FramesAndDimsFollowTheLayerShown)
{
    // Each case edits one key of a fresh profile, then gives the frame expected in each layer and
    // the dimming expected in the Fn layer.
    const struct {
        const char *what;
        int k;
        std::function<void(KeyInfo &)> change;
        // In the normal view a key is framed when either layer differs from the layout. In the Fn
        // view it is framed only when its Fn layer differs and its slot lies in 0..47. Compare
        // "its Fn layer changed" (true, true) with "a slot past the table, Fn changed" (true,
        // false).
        bool framedNormal, framedFn, dimmedFn;
    } cases[] = {
        {"a key as shipped", 3, [](KeyInfo &) {}, false, false, false},
        {"its normal layer changed", 3, [](KeyInfo &key) { key.normal.keyCode = 'Z'; }, true, false, false},
        {"its Fn layer changed", 3, [](KeyInfo &key) { key.fn.funid = 0x080000B0; }, true, true, false},
        {"its Fn rectangle alone moved", 3, [](KeyInfo &key) { key.fn.left = 7; }, false, false, false},
        {"the table's last slot", 47, [](KeyInfo &key) { key.fn.keyCode = 'C'; }, true, true, false},
        {"a slot past the table", 48, [](KeyInfo &) {}, false, false, true},
        {"a slot past the table, Fn changed", 50, [](KeyInfo &key) { key.fn.funid = 0x080000B0; }, true, false, true},
        {"no slot", 70, [](KeyInfo &) {}, false, false, true},
        {"a stored slot past the table", 3, [](KeyInfo &key) { key.fnSlot = 60; }, true, false, true},
    };
    for (const auto &c : cases) {
        // A new profile for each case keeps an earlier case's change from leaking into the next.
        ProfileRecord profile = NewProfileRecord(QStringLiteral("P"));
        c.change(profile.keys[c.k]);
        EXPECT_EQ(KeyFramed(profile, c.k, KeyLayer::Normal), c.framedNormal) << c.what;
        EXPECT_EQ(KeyFramed(profile, c.k, KeyLayer::Fn), c.framedFn) << c.what;
        // The normal layer is never expected to be dimmed, whatever the slot.
        EXPECT_FALSE(KeyDimmed(profile, c.k, KeyLayer::Normal)) << c.what;
        EXPECT_EQ(KeyDimmed(profile, c.k, KeyLayer::Fn), c.dimmedFn) << c.what;
    }
}

TEST_F(KeyLayerTest, NoKeyOutsideTheTableOrOfAnotherLayerIsFramedOrDimmed)
{
    ProfileRecord profile = NewProfileRecord(QStringLiteral("P"));
    // With no key holding a slot, nothing here depends on the layout's slot numbers.
    for (KeyInfo &key : profile.keys)
        key.fnSlot = -1;
    // -1, MaxKeys and 1000 are all outside the key table and must be neither framed nor dimmed in
    // either layer.
    for (const int k : {-1, MaxKeys, 1000})
        for (const KeyLayer layer : {KeyLayer::Normal, KeyLayer::Fn}) {
            EXPECT_FALSE(KeyFramed(profile, k, layer)) << k;
            EXPECT_FALSE(KeyDimmed(profile, k, layer)) << k;
        }
    // Key 70 has no slot and is dimmed in the Fn view of a fresh profile (see the case "no slot"
    // above). Once layerIndex is set to 1, it is expected not to be dimmed.
    profile.layerIndex = 1;
    EXPECT_FALSE(KeyDimmed(profile, 70, KeyLayer::Fn));
}
