/*
 * Turns a picture into the window's shape. ShapeSource flattens the mask picture on white, or the
 * main picture on (255, 0, 255), at 1x. ShapeRegion then collects each row's runs of pixels that
 * IsShapeTransparent rejects into one region.
 */
#include "ui/main/WindowShape.h"

#include "controls/SkinImage.h"

#include <QPainter>
#include <vector>

namespace {
// At 1x whatever the picture's ratio: the shape is a 1x mask.
QImage drawnOn(const QImage &picture, QColor background)
{
    // The image is made at the logical size with no pixel ratio, so a 2x picture is drawn scaled
    // down onto it.
    QImage flat(LogicalSize(picture), QImage::Format_RGB32);
    flat.fill(background);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}
}  // namespace

bool IsShapeTransparent(QRgb pixel)
{
    return qRed(pixel) >= 215 && qGreen(pixel) <= 40 && qBlue(pixel) >= 215;
}

QImage ShapeSource(const QImage &mask, const QImage &main)
{
    // Mask areas left uncovered come out white and count as inside the shape. Main-picture areas
    // left uncovered take the background colour, which the test counts as outside.
    if (!mask.isNull())
        return drawnOn(mask, Qt::white);
    return drawnOn(main, QColor(255, 0, 255));
}

QRegion ShapeRegion(const QImage &source)
{
    // The conversion makes each scanline an array of QRgb, which the cast below relies on.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            // Each pass skips a transparent stretch and takes the opaque stretch after it as one
            // rect, one pixel high. A row opaque from x 3 to 9 gives only the rect (3, y, 7, 1).
            while (x < image.width() && IsShapeTransparent(row[x]))
                ++x;
            const int start = x;
            while (x < image.width() && !IsShapeTransparent(row[x]))
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    // setRects builds the region from all the runs in one call.
    region.setRects(runs.data(), int(runs.size()));
    return region;
}
