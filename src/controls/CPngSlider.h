#pragma once
// CPngSlider: the thumb of a skinned slider, a small image window that moves along its parent.
// Steps run over lo..hi; optional scale positions place the steps on the track and an optional
// value table maps steps to values. The parent hears 2048 when a value is chosen and 2049 while
// the thumb is dragged (wParam value, lParam slider id).
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <span>

class CPngSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxSteps = 100;

    explicit CPngSlider(QWidget *parent = nullptr);

    // Becomes a visible child of parent at (0,0) in the image's size; a missing image is replaced
    // by an empty one of the slider's own.
    void Create(int sliderId, const QImage &thumbImage, QWidget *parent, int controlId);

    void SetRange(int lo, int hi);
    void SetPos(int value, bool notify);
    // Scale positions; a count that does not match the range is reported, the positions are
    // taken all the same (at most 100).
    void SetScalePos(std::span<const int> positions);
    // Value table (at most 100 values); an empty table switches the mapping off.
    void SetValueTable(std::span<const int> values);
    void SetVertical(bool vertical) { m_vertical = vertical; }
    void SetNotifyWhileDragging(bool on) { m_notifyWhileDragging = on; }
    void SetDraggable(bool on) { m_draggable = on; }
    void SetBackgroundImage(const QImage &image);
    void SetSliderId(int id) { m_sliderId = id; }

    bool Vertical() const { return m_vertical; }
    int Pos() const { return m_pos; }
    int Min() const { return m_lo; }
    int Max() const { return m_hi; }
    int SliderId() const { return m_sliderId; }
    int ControlId() const { return m_controlId; }
    std::span<const int> ScalePositions() const { return {m_positions.data(), size_t(m_positionCount)}; }
    // The value a step stands for: its table value (0 outside the table) or the step itself.
    int ValueOfStep(int step) const;
    // Extent of the track along the slider's axis (the parent's width or height).
    int TrackExtent() const;

    void Render(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placeThumb();
    void notify(uint32_t message, int value);

    bool m_vertical = false;
    bool m_notifyWhileDragging = false;
    std::array<int, MaxSteps> m_table{};
    int m_tableCount = 0;
    std::array<int, MaxSteps> m_positions{};
    int m_positionCount = 0;
    int m_sliderId = 0;
    int m_controlId = 0;
    QImage m_thumb;
    QImage m_background;
    int m_lo = 0, m_hi = 0, m_pos = 0;
    bool m_draggable = true;
    bool m_dragging = false;
    QPoint m_dragStart;
};
