#pragma once
// Skin images: every skin file is ProgramFolder() + "skins/" + name, its name matched without
// regard to case. A file that is missing or cannot be decoded gives a null image (width 0),
// which every caller treats as "no image".
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>

// Full path of a skin file.
QString SkinPath(const QString &name);
// The skin file decoded as ARGB32 premultiplied; null when missing or undecodable.
QImage LoadSkinImage(const QString &name);
// Any image file by full path, same rules.
QImage LoadImageFile(const QString &path);
// The part of an image under rect; null when rect is empty or does not lie wholly inside the
// image (a crop never invents pixels).
QImage CropImage(const QImage &source, const QRect &rect);
// A 0x00BBGGRR colour word as an opaque colour (alpha given separately where needed).
QColor ColorFromRef(uint32_t colorRef, int alpha = 255);
