#pragma once
// Screenshots of windows, written to screens/ in the build folder for a look by eye. When the
// build found Xvfb, the screenshot tests run a second time on an X server (ui.screens.xvfb) and
// only that run writes the files; the offscreen run still takes the grab. A run at a device pixel
// ratio other than 1 (QT_SCALE_FACTOR) names its files name@2x.png and so on, beside the 1x ones.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

inline QImage SaveScreen(QWidget &widget, const QString &name)
{
    const QImage shot = widget.grab().toImage();
#ifdef VARKEL_SCREENS_UNDER_XVFB
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return shot;
#endif
    const QString folder = QStringLiteral(VARKEL_PROGRAM_DIR "/screens/");
    QString file = name;
    if (const qreal ratio = widget.devicePixelRatioF(); ratio != 1) {
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        file.insert(dot < 0 ? file.size() : dot, QStringLiteral("@%1x").arg(ratio));
    }
    if (!QDir().mkpath(folder) || !shot.save(folder + file))
        return {};
    return shot;
}
