#pragma once
// CPngSliderBar: a slider track that draws its bar picture and holds its own thumb. A click on
// the bar moves the thumb to the nearest step; the bar passes the thumb's 2048/2049 messages on
// to its parent with its own slider id.
#include "controls/CPngSlider.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class CPngSliderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int ThumbControlId = 104;
    // Every step has a tick under the track (beside it when vertical), where the thumb stands
    // for that step: TickLength pixels at the bar's bottom (right) edge.
    static constexpr int TickLength = 3;
    static inline const QColor TickColor{120, 120, 132};

    explicit CPngSliderBar(QWidget *parent = nullptr);

    // Becomes a visible child of parent in rect and creates the thumb inside itself.
    void Create(QWidget *parent, const QRect &rect, const QImage &thumbImage);

    void SetRange(int lo, int hi);
    void SetSliderId(int id) { m_sliderId = id; }
    void SetControlId(int id) { m_controlId = id; }
    void SetBarImage(const QImage &image);
    void SetBarOffset(const QPoint &offset) { m_barOffset = offset; }
    void SetBackgroundImage(const QImage &image);
    void SetNotify(bool on) { m_notify = on; }
    void SetLocked(bool on) { m_locked = on; }

    CPngSlider &Thumb() { return m_thumb; }
    const CPngSlider &Thumb() const { return m_thumb; }
    int SliderId() const { return m_sliderId; }
    bool Notify() const { return m_notify; }
    const QImage &BarImage() const { return m_barImage; }
    QPoint BarOffset() const { return m_barOffset; }

    // The background, the bar picture and one tick per step.
    void Render(QPainter &painter) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawTicks(QPainter &painter) const;

    CPngSlider m_thumb;
    int m_sliderId = 0;
    int m_controlId = 0;
    int m_lo = 0, m_hi = 10;
    QImage m_barImage;
    QPoint m_barOffset;
    QImage m_background;
    bool m_notify = false;
    bool m_locked = false;
};

// Makes a slider bar of n steps (1..n) from "dpi_bar.png" over the part of the parent's picture
// at barRect; the bar window takes windowRect. barOffset places the bar picture inside the bar
// image. False (and nothing created) when dpi_bar.png or the thumb image is missing.
bool CreateSliderBar(CPngSliderBar &bar, QWidget *parent, const QImage &parentBackground,
                     const QImage &thumbImage, int steps, int sliderId, const QPoint *barOffset,
                     const QRect &barRect, const QRect &windowRect);
