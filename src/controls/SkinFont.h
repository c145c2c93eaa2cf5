#pragma once
// The dialog font of the skinned windows ("MS Shell Dlg" with the system's sans-serif face
// standing in where it is not installed), by pixel height and weight (400 normal, 600 semi-bold).
#include <QFont>

inline QFont SkinFont(int pixelHeight, int weight)
{
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Weight(weight));
    return font;
}
