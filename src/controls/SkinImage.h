#pragma once
// Skin images: every skin file is ProgramFolder() + "skins/" + name, its name matched without
// regard to case. A file that is missing or cannot be decoded gives a null image (width 0),
// which every caller treats as "no image".
//
// High-resolution screens: beside name.ext a skin may hold name@2x.ext, the same picture at twice
// the size. Loaded for a ratio above 1, the twin is taken when it exists, decodes and is exactly
// twice the 1x picture; it then carries device pixel ratio 2, so painting it at a point covers the
// same logical area as the 1x picture. Geometry therefore always uses LogicalSize(), never
// QImage::size(). A twin that fails is logged once and the 1x picture used; a twin without its 1x
// picture counts as missing.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>

// Full path of a skin file.
QString SkinPath(const QString &name);
// The ratio pictures are loaded for by default: the highest device pixel ratio of the screens, so
// that a window moved between screens stays sharp on each; 1 without a GUI application.
qreal SkinRatio();
// The skin file decoded as ARGB32 premultiplied; null when missing or undecodable.
QImage LoadSkinImage(const QString &name);
QImage LoadSkinImage(const QString &name, qreal ratio);
// Any image file by full path, same rules.
QImage LoadImageFile(const QString &path);
QImage LoadImageFile(const QString &path, qreal ratio);
// The @2x twin of a picture file: "dir/name.ext" -> "dir/name@2x.ext", its name matched without
// regard to case.
QString TwinPath(const QString &path);
// How many twin files have been opened so far (at ratio 1 none is).
int TwinFilesOpened();
// The size of an image in logical pixels (its pixels divided by its device pixel ratio).
QSize LogicalSize(const QImage &image);
inline int LogicalWidth(const QImage &image) { return LogicalSize(image).width(); }
inline int LogicalHeight(const QImage &image) { return LogicalSize(image).height(); }
// The image's pixels under a rectangle given in logical pixels: the source rectangle for
// QPainter::drawImage(target, image, source), which takes pixels.
QRectF PixelRect(const QImage &image, const QRectF &logical);
// The part of an image under rect, given in logical pixels (scaled by the image's ratio); null
// when rect is empty or does not lie wholly inside the image (a crop never invents pixels). The
// crop keeps the image's ratio.
QImage CropImage(const QImage &source, const QRect &rect);
// A 0x00BBGGRR colour word as an opaque colour (alpha given separately where needed).
QColor ColorFromRef(uint32_t colorRef, int alpha = 255);
