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
    // A selected button with a picture for it (the current page of a set) keeps that picture under
    // the pointer and while held, so that the current entry never looks like the others; the
    // text colour still answers the pointer.
    const bool marked = s.selected && s.hasSelectedImage;
    const BtnImage hoverImage = marked ? BtnImage::Selected : BtnImage::Hover;
    if (s.factoryStyle) {
        // A held press shows the hover look: only the latch shows the down image.
        if (s.latched) {
            if (s.disabled)
                return {BtnImage::Disabled, BtnColor::Normal, false};
            return {BtnImage::Down, BtnColor::Down, shift};
        }
        if (s.hover)
            return {hoverImage, BtnColor::Hover, false};
        if (s.disabled)
            return {BtnImage::Disabled, BtnColor::Normal, false};
        return restingLook(s);
    }
    if (s.latched)
        return {BtnImage::Down, BtnColor::Down, shift};
    if (s.pressed)
        return {marked ? BtnImage::Selected : BtnImage::Down, BtnColor::Down, shift};
    if (s.hover)
        return {hoverImage, BtnColor::Hover, false};
    if (s.disabled)
        return {BtnImage::Disabled, BtnColor::Normal, false};
    return restingLook(s);
}
