#pragma once
// The program's icon: a red chevron on a dark rounded square. Drawn on a 48-unit grid and scaled,
// so that appico.ico and the desktop's icon sizes are the same picture.
#include <QImage>

inline constexpr int AppIconGrid = 48;
// The sizes the desktop entry's icon is drawn in (the hicolor theme's folders NxN).
inline constexpr int DesktopIconSizes[] = {16, 32, 48, 64, 128, 256};

QImage AppIcon(int size);
