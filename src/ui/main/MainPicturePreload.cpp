/*
 * Starts decoding the main window's control pictures on another thread and returns the future for
 * that work. LoadSkinImage, called with the given ratio, fills the cache that the controls later
 * load from. The four page-button pictures are added to the list only when gestures is set.
 */
#include "ui/main/MainPicturePreload.h"

#include "controls/SkinImage.h"

#include <QStringList>

std::future<void> PreloadMainWindowPictures(qreal ratio, bool gestures)
{
    QStringList controls = {QStringLiteral("keyimg.png"),   QStringLiteral("btn_nr.png"),   QStringLiteral("btn_ov.png"),
                            QStringLiteral("button_nr.png"), QStringLiteral("button_dn.png"), QStringLiteral("min_nr.png"),
                            QStringLiteral("min_ov.png"),   QStringLiteral("exit_nr.png"),  QStringLiteral("exit_ov.png"),
                            QStringLiteral("check_nr.png"), QStringLiteral("check_dn.png"), QStringLiteral("combo_nr.png"),
                            QStringLiteral("combo_ov.png"), QStringLiteral("slider.png"),   QStringLiteral("dpi_bar.png")};
    if (gestures)
        controls << QStringLiteral("kb_nr.png") << QStringLiteral("kb_dn.png") << QStringLiteral("guest_nr.png")
                 << QStringLiteral("guest_dn.png");
    // The list is captured by value, so the thread keeps its own copy after this function returns.
    // The future's destructor waits for the thread, so dropping it at once would block the caller.
    return std::async(std::launch::async, [ratio, controls] {
        for (const QString &name : controls)
            LoadSkinImage(name, ratio);
    });
}
