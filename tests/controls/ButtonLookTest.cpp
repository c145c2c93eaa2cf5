/*
 * Checks ChooseButtonLook against a table of states, each mapped to the image, text colour and
 * shift flag a button is drawn with. The table shows how factory and plain buttons differ. A
 * factory button shows hover rather than down while it is held, and down only when latched. A
 * plain button shows down while pressed, and a latch wins over hover and disabled. The selected
 * image appears only when hasSelected says one exists. A disabled factory button keeps the normal
 * colour even when latched.
 */
#include "controls/ButtonLook.h"

#include <gtest/gtest.h>

namespace {
// Fills ButtonState in field order. The last three flags default to false, so most cases pass just
// five flags.
ButtonState State(bool factory, bool latched, bool hover, bool pressed, bool disabled, bool selected = false,
                  bool hasSelected = false, bool pressShift = false)
{
    return {factory, latched, hover, pressed, disabled, selected, hasSelected, pressShift};
}
}  // namespace

TEST(ButtonLook, StateRulesPickImageAndColour)
{
    // Cases are compared with EXPECT_EQ, so ButtonLook needs operator==. The third field is true
    // only where shift is held during a press.
    struct Case {
        const char *what;
        ButtonState state;
        ButtonLook look;
    } cases[] = {
        {"factory: resting", State(true, false, false, false, false), {BtnImage::Normal, BtnColor::Normal, false}},
        {"factory: held press shows hover, not down", State(true, false, true, true, false), {BtnImage::Hover, BtnColor::Hover, false}},
        {"factory: latched shows down", State(true, true, true, false, false), {BtnImage::Down, BtnColor::Down, false}},
        {"factory: disabled latched", State(true, true, false, false, true), {BtnImage::Disabled, BtnColor::Normal, false}},
        {"factory: disabled", State(true, false, false, false, true), {BtnImage::Disabled, BtnColor::Normal, false}},
        {"factory: selected with image", State(true, false, false, false, false, true, true), {BtnImage::Selected, BtnColor::Normal, false}},
        {"factory: selected without image", State(true, false, false, false, false, true, false), {BtnImage::Normal, BtnColor::Normal, false}},
        {"factory: selected image stays under the pointer", State(true, false, true, false, false, true, true), {BtnImage::Selected, BtnColor::Hover, false}},
        {"factory: latched beats selected", State(true, true, false, false, false, true, true), {BtnImage::Down, BtnColor::Down, false}},
        {"factory: latched pressed with shift", State(true, true, true, true, false, false, false, true), {BtnImage::Down, BtnColor::Down, true}},
        {"plain: pressed shows down", State(false, false, true, true, false), {BtnImage::Down, BtnColor::Down, false}},
        {"plain: pressed with shift", State(false, false, true, true, false, false, false, true), {BtnImage::Down, BtnColor::Down, true}},
        {"plain: latched beats hover", State(false, true, true, false, false), {BtnImage::Down, BtnColor::Down, false}},
        {"plain: latched beats disabled", State(false, true, false, false, true), {BtnImage::Down, BtnColor::Down, false}},
        {"plain: hover", State(false, false, true, false, false), {BtnImage::Hover, BtnColor::Hover, false}},
        {"plain: disabled", State(false, false, false, false, true), {BtnImage::Disabled, BtnColor::Normal, false}},
        {"plain: selected image stays while held", State(false, false, true, true, false, true, true), {BtnImage::Selected, BtnColor::Down, false}},
        {"plain: selected without image shows hover", State(false, false, true, false, false, true, false), {BtnImage::Hover, BtnColor::Hover, false}},
        {"plain: hover with shift, not pressed", State(false, false, true, false, false, false, false, true), {BtnImage::Hover, BtnColor::Hover, false}},
    };
    // The case's description is streamed into each failure, so a mismatch names the rule that
    // broke.
    for (const Case &c : cases)
        EXPECT_EQ(ChooseButtonLook(c.state), c.look) << c.what;
}
