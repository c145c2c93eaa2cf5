#pragma once
// The skinned buttons of the main window, placed on its background picture: minimise and close,
// the three profile buttons, the macro editor and restore buttons, OK, Cancel and Apply, and the
// two page buttons above the keyboard picture. What a click does is the window's business.
#include "controls/CPngBtn.h"

#include <QRect>
#include <array>

class QFont;
class QImage;
class QWidget;

struct MainButtons {
    // Places every button on window, cut from background. picture is the keyboard picture's
    // rectangle; without gestures the page buttons stay hidden. A button whose skin images are
    // missing is hidden.
    void create(QWidget *window, const QImage &background, const QFont &font, const QRect &picture, bool gestures);
    // Marks the page button of the page shown.
    void ShowPage(bool keyboard);

    static constexpr std::array<QRect, 3> ProfileRects{QRect(30, 87, 223, 25), QRect(30, 122, 223, 25),
                                                       QRect(30, 157, 223, 25)};

    CPngBtn min, close, ok, cancel, apply, macro, restore, keyboardPage, gesturePage;
    std::array<CPngBtn, 3> profiles;
};
