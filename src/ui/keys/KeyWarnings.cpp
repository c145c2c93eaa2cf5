/*
 * Keeps one bit per layer for each key, marking keys whose stored record is odd, and draws the
 * warning ring. Refresh recomputes every bit from the profile. IsOdd with a layer tests that
 * layer's bit; without a layer it tests both. Both Paint overloads stroke the path twice with a
 * 2-pixel pen, solid black first and yellow dashes over it, so black shows in the gaps.
 */
#include "ui/keys/KeyWarnings.h"

#include "settings/OddRecord.h"

#include <QPainter>
#include <QPainterPath>

namespace {
void strokeBoth(QPainter &painter, const QPainterPath &path)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(path);
    QPen dashes(KeyWarnings::Colour, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are in units of pen width, so with a 2-pixel pen this gives 4-pixel dashes and
    // 4-pixel gaps.
    dashes.setDashPattern({2, 2});
    painter.setPen(dashes);
    painter.drawPath(path);
}
}  // namespace

void KeyWarnings::Refresh(const ProfileRecord *profile, int count)
{
    // Keys at or past count, and every key when there is no profile, are cleared in both layers.
    for (int k = 0; k < MaxKeys; ++k)
        for (KeyLayer layer : {KeyLayer::Normal, KeyLayer::Fn})
            SetOdd(k, layer, profile && k < count && !OddRecordReason(*profile, k, layer).isEmpty());
}

void KeyWarnings::SetOdd(int key, KeyLayer layer, bool odd)
{
    if (key < 0 || key >= MaxKeys)
        return;
    uint8_t &bits = m_odd[size_t(key)];
    // Only this layer's bit changes; the other layer's mark is kept.
    bits = odd ? bits | layerBit(layer) : bits & ~layerBit(layer);
}

bool KeyWarnings::IsOdd(int key, KeyLayer layer) const
{
    return key >= 0 && key < MaxKeys && (m_odd[size_t(key)] & layerBit(layer)) != 0;
}

bool KeyWarnings::IsOdd(int key) const
{
    return key >= 0 && key < MaxKeys && m_odd[size_t(key)] != 0;
}

void KeyWarnings::Paint(QPainter &painter, const QRect &rect)
{
    // A two-pixel pen centred on x covers x-1 and x: the ring lies on the key's outline and the
    // pixel inside it.
    QPainterPath path;
    // Insetting by one centres the pen on column 1 for a 10-pixel key starting at x=0, so the ring
    // covers columns 0–1 and 8–9.
    path.addRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter.save();
    // Antialiasing is off so the ring's edges fall exactly on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    strokeBoth(painter, path);
    painter.restore();
}

void KeyWarnings::Paint(QPainter &painter, const QPainterPath &outline)
{
    // The outline is stroked with whatever antialiasing the caller has set.
    painter.save();
    strokeBoth(painter, outline);
    painter.restore();
}
