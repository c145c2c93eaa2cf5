#include "controls/ButtonLook.h"

namespace {
ButtonLook restingLook(const ButtonState &s)
{
    if (s.selected && s.hasSelectedImage)
        return {BtnImage::Selected, BtnColor::Normal, false};
    return {BtnImage::Normal, BtnColor::Normal, false};
}
}  // namespace

ButtonLook ChooseButtonLook(const ButtonState &s)
{
    const bool shift = s.pressShift && s.pressed;
    if (s.factoryStyle) {
        // A held press shows the hover look: only the latch shows the down image.
        if (s.latched) {
            if (s.disabled)
                return {BtnImage::Disabled, BtnColor::Normal, false};
            return {BtnImage::Down, BtnColor::Down, shift};
        }
        if (s.hover)
            return {BtnImage::Hover, BtnColor::Hover, false};
        if (s.disabled)
            return {BtnImage::Disabled, BtnColor::Normal, false};
        return restingLook(s);
    }
    if (s.latched || s.pressed)
        return {BtnImage::Down, BtnColor::Down, shift};
    if (s.hover)
        return {BtnImage::Hover, BtnColor::Hover, false};
    if (s.disabled)
        return {BtnImage::Disabled, BtnColor::Normal, false};
    return restingLook(s);
}
