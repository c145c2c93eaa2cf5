#pragma once
// Drawing primitives of the default skin: one dark "gunmetal and red" look shared by every
// picture, so that all controls match.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace Skin {
// The palette.
inline const QColor Base(18, 18, 22);
inline const QColor Panel(30, 30, 37);
inline const QColor PanelLight(44, 44, 54);
inline const QColor Edge(58, 58, 70);
inline const QColor EdgeDark(8, 8, 10);
inline const QColor Accent(224, 36, 56);
inline const QColor AccentDark(130, 16, 30);
inline const QColor Text(214, 214, 220);
inline const QColor Muted(120, 120, 132);

enum class Look { Normal, Hover, Down };

// A transparent picture of width x height logical pixels, drawn at the current canvas ratio: a
// painter on it works in logical units whatever the ratio, so one drawing gives the 1x picture and
// its @2x twin.
QImage Canvas(int width, int height);
qreal CanvasRatio();
// Sets the canvas ratio for its lifetime (1 outside any).
class CanvasRatioScope {
public:
    explicit CanvasRatioScope(qreal ratio);
    ~CanvasRatioScope();
    CanvasRatioScope(const CanvasRatioScope &) = delete;
    CanvasRatioScope &operator=(const CanvasRatioScope &) = delete;

private:
    qreal m_previous;
};
// Window background: near-black with a faint vertical sheen and a thin red rule under the title.
void WindowBackground(QPainter &p, const QRectF &area, qreal radius);
// A raised panel (group box) inside a window.
void PanelBox(QPainter &p, const QRectF &area, qreal radius);
// A sunken well (list box, edit field, progress track).
void Well(QPainter &p, const QRectF &area, qreal radius);
// A push button face in one of its looks.
void ButtonFace(QPainter &p, const QRectF &area, qreal radius, Look look);
// The brand mark: a red chevron and the word VARKEL.
void Brand(QPainter &p, const QPointF &at, qreal height);
QFont Font(int pixelSize, bool bold);
}  // namespace Skin
