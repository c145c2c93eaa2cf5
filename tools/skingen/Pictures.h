#pragma once
// Every picture of the default skin set, by file name (relative to the skins folder).
#include "config/AppOptions.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

struct SkinPicture {
    QString name;                   // e.g. "btn_nr.png", "Gest/gest1_ov.png"
    std::function<QImage()> draw;
};

// The pictures, sized from the options (window layout) and the key layout already loaded.
std::vector<SkinPicture> SkinPictures(const AppOptions &options);
