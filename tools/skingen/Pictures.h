#pragma once
// Every picture of the default skin set, by file name (relative to the skins folder).
#include "config/AppOptions.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

struct SkinPicture {
    QString name;                   // e.g. "btn_nr.png", "Gest/gest1_ov.png"
    std::function<QImage()> draw;  // on Skin::Canvas, so at the current canvas ratio
    // Also written at ratio 2 as "name@2x.ext". The window's shape and the icon are not: the shape
    // stays on 1x coordinates, and the icon brings its own sizes.
    bool twin = true;
};

// "dir/name.ext" -> "dir/name@2x.ext".
QString TwinName(const QString &name);

// The pictures, sized from the options (window layout) and the key layout already loaded.
std::vector<SkinPicture> SkinPictures(const AppOptions &options);
