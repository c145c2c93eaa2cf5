// Decoded pictures are reused, but never after their file changed. On high-resolution screens a
// picture's @2x twin is taken only when it is sound, and geometry stays in logical pixels.
#include "controls/SkinImage.h"

#include "base/Log.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {
void WritePicture(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}
}  // namespace

TEST(SkinImage, AReplacedOrRemovedFileIsReadAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("btn_nr.png"));
    WritePicture(path, QSize(4, 4), Qt::red);
    EXPECT_EQ(LoadImageFile(path).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(LoadImageFile(path).pixelColor(0, 0), QColor(Qt::red));

    WritePicture(path, QSize(6, 3), Qt::blue);
    // A replacement within one tick of the file system's clock keeps the time stamp; a real skin
    // is never replaced that fast, so the test moves the time on as a later edit would.
    QFile touched(path);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    const QImage replaced = LoadImageFile(path);
    EXPECT_EQ(replaced.size(), QSize(6, 3));
    EXPECT_EQ(replaced.pixelColor(0, 0), QColor(Qt::blue));

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(LoadImageFile(path).isNull());
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_TRUE(LoadImageFile(path).isNull());
}

namespace {
enum class Twin { None, Sound, WrongSize, Undecodable };

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}  // namespace

// One picture file of a skin, with or without a twin, loaded at a ratio: which pixels come back,
// at which ratio, whether the twin was opened at all, and what the log says.
TEST(SkinImage, TheTwinIsTakenOnlyAboveRatioOneAndOnlyWhenSound)
{
    const struct {
        const char *why;
        bool base;           // btn_nr.png (8x5, red) exists
        Twin twin;           // btn_nr@2x.png: 16x10 blue, 15x10, or not a picture
        const char *twinName;
        qreal ratio;
        std::optional<QColor> colour;  // nullopt: a null image
        qreal imageRatio;
        bool twinOpened;
        const char *logged;  // a part of the one log line, or nullptr for none
    } cases[] = {
        {"1x-only skin at ratio 2: the 1x picture, no twin looked at", true, Twin::None, nullptr, 2, QColor(Qt::red), 1, false, nullptr},
        {"ratio 1 never opens a twin", true, Twin::Sound, "btn_nr@2x.png", 1, QColor(Qt::red), 1, false, nullptr},
        {"ratio 2 takes the twin", true, Twin::Sound, "btn_nr@2x.png", 2, QColor(Qt::blue), 2, true, nullptr},
        {"ratio 1.5 takes the twin too", true, Twin::Sound, "btn_nr@2x.png", 1.5, QColor(Qt::blue), 2, true, nullptr},
        {"the twin's name is matched without regard to case", true, Twin::Sound, "BTN_NR@2X.PNG", 2, QColor(Qt::blue), 2, true, nullptr},
        {"a twin of the wrong size: 1x, logged with both sizes", true, Twin::WrongSize, "btn_nr@2x.png", 2, QColor(Qt::red), 1, true,
         "btn_nr@2x.png is 15x10, not twice"},
        {"an undecodable twin: 1x, logged", true, Twin::Undecodable, "btn_nr@2x.png", 2, QColor(Qt::red), 1, true,
         "btn_nr@2x.png cannot be decoded"},
        {"a lone twin counts as missing", false, Twin::Sound, "btn_nr@2x.png", 2, std::nullopt, 1, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QString logPath = dir.filePath(QStringLiteral("Log.txt"));
        SetupLog(2, logPath);
        const QString path = dir.filePath(QStringLiteral("btn_nr.png"));
        if (c.base)
            WritePicture(path, QSize(8, 5), Qt::red);
        const QString twinPath = c.twinName ? dir.filePath(QString::fromLatin1(c.twinName)) : QString();
        switch (c.twin) {
        case Twin::None:
            break;
        case Twin::Sound:
            WritePicture(twinPath, QSize(16, 10), Qt::blue);
            break;
        case Twin::WrongSize:
            WritePicture(twinPath, QSize(15, 10), Qt::blue);
            break;
        case Twin::Undecodable:
            WriteBytes(twinPath, "not a picture");
            break;
        }
        const int opened = TwinFilesOpened();
        const QImage image = LoadImageFile(path, c.ratio);
        // Asked again, the answer comes from the cache: the twin is not read or logged twice.
        const QImage again = LoadImageFile(path, c.ratio);
        SetupLog(0, QString());
        EXPECT_EQ(TwinFilesOpened() - opened, c.twinOpened ? 1 : 0);
        const QString log = ReadAll(logPath);
        if (c.logged) {
            EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << qPrintable(log);
            EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << qPrintable(log);
            EXPECT_TRUE(log.contains(QStringLiteral("(8x5)"))) << qPrintable(log);
        } else {
            EXPECT_TRUE(log.isEmpty()) << qPrintable(log);
        }
        if (!c.colour) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(0, 0), *c.colour);
        EXPECT_EQ(image.devicePixelRatio(), c.imageRatio);
        EXPECT_EQ(LogicalSize(image), QSize(8, 5));
        EXPECT_EQ(again.cacheKey(), image.cacheKey());
    }
}

