#include "controls/SkinImage.h"

#include "base/Folders.h"
#include "platform/Paths.h"

QString SkinPath(const QString &name)
{
    return ProgramFile(QStringLiteral("skins/") + name);
}

QImage LoadSkinImage(const QString &name)
{
    return LoadImageFile(SkinPath(name));
}

QImage LoadImageFile(const QString &path)
{
    QImage image;
    if (path.isEmpty() || !image.load(path))
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage CropImage(const QImage &source, const QRect &rect)
{
    if (source.isNull() || rect.isEmpty() || !source.rect().contains(rect))
        return {};
    return source.copy(rect);
}

QColor ColorFromRef(uint32_t colorRef, int alpha)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF), alpha);
}
