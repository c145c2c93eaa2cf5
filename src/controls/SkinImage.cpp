#include "controls/SkinImage.h"

#include "base/Folders.h"
#include "base/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <atomic>
#include <cerrno>
#include <cmath>

namespace {
// A decoded picture and the file it was decoded from, as it was then; for a high-resolution
// entry also its twin file (the entry holds the 1x picture when the twin was refused).
struct DecodedImage {
    QImage image;
    QDateTime modified;
    qint64 size = 0;
    QDateTime twinModified;
    qint64 twinSize = 0;
};

// Decoded pictures by path, reused while their file is unchanged: each window that opens draws
// on the same few dozen skin files, and decoding them again was most of a picker's opening.
// The cost is in KiB; the whole skin set takes a few MiB.
// Twins take four times the pixels, so the budget grows with the square of the ratio.
constexpr qsizetype DecodedCacheKiB = 32 * 1024;
QMutex decodedLock;
QCache<QString, DecodedImage> decoded(DecodedCacheKiB);
std::atomic<int> twinsOpened{0};

// A skin picture is at most a few MiB; a FIFO, a device or a huge file is not one.
constexpr qint64 MaxPictureBytes = 32 * 1024 * 1024;

bool ReadPicture(const QString &path, QByteArray &bytes)
{
    if (const FileResult read = SafeRead(path, MaxPictureBytes, bytes); !read) {
        if (read.error != ENOENT)
            WriteLog("%s", qUtf8Printable(ReadFailureText(path, read)));
        return false;
    }
    return true;
}

QImage DecodeBytes(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    // In place: a window-sized copy costs more in fresh pages than the conversion itself.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QImage Decode(const QString &path)
{
    QByteArray bytes;
    return ReadPicture(path, bytes) ? DecodeBytes(bytes) : QImage();
}

// The size a picture file declares, read from its header without decoding it.
QSize DeclaredSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}
}  // namespace

QString SkinPath(const QString &name)
{
    return ProgramFile(QStringLiteral("skins/") + name);
}

qreal SkinRatio()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage LoadSkinImage(const QString &name)
{
    return LoadImageFile(SkinPath(name), SkinRatio());
}

QImage LoadSkinImage(const QString &name, qreal ratio)
{
    return LoadImageFile(SkinPath(name), ratio);
}

QString TwinPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > slash ? dot : path.size();
    const QString twin = path.mid(slash + 1, at - slash - 1) + QStringLiteral("@2x") + path.mid(at);
    return Paths::findNoCase(path.left(slash + 1), twin);
}

int TwinFilesOpened()
{
    return twinsOpened.load();
}

QSize LogicalSize(const QImage &image)
{
    return image.deviceIndependentSize().toSize();
}

QImage LoadImageFile(const QString &path)
{
    return LoadImageFile(path, SkinRatio());
}

QImage LoadImageFile(const QString &path, qreal ratio)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    const QString twinPath = ratio > 1 ? TwinPath(path) : QString();
    const QFileInfo twinFile(twinPath);
    // No twin: the 1x picture, exactly as a skin without twins is read.
    const bool twin = ratio > 1 && twinFile.exists();
    const QString key = twin ? QStringLiteral("@2x:") + path : path;
    const QDateTime twinModified = twinFile.lastModified();
    const qint64 twinSize = twinFile.size();
    // The lock guards the cache only: pictures decode side by side (the window's shape on a pool
    // thread while the window picture decodes).
    QImage base;  // the 1x picture when the cache holds it as the file is now
    {
        const QMutexLocker guard(&decodedLock);
        if (twin) {
            const qsizetype budget = DecodedCacheKiB * qsizetype(std::ceil(ratio * ratio));
            if (decoded.maxCost() < budget)
                decoded.setMaxCost(budget);
        }
        if (const DecodedImage *known = decoded.object(key); known && known->modified == modified && known->size == size
            && (!twin || (known->twinModified == twinModified && known->twinSize == twinSize)))
            return known->image;
        if (const DecodedImage *known = decoded.object(path); twin && known && known->modified == modified && known->size == size)
            base = known->image;
    }
    QImage image;
    if (!twin) {
        image = Decode(path);
    } else {
        // The 1x picture is only measured (its header) unless the twin is refused, so that a
        // high-resolution start decodes each picture once.
        QByteArray bytes;
        QSize baseSize;
        if (!base.isNull())
            baseSize = base.size();
        else if (ReadPicture(path, bytes))
            baseSize = DeclaredSize(bytes);
        // A twin without its 1x picture counts as missing.
        if (!baseSize.isEmpty()) {
            ++twinsOpened;
            QImage sharp = Decode(twinPath);
            if (sharp.isNull()) {
                WriteLog("%s cannot be decoded; %s (%dx%d) is used", qUtf8Printable(twinPath), qUtf8Printable(path),
                         baseSize.width(), baseSize.height());
            } else if (sharp.size() != baseSize * 2) {
                WriteLog("%s is %dx%d, not twice %s (%dx%d); the 1x picture is used", qUtf8Printable(twinPath),
                         sharp.width(), sharp.height(), qUtf8Printable(path), baseSize.width(), baseSize.height());
            } else {
                sharp.setDevicePixelRatio(2);
                image = sharp;
            }
            if (image.isNull())
                image = base.isNull() ? DecodeBytes(bytes) : base;
        }
    }
    const QMutexLocker guard(&decodedLock);
    if (!image.isNull())
        decoded.insert(key, new DecodedImage{image, modified, size, twinModified, twinSize},
                       qsizetype(image.sizeInBytes() / 1024) + 1);
    else
        decoded.remove(key);
    return image;
}

QRectF PixelRect(const QImage &image, const QRectF &logical)
{
    const qreal ratio = image.devicePixelRatio();
    return {logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio};
}

QImage CropImage(const QImage &source, const QRect &rect)
{
    if (source.isNull() || rect.isEmpty())
        return {};
    const qreal ratio = source.devicePixelRatio();
    const QRect pixels = ratio == 1 ? rect
                                    : QRect(qRound(rect.x() * ratio), qRound(rect.y() * ratio),
                                            qRound(rect.width() * ratio), qRound(rect.height() * ratio));
    if (!source.rect().contains(pixels))
        return {};
    QImage crop;
    if (source.depth() == 32) {
        // A read-only view into the source's pixels, which it keeps alive: window-sized pictures
        // are cut into many panels and button backgrounds, and copying them was a good part of a
        // high-resolution start. Painting on the crop copies it first, as on any shared image.
        auto *kept = new QImage(source);
        crop = QImage(kept->constBits() + pixels.y() * kept->bytesPerLine() + pixels.x() * 4, pixels.width(),
                      pixels.height(), kept->bytesPerLine(), kept->format(),
                      [](void *info) { delete static_cast<QImage *>(info); }, kept);
    } else {
        crop = source.copy(pixels);
    }
    crop.setDevicePixelRatio(ratio);
    return crop;
}

QColor ColorFromRef(uint32_t colorRef, int alpha)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF), alpha);
}