// A twin replaced by a sound one is taken at the next load; one that goes away leaves the 1x.
TEST(SkinImage, AChangedTwinIsReadAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check_nr.png"));
    const QString twin = dir.filePath(QStringLiteral("check_nr@2x.png"));
    WritePicture(path, QSize(4, 4), Qt::red);
    WritePicture(twin, QSize(7, 8), Qt::blue);
    EXPECT_EQ(LoadImageFile(path, 2).devicePixelRatio(), 1);
    WritePicture(twin, QSize(8, 8), Qt::blue);
    QFile touched(twin);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_EQ(LoadImageFile(path, 2).pixelColor(0, 0), QColor(Qt::blue));
    ASSERT_TRUE(QFile::remove(twin));
    EXPECT_EQ(LoadImageFile(path, 2).pixelColor(0, 0), QColor(Qt::red));
}

// Crops take logical rectangles whatever the picture's ratio, and keep the ratio.
TEST(SkinImage, CropsTakeLogicalRectanglesAtEveryRatio)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // 10x6 logical: the left half red, the right half blue.
        QImage source(QSize(10, 6) * ratio, QImage::Format_ARGB32_Premultiplied);
        source.setDevicePixelRatio(ratio);
        source.fill(Qt::red);
        QPainter(&source).fillRect(QRect(5, 0, 5, 6), Qt::blue);
        const struct {
            QRect rect;
            std::optional<QColor> colour;
        } cases[] = {
            {QRect(5, 1, 5, 4), QColor(Qt::blue)},
            {QRect(0, 0, 5, 6), QColor(Qt::red)},
            {QRect(6, 0, 5, 6), std::nullopt},  // one column past the picture
            {QRect(0, 0, 0, 3), std::nullopt},
        };
        for (const auto &c : cases) {
            const QImage crop = CropImage(source, c.rect);
            if (!c.colour) {
                EXPECT_TRUE(crop.isNull()) << c.rect.x();
                continue;
            }
            EXPECT_EQ(LogicalSize(crop), c.rect.size());
            EXPECT_EQ(crop.devicePixelRatio(), ratio);
            EXPECT_EQ(crop.pixelColor(0, 0), *c.colour);
            EXPECT_EQ(crop.pixelColor(crop.width() - 1, crop.height() - 1), *c.colour);
        }
        // A crop shares the source's pixels until it is painted on; then only the crop changes.
        QImage crop = CropImage(source, QRect(0, 0, 5, 6));
        QPainter(&crop).fillRect(QRect(0, 0, 5, 6), Qt::green);
        EXPECT_EQ(crop.pixelColor(0, 0), QColor(Qt::green));
        EXPECT_EQ(source.pixelColor(0, 0), QColor(Qt::red));
    }
}
