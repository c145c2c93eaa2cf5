#include "controls/SkinImage.h"

#include "base/Folders.h"
#include "base/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <cerrno>

namespace {
// A decoded picture and the file it was decoded from, as it was then.
struct DecodedImage {
    QImage image;
    QDateTime modified;
    qint64 size = 0;
};

// Decoded pictures by path, reused while their file is unchanged: each window that opens draws
// on the same few dozen skin files, and decoding them again was most of a picker's opening.
// The cost is in KiB; the whole skin set takes a few MiB.
constexpr qsizetype DecodedCacheKiB = 32 * 1024;
QMutex decodedLock;
QCache<QString, DecodedImage> decoded(DecodedCacheKiB);

// A skin picture is at most a few MiB; a FIFO, a device or a huge file is not one.
constexpr qint64 MaxPictureBytes = 32 * 1024 * 1024;

QImage Decode(const QString &path)
{
    QByteArray bytes;
    if (const FileResult read = SafeRead(path, MaxPictureBytes, bytes); !read) {
        if (read.error != ENOENT)
            WriteLog("%s", qUtf8Printable(ReadFailureText(path, read)));
        return {};
    }
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    // In place: a window-sized copy costs more in fresh pages than the conversion itself.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}
}  // namespace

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
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    const QMutexLocker guard(&decodedLock);
    if (const DecodedImage *known = decoded.object(path); known && known->modified == modified && known->size == size)
        return known->image;
    QImage image = Decode(path);
    if (!image.isNull())
        decoded.insert(path, new DecodedImage{image, modified, size}, qsizetype(image.sizeInBytes() / 1024) + 1);
    else
        decoded.remove(path);
    return image;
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
