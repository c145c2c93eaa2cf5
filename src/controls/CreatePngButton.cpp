/*
 * Builds skinned three-state buttons. Each public entry gathers three images, refuses the set when
 * any one is missing, hands them to the button and then lets finishButton parent, colour, place
 * and show it. The file-name and path entries size the button to the normal image's logical size
 * at (x, y). The image entry can instead take both place and images from one rectangle. A false
 * result leaves the button unparented and hidden.
 */
#include "controls/CreatePngButton.h"

#include "config/AppOptions.h"
#include "controls/CPngBtn.h"
#include "controls/SkinImage.h"

#include <QWidget>

namespace {
// A failed load gives a zero-width image, so width stands for presence.
bool allPresent(const QImage &a, const QImage &b, const QImage &c)
{
    return a.width() > 0 && b.width() > 0 && c.width() > 0;
}

void finishButton(CPngBtn &button, QWidget *parent, const QRect &area, const PngButtonSetup &setup)
{
    const AppOptions &options = Options();
    button.setParent(parent);
    button.SetTextColors(ColorFromRef(options.Btn_txt_clr_nr), ColorFromRef(options.Btn_txt_clr_ov),
                         ColorFromRef(options.Btn_txt_clr_dn));
    button.SetFactoryStyle(setup.factoryStyle);
    if (!setup.text.isEmpty())
        button.SetText(setup.text, 0);
    if (setup.tooltip)
        button.SetTooltip(setup.text);
    button.setGeometry(area);
    if (setup.parentBackground)
        button.SetBackgroundImage(
            CropImage(*setup.parentBackground, QRect(setup.backgroundPoint, area.size())));
    button.MarkCreated();
    button.setVisible(true);
}

bool createFromSources(CPngBtn &button, QWidget *parent, const QImage &normal, const QImage &hover,
                       const QImage &down, const PngButtonSetup &setup, int x, int y)
{
    if (!allPresent(normal, hover, down))
        return false;
    const QSize size = LogicalSize(normal);
    button.SetImages(0, 0, size.width(), size.height(), normal, hover, down);
    finishButton(button, parent, QRect(QPoint(x, y), size), setup);
    return true;
}
}  // namespace

bool CreatePngButton(CPngBtn &button, QWidget *parent, const QString &normal, const QString &hover,
                     const QString &down, const PngButtonSetup &setup, int x, int y)
{
    if (normal.isEmpty() || hover.isEmpty() || down.isEmpty())
        return false;
    return createFromSources(button, parent, LoadSkinImage(normal), LoadSkinImage(hover),
                             LoadSkinImage(down), setup, x, y);
}

bool CreatePngButtonFromPaths(CPngBtn &button, QWidget *parent, const QString &normalPath,
                              const QString &hoverPath, const QString &downPath,
                              PngButtonSetup setup, int x, int y)
{
    if (normalPath.isEmpty() || hoverPath.isEmpty() || downPath.isEmpty())
        return false;
    // setup is taken by value, so forcing factory style does not touch the caller's struct.
    setup.factoryStyle = true;
    return createFromSources(button, parent, LoadImageFile(normalPath), LoadImageFile(hoverPath),
                             LoadImageFile(downPath), setup, x, y);
}

bool CreatePngButtonFromImages(CPngBtn &button, QWidget *parent, const QImage &normal,
                               const QImage &hover, const QImage &down, const QRect *rect,
                               PngButtonSetup setup)
{
    if (!allPresent(normal, hover, down))
        return false;
    setup.factoryStyle = true;
    // A rectangle is both the button's place in the parent and the region cut from each source;
    // rect (10,5,32,32) puts the button at (10,5) and copies that 32 by 32 square from all three
    // images.
    const QRect area = rect ? *rect : QRect(QPoint(0, 0), LogicalSize(normal));
    const QRect source = rect ? *rect : area;
    button.SetImages(source.x(), source.y(), source.width(), source.height(), normal, hover, down);
    // When the cut gives no normal image, the button is abandoned before it is parented or shown.
    if (button.NormalImage().isNull())
        return false;
    finishButton(button, parent, area, setup);
    return true;
}

bool CreateCloseButton(CPngBtn &button, QWidget *dialog, const QImage &background, int top)
{
    const AppOptions &options = Options();
    PngButtonSetup setup;
    setup.parentBackground = &background;
    setup.tooltip = options.BtnTips != 0;
    // The point lies MinBtnWH.x plus 20 pixels left of the dialog's right edge: width 400 and
    // MinBtnWH.x 24 give x 356. It both places the button and cuts its background, so the picture
    // must share the dialog's coordinates.
    setup.backgroundPoint = QPoint(dialog->width() - options.MinBtnWH.x - 20, top);
    return CreatePngButton(button, dialog, QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"),
                           QStringLiteral("exit_ov.png"), setup, setup.backgroundPoint.x(), setup.backgroundPoint.y());
}
