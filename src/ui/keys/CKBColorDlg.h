#pragma once
// CKBColorDlg: the keyboard picture inside the main window. It shows the skin image
// "keyimg.png" over a background and, per key, either the key colours (lighting view) or the
// outlines of keys that carry a function (function view), with the key under the mouse outlined.
// It reports a left-button release over a key to its parent with message 1153 (wParam key
// index) and changes no settings itself. With paint hooks set, a left drag paints or erases the
// keys it passes (or those of a band pulled from the background) on the picture at once and
// hands them to the hooks when the button is released; a right click asks the hooks for a menu.
#include "config/KeyInfo.h"
#include "settings/KeyLayer.h"
#include "settings/LightingModel.h"
#include "ui/keys/KeyHitTest.h"
#include "ui/keys/KeyLabels.h"
#include "ui/keys/KeyWarnings.h"
#include "ui/keys/PaintStroke.h"

#include <QImage>
#include <QPainterPath>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct ProfileRecord;

// One key of the picture: nine 32-bit words.
struct KeyColorEntry {
    uint32_t colour = 0;    // 0x00BBGGRR; 0 = no colour
    uint32_t opacity = 0;   // alpha 0..255 of the fill
    uint32_t mark = 0;      // non-zero: the key carries a function (outlined in function view)
    uint32_t keyCode = 0;   // the key's code, kept for the main dialog; not drawn
    uint32_t unused = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // key rectangle in picture pixels
};
static_assert(sizeof(KeyColorEntry) == 36);

// The alphas of a key fill: the inner fill, the ring inside the key's outline, the outline.
struct FillAlphas {
    int fill, inner, outer;
    bool operator==(const FillAlphas &) const = default;
};
FillAlphas KeyFillAlphas(int opacity);

class CKBColorDlg : public QWidget {
    Q_OBJECT
public:
    enum ViewState { ViewImages = 0, ViewFunctions = 1, ViewLighting = 2 };

    // Loads "keyimg.png" from the skin folder; without it the keys are still drawn.
    explicit CKBColorDlg(QWidget *parent = nullptr);

    // Fills the entries from the loaded layout (g_defKEY, KeyCount) as the main dialog does at
    // start: opacity 200, each key's rectangle and code, the polygon key of the UnRectKey option,
    // the mark colour ClrKeyDn and the hover colour ClrKeyOv; then the lighting view.
    void LoadLayout();
    // The main dialog's refresh from a profile (none: no marks, no colours): marks for the keys
    // that differ from their defaults, the colours of ProfileKeyColors, no hover key; repaints.
    void RefreshFromProfile(const ProfileRecord *profile);
    // The layer the function view shows; marks follow it, and in the Fn layer the keys of profile
    // without a place in the keyboard's Fn table are dimmed (KeyFramed, KeyDimmed). Repaints.
    void SetLayer(KeyLayer layer, const ProfileRecord *profile);
    KeyLayer Layer() const { return m_layer; }
    // After key index of profile changed: its mark, its labels and its warning outline; repaints it.
    void RefreshKey(const ProfileRecord &profile, int index);
    // The short labels the function view prints on remapped keys of the layer shown, and the
    // warning outlines of odd records (both views); filled by the refreshes above.
    KeyLabels &Labels() { return m_labels; }
    KeyWarnings &Warnings() { return m_warnings; }
    bool IsDimmed(int index) const;

    // Index rules of the two setters: above 131 nothing happens; below 0 the current key is
    // meant, and nothing happens when there is none. Each repaints only that key.
    void SetKeyColor(int index, uint32_t colour);
    void SetKeyMark(int index, uint32_t value);
    // Every entry's colour; the current key becomes -1.
    void SetAllColors(const KeyColors &colors);
    KeyColors Colors() const;
    // The key whose outline is the given polygon; ignored for an index outside 0..131 or fewer
    // than 3 points.
    void SetPolygonKey(int index, std::span<const QPoint> points);
    // Crops rect out of source as the background under the picture; an empty crop is not kept.
    void SetBackground(const QImage &source, const QRect &rect);

