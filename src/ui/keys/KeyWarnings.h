#pragma once
// The warning outline of keys whose stored record is odd (OddRecord): a dashed yellow and black
// ring, apart from every outline colour the options can give. In the lighting view a key is
// outlined when either layer is odd; in the function view when the layer shown is.
#include "config/KeyInfo.h"
#include "settings/KeyLayer.h"

#include <QColor>
#include <array>
#include <cstdint>

class QPainter;
class QPainterPath;
class QRect;
struct ProfileRecord;

class KeyWarnings {
public:
    static inline const QColor Colour{255, 214, 0};  // the dashes; black between them

    // Which keys of profile (none: no key) are odd, in each layer, over the first count keys.
    void Refresh(const ProfileRecord *profile, int count);
    void SetOdd(int key, KeyLayer layer, bool odd);
    // Whether key is outlined: in a layer, or with no layer (the lighting view) in either.
    bool IsOdd(int key, KeyLayer layer) const;
    bool IsOdd(int key) const;

    // The ring around a key's rectangle (right and bottom inclusive), inside it, two pixels wide.
    static void Paint(QPainter &painter, const QRect &rect);
    static void Paint(QPainter &painter, const QPainterPath &outline);

private:
    static constexpr uint8_t layerBit(KeyLayer layer) { return layer == KeyLayer::Fn ? 2 : 1; }
    std::array<uint8_t, MaxKeys> m_odd{};
};
