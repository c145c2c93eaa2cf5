/*
 * Loads the program's icon file and, when that fails, logs it and falls back to a 32x32 picture
 * drawn here.
 */
#include "ui/main/ProgramIcon.h"

#include "base/Log.h"
#include "platform/Paths.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

QIcon ProgramIcon()
{
    const QString path = ProgramFile(QStringLiteral("appico.ico"));
    QIcon icon(path);
    // An icon whose file yields no sizes counts as not loaded.
    if (!icon.availableSizes().isEmpty())
        return icon;
    WriteLog("Load Icon err=%x", 2);
    QImage builtIn(32, 32, QImage::Format_ARGB32_Premultiplied);
    builtIn.fill(QColor(40, 40, 48));
    QPainter painter(&builtIn);
    painter.setPen(QPen(QColor(0, 200, 255), 3));
    painter.drawRoundedRect(QRect(5, 9, 22, 14), 3, 3);
    return QIcon(QPixmap::fromImage(builtIn));
}