    void SetViewState(int state);
    int ViewState() const { return m_viewState; }
    void SetEntry(int index, const KeyColorEntry &entry);
    const KeyColorEntry &Entry(int index) const;
    void SetMarkColor(uint32_t colour);
    void SetHoverColor(uint32_t colour);
    void SetCurrentKey(int index);
    int CurrentKey() const { return m_curKey; }
    int HoverKey() const { return m_hoverKey; }
    void ClearHover();
    int PolygonKey() const { return m_polygonKey; }
    bool HasPicture() const { return !m_picture.isNull(); }
    // Says text beside key index, for a click that changes nothing.
    void ShowHint(int index, const QString &text);
    // An animated preview in the lighting view: colours shown over the keys in place of their
    // own; none shows the keys' own colours again. The keys' own colours (Colors, painting) are
    // left as they are.
    void SetPreview(const std::optional<KeyColors> &colors);
    bool Previewing() const { return m_preview.has_value(); }

    // Painting by dragging, offered by whoever owns the colours. brush: the paint colour at a
    // press, none when a drag should do nothing (a click then stays a click). finished: the
    // keys a drag painted (erase false) or erased, already shown; not called for a drag that
    // took no key. menu: a right click, with the key under it (-1 none) and the screen point.
    struct PaintHooks {
        std::function<std::optional<uint32_t>()> brush;
        std::function<void(const std::vector<int> &keys, bool erase)> finished;
        std::function<void(int key, QPoint screenPoint)> menu;
    };
    void SetPaintHooks(PaintHooks hooks) { m_hooks = std::move(hooks); }
    // A drag is under way (its changes are shown but not yet handed on).
    bool Stroking() const { return m_stroke.dragged(); }
    // The band being pulled, in picture pixels; empty when there is none.
    QRect Band() const { return m_stroke.band(); }
    // Drops a drag under way and shows the colours from before it again.
    void CancelStroke();

    // The key under a point of the picture (-1 none), over the first KeyCount keys.
    int HitTest(QPoint point) const;
    // The pixels key index covers when drawn (outline and fill); empty for an index outside the table.
    QRect KeyBounds(int index) const;
    // Paints the part area of the picture at window coordinates into any painter.
    void Render(QPainter &painter, const QRect &area) const;
    void Render(QPainter &painter) const { Render(painter, rect()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    int layoutKeyCount() const;
    void setHoverKey(int index);
    int resolveIndex(int index) const;
    void updateKey(int index);
    const QImage &scaledBase() const;
    void renderKeys(QPainter &painter, const QRect &area) const;
    void outlineKey(QPainter &painter, int index, uint32_t colour) const;
    void dimKey(QPainter &painter, int index) const;
    void refreshMarks(const ProfileRecord *profile);
    void fillKey(QPainter &painter, int index, uint32_t colour) const;
    void drawBand(QPainter &painter) const;
    void drawLabelAndWarning(QPainter &painter, int index) const;
    bool beginStroke(QMouseEvent *event, int key);
    void strokeMoved(QPoint at);
    void showBand(const QRect &previous);
    bool finishStroke();
    void setStrokeColour(int index, uint32_t colour, QRect *dirty = nullptr);
    std::vector<QRect> layoutBounds() const;
    std::array<KeyRect, MaxKeys> keyRects() const;

    std::array<KeyColorEntry, MaxKeys> m_keys{};
    int m_viewState = ViewImages;
    KeyLayer m_layer = KeyLayer::Normal;
    std::array<bool, MaxKeys> m_dimmed{};  // shown dimmed in the function view
    KeyLabels m_labels;
    KeyWarnings m_warnings;
    int m_curKey = -1;
    int m_pressKey = -1;  // the key the left button went down on
    int m_hoverKey = -1;
    int m_polygonKey = -1;
    QPainterPath m_polygonPath;
    uint32_t m_markColor = 255;
    uint32_t m_hoverColor = 255;
    QImage m_picture;
    QImage m_background;
    PaintHooks m_hooks;
    PaintStroke m_stroke;
    uint32_t m_strokeColour = 0;   // what the stroke sets: the brush, or 0 when it erases
    KeyColors m_strokeBase{};      // the colours from before the stroke
    mutable QImage m_scaledBase;  // background and picture scaled to the window, made on demand
    std::optional<KeyColors> m_preview;
};
