// Decoded pictures are reused, but never after their file changed.
#include "controls/SkinImage.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
