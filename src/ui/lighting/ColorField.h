#pragma once
// The two picking areas of the colour chooser: the hue/saturation field (hue across from 0 at
// the left towards 360 at the right, saturation up from 0 at the bottom to 255 at the top, drawn at
// full value) and the value strip (value up from 0 at the bottom to 255 at the top, drawn in the
// chosen hue and saturation). A press or a drag picks the point under the mouse, held inside
// the area; the owner hears of it through the pick handler and sets the new colour back.
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <functional>

// Hue 0..359, saturation and value 0..255.
struct Hsv {
    int h = 0, s = 0, v = 0;
    bool operator==(const Hsv &) const = default;
};

// Mouse position -> colour and back; points outside the area count as its nearest edge.
Hsv HueSaturationAt(QPoint at, QSize size, int value);
QPoint PointOfHueSaturation(const Hsv &hsv, QSize size);
int ValueAt(int y, int height);
int YOfValue(int value, int height);
// The field's picture at full value.
QImage HueSaturationPicture(QSize size);

// 0x00BBGGRR words and Hsv. A grey has no hue and black no saturation either: those come from
// before, so that the marks stay where they were when value or saturation reach 0.
uint32_t ColorRefOfHsv(const Hsv &hsv);
Hsv HsvOfColorRef(uint32_t colour, const Hsv &before);

class CColorField : public QWidget {
public:
    enum Kind { HueSaturation, Value };

    CColorField(Kind kind, QWidget *parent);

    Kind kind() const { return m_kind; }
    const Hsv &hsv() const { return m_hsv; }
    // Repaints when it changes what the area shows.
    void SetHsv(const Hsv &hsv);
    using PickHandler = std::function<void(const Hsv &picked)>;
    void SetPickHandler(PickHandler handler) { m_picked = std::move(handler); }

    // Paints the whole area at (0,0) into any painter.
    void Render(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pick(QPoint at);

    Kind m_kind;
    Hsv m_hsv;
    QImage m_picture;  // the field's hues and saturations, made for its size
    PickHandler m_picked;
};
