#pragma once
// Which state image and text colour a skinned button shows: the state rules of CPngBtn as one
// pure function, so that they can be checked without a window.

enum class BtnImage { None, Normal, Hover, Down, Disabled, Selected };
enum class BtnColor { Normal, Hover, Down };

struct ButtonState {
    bool factoryStyle = false;
    bool latched = false;
    bool hover = false;
    bool pressed = false;
    bool disabled = false;
    bool selected = false;
    bool hasSelectedImage = false;
    bool pressShift = false;
};

struct ButtonLook {
    BtnImage image = BtnImage::Normal;
    BtnColor color = BtnColor::Normal;
    bool shifted = false;  // the state image drawn one pixel left and down
    bool operator==(const ButtonLook &) const = default;
};

ButtonLook ChooseButtonLook(const ButtonState &state);
