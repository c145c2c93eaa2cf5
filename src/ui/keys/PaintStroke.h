#pragma once
// PaintStroke: one drag of the left button over the keyboard picture while keys are painted. A
// drag that starts on a key takes every key the pointer passes, each once; a drag that starts on
// the background pulls a band and takes, when it ends, every key whose middle lies inside it.
// The stroke deals in points and key indexes only: the picture feeds it, and whoever owns the
// colours decides what painting a key means.
#include <QPoint>
#include <QRect>
#include <functional>
#include <span>
#include <vector>

class PaintStroke {
public:
    enum class Action { Paint, Erase };
    // The key under a point of the picture; -1 for none.
    using HitTest = std::function<int(QPoint)>;
    // How far the pointer must move from a press on the background before a band shows.
    static constexpr int BandThreshold = 3;

    // A press at `at` over key (-1: the background) starts a stroke that paints or erases.
    void begin(QPoint at, int key, Action action);
    // The pointer moved to at. Returns the keys this move adds to a key stroke, in the order they
    // were passed: the whole line from the last point is walked, so a fast move skips no key. The
    // pressed key joins with the first other key reached; until then the press is still a click.
    // A band stroke returns nothing: band() follows the pointer.
    std::vector<int> moveTo(QPoint at, const HitTest &hit);
    // Ends the stroke and returns the keys it takes: those passed, or for a band the keys of
    // bounds (by index) whose middle lies in the band. Nothing for a stroke that stayed a click.
    std::vector<int> finish(std::span<const QRect> bounds);
    void cancel() { *this = PaintStroke(); }

    bool active() const { return m_active; }
    // The stroke is a drag and no longer a click: a second key was reached or a band pulled.
    bool dragged() const { return m_active && (m_dragged || banding()); }
    bool banding() const { return m_active && m_fromBackground && m_bandPulled; }
    // The band from the press to the pointer; empty unless banding().
    QRect band() const;
    Action action() const { return m_action; }
    // Where the pointer was last seen.
    QPoint point() const { return m_last; }
    const std::vector<int> &keys() const { return m_keys; }

    // The keys of bounds (by index) whose middle lies inside band.
    static std::vector<int> KeysInBand(const QRect &band, std::span<const QRect> bounds);

private:
    void take(int key, std::vector<int> &added);

    bool m_active = false;
    bool m_fromBackground = false;
    bool m_bandPulled = false;
    bool m_dragged = false;
    Action m_action = Action::Paint;
    QPoint m_start;
    QPoint m_last;
    int m_pressKey = -1;
    std::vector<int> m_keys;
};
