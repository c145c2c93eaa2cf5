/*
 * Lays out the main window's skinned buttons in one pass. The place helper gives each button the
 * same setup (the background cut at its spot, tooltips from the options, its text) and hides any
 * button whose pictures do not load. Minimise, close and the OK row take their points from the
 * options, the profile buttons take theirs from ProfileRects, and the macro and restore buttons
 * use fixed points. The two page buttons are placed relative to the keyboard picture. create ends
 * with the keyboard page marked.
 */
#include "ui/main/MainButtons.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CreatePngButton.h"
#include "controls/SkinImage.h"

#include <QFont>
#include <QImage>

namespace {
const QPoint MacroButtonAt(30, 219);
const QPoint RestoreButtonAt(30, 575);
constexpr int PageButtonsAbove = 50;  // the page buttons' top, above the keyboard picture
constexpr int PageButtonStep = 57 + 20;
}  // namespace

void MainButtons::create(QWidget *window, const QImage &background, const QFont &font, const QRect &picture,
                         bool gestures)
{
    const AppOptions &options = Options();
    // Each button gets its own normal, hover and down picture names. The profile, macro and
    // restore buttons use one picture for both normal and hover, so they show no hover change.
    auto place = [&](CPngBtn &button, const QString &normal, const QString &hover, const QString &down, QPoint at,
                     const QString &text) {
        PngButtonSetup setup;
        setup.parentBackground = &background;
        setup.backgroundPoint = at;
        setup.tooltip = options.BtnTips != 0;
        setup.text = text;
        if (!CreatePngButton(button, window, normal, hover, down, setup, at.x(), at.y()))
            button.hide();
        // The font is set even on a button that was hidden.
        button.SetFont(font);
    };
    place(min, QStringLiteral("min_nr.png"), QStringLiteral("min_ov.png"), QStringLiteral("min_ov.png"),
          QPoint(options.ptMin.x, options.ptMin.y), {});
    place(close, QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"), QStringLiteral("exit_ov.png"),
          QPoint(options.ptExit.x, options.ptExit.y), {});
    const QString buttonNr = QStringLiteral("button_nr.png"), buttonDn = QStringLiteral("button_dn.png");
    for (size_t n = 0; n < profiles.size(); ++n)
        place(profiles[n], buttonNr, buttonNr, buttonDn, ProfileRects[n].topLeft(),
              QStringLiteral("%1 %2").arg(Text(Tc::protitle)).arg(n + 1));
    place(macro, buttonNr, buttonNr, buttonDn, MacroButtonAt, Text(Tc::page2));
    place(restore, buttonNr, buttonNr, buttonDn, RestoreButtonAt, Text(Tc::restore));
    const QPoint okAt(options.ptApplyBtn.x, options.ptApplyBtn.y);
    // OK, Cancel and Apply stand in a row, one step apart. A step is the button width plus ApplyH,
    // so with BtnWH.x 80 and ApplyH 10, Cancel sits 90 and Apply 180 to the right of OK.
    const int step = options.BtnWH.x + options.ApplyH;
    const QString btnNr = QStringLiteral("btn_nr.png"), btnOv = QStringLiteral("btn_ov.png");
    place(ok, btnNr, btnOv, btnNr, okAt, Text(Tc::ok));
    place(cancel, btnNr, btnOv, btnNr, okAt + QPoint(step, 0), Text(Tc::cancel));
    place(apply, btnNr, btnOv, btnNr, okAt + QPoint(2 * step, 0), Text(Tc::apply));

    for (CPngBtn *button : {&keyboardPage, &gesturePage}) {
        const bool keyboard = button == &keyboardPage;
        // The keyboard page button sits at the picture's left edge and the gesture button 77 to
        // its right, both 50 above the picture's top. For a picture at (200, 120), they sit at
        // (200, 70) and (277, 70).
        const QPoint at(picture.left() + (keyboard ? 0 : PageButtonStep), picture.top() - PageButtonsAbove);
        PngButtonSetup setup;
        setup.parentBackground = &background;
        setup.backgroundPoint = at;
        const QString image = keyboard ? QStringLiteral("kb_nr.png") : QStringLiteral("guest_nr.png");
        // The page shown is marked with the down picture, when the skin has one.
        QString down = keyboard ? QStringLiteral("kb_dn.png") : QStringLiteral("guest_dn.png");
        // Without a down picture, a latched page button looks the same as its normal picture.
        if (LoadSkinImage(down).isNull())
            down = image;
        // Without gestures, both page buttons are still created but are hidden.
        if (!CreatePngButton(*button, window, image, image, down, setup, at.x(), at.y()) || !gestures)
            button->hide();
    }
    // Starts with the keyboard page marked.
    ShowPage(true);
}

void MainButtons::ShowPage(bool keyboard)
{
    // Exactly one of the two page buttons is held down.
    keyboardPage.SetLatched(keyboard);
    gesturePage.SetLatched(!keyboard);
}
