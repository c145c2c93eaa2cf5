/*
 * Tracks one left-button stroke. begin records the press. moveTo either walks the pointer's path
 * and collects each new key, or, after a press on the background, only follows the band's corner.
 * finish returns the keys taken and resets the stroke. A key stroke stays a click until a key
 * other than the pressed one is reached.
 */
#include "ui/keys/PaintStroke.h"

#include <algorithm>
#include <cstdlib>

void PaintStroke::begin(QPoint at, int key, Action action)
{
    // Any stroke still running is dropped first, so a new press never inherits keys or a band.
    cancel();
    m_active = true;
    m_fromBackground = key < 0;
    m_action = action;
    m_start = m_last = at;
    m_pressKey = key;
}

void PaintStroke::take(int key, std::vector<int> &added)
{
    // Negative indexes and keys already taken are ignored, so each key is reported at most once
    // per stroke.
    if (key < 0 || std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end())
        return;
    m_keys.push_back(key);
    added.push_back(key);
}

std::vector<int> PaintStroke::moveTo(QPoint at, const HitTest &hit)
{
    std::vector<int> added;
    if (!m_active)
        return added;
    if (m_fromBackground) {
        m_last = at;
        // The band starts once the Manhattan distance from the press reaches BandThreshold, for
        // example after a move of (2,1), and it stays on for the rest of the stroke.
        if ((at - m_start).manhattanLength() >= BandThreshold)
            m_bandPulled = true;
        return added;
    }
    // One hit test per pixel along the longer axis: keys are far wider than that.
    const QPoint delta = at - m_last;
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    for (int s = 1; s <= steps; ++s) {
        // Integer steps along the segment. For a move of (5,2), steps is 5 and the points relative
        // to m_last are (1,0), (2,0), (3,1), (4,1) and (5,2).
        const QPoint p(m_last.x() + delta.x() * s / steps, m_last.y() + delta.y() * s / steps);
        const int key = hit(p);
        if (key < 0 || (!m_dragged && key == m_pressKey))
            continue;
        if (!m_dragged) {
            m_dragged = true;
            // The pressed key is taken once, just ahead of the first other key reached.
            take(m_pressKey, added);
        }
        take(key, added);
    }
    m_last = at;
    return added;
}

QRect PaintStroke::band() const
{
    if (!banding())
        return {};
    // The corners are normalised, so the band is the same whichever direction the pointer moved.
    return QRect(QPoint(std::min(m_start.x(), m_last.x()), std::min(m_start.y(), m_last.y())),
                 QPoint(std::max(m_start.x(), m_last.x()), std::max(m_start.y(), m_last.y())));
}

std::vector<int> PaintStroke::KeysInBand(const QRect &band, std::span<const QRect> bounds)
{
    std::vector<int> keys;
    for (size_t i = 0; i < bounds.size(); ++i)
        if (!bounds[i].isEmpty() && band.contains(bounds[i].center()))
            keys.push_back(int(i));
    return keys;
}

std::vector<int> PaintStroke::finish(std::span<const QRect> bounds)
{
    std::vector<int> keys;
    if (banding())
        keys = KeysInBand(band(), bounds);
    else if (dragged())
        keys = m_keys;
    // Because the stroke is reset here, the returned keys are the only record of it.
    cancel();
    return keys;
}
