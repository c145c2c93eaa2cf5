#pragma once
// The function view's switch between the keys' own functions and those played with Fn held: two
// skinned buttons, "Normal" and "Fn", in the lighting panel where its lighting controls sit in the
// lighting view. The shown layer's button is held down; a click on the other shows that layer on
// the keyboard picture (marks, dimmed keys, and the layer a key click edits). The switch is there
// only while the picture shows the function view; the layer chosen stays when the view changes.
#include "controls/CPngBtn.h"
#include "settings/KeyLayer.h"

#include <QObject>
#include <QPoint>
#include <array>

class CKBColorDlg;
class QFont;
class QImage;
class QWidget;

class LayerSwitch : public QObject {
public:
    // The buttons' place in the main window.
    static const QPoint At;
    static constexpr int ButtonWidth = 103;
    static constexpr int ButtonGap = 6;

    // Places the buttons on window, cut from its background picture; picture is the keyboard
    // picture the switch drives. Without their skin images the buttons stay hidden.
    void create(QWidget *window, const QImage &background, const QFont &font, CKBColorDlg *picture);

    // Shows the buttons while the picture is on its page and shows the function view.
    void follow();
    // Shows layer on the picture and holds its button down.
    void choose(KeyLayer layer);
    KeyLayer layer() const { return m_layer; }
    CPngBtn &button(KeyLayer layer) { return m_buttons[size_t(layer)]; }

private:
    std::array<CPngBtn, 2> m_buttons;  // by KeyLayer
    CKBColorDlg *m_picture = nullptr;
    KeyLayer m_layer = KeyLayer::Normal;
};
