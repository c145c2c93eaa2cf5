/*
 * Draws the keyboard picture and turns mouse input on it into key clicks, hover outlines and paint
 * strokes. LoadLayout fills the per-key entries from the layout, and the profile refreshes then
 * set colours, marks, dimming, labels and warnings. Every paint renders only the dirty area: first
 * a cached base of background and picture, then the keys of the current view. A left press may
 * start a stroke that first snapshots all colours into m_strokeBase. Each move recolours keys at
 * once, and the release either hands the keys to the hooks or, when there was no drag, becomes a
 * click posted to the parent.
 */
#include "ui/keys/CKBColorDlg.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinImage.h"
#include "controls/SwallowedKeys.h"
#include "macro/MacroList.h"
#include "settings/KeyLabel.h"
#include "settings/OddRecord.h"
#include "settings/ProfileRecord.h"

#include <QMouseEvent>
#include <QToolTip>
#include <utility>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {
constexpr uint32_t DefaultOpacity = 200;  // every key of the layout is filled at this alpha

bool inTable(int index)
{
    return index >= 0 && index < MaxKeys;
}

int layoutMatrixIndex(int key)
{
    return g_defKEY[key].normal.matrixIndex;
}
}  // namespace

FillAlphas KeyFillAlphas(int opacity)
{
    // Opacity 200 gives fill 200, inner 200 - 50 = 150 and outer 150 - 50 = 100, so the rings fade
    // toward the key's edge.
    const int a = std::clamp(opacity, 0, 255);
    const int inner = a - a / 4;
    return {a, inner, inner - inner / 3};
}

CKBColorDlg::CKBColorDlg(QWidget *parent) : QWidget(parent), m_picture(LoadSkinImage(QStringLiteral("keyimg.png")))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void CKBColorDlg::LoadLayout()
{
    const AppOptions &options = Options();
    const int count = layoutKeyCount();
    // Entries past the layout's key count stay all zero: no colour, no opacity and an empty
    // rectangle.
    for (int i = 0; i < MaxKeys; ++i) {
        KeyColorEntry entry;
        if (i < count) {
            const KeyFunc &key = g_defKEY[i].normal;
            entry.opacity = DefaultOpacity;
            entry.left = key.left;
            entry.top = key.top;
            entry.right = key.right;
            entry.bottom = key.bottom;
            entry.keyCode = PrimaryKeyCode(key);
            if (entry.keyCode == 13 && key.matrixIndex == 130)
                entry.keyCode = 253;  // the keypad Enter
        }
        m_keys[i] = entry;
    }
    // The old polygon is dropped first, so a layout whose option names no key or too few points
    // has no polygon key.
    m_polygonKey = -1;
    m_polygonPath = QPainterPath();
    if (options.UnRectPointCount > 0) {
        // The point count is capped at MaxPolygonPoints so the loop never reads past the option's
        // point array.
        const int points = std::clamp(options.UnRectPointCount, 0, MaxPolygonPoints);
        std::vector<QPoint> outline;
        for (int p = 0; p < points; ++p)
            outline.emplace_back(options.UnRectPoints[p].x, options.UnRectPoints[p].y);
        // The option names a matrix position, not a table index, so the first layout key with that
        // matrix index becomes the polygon key.
        for (int i = 0; i < count; ++i)
            if (layoutMatrixIndex(i) == options.UnRectKeyIndex) {
                SetPolygonKey(i, outline);
                break;
            }
    }
    m_markColor = options.ClrKeyDn;
    m_hoverColor = options.ClrKeyOv;
    m_viewState = ViewLighting;
    update();
}

void CKBColorDlg::RefreshFromProfile(const ProfileRecord *profile)
{
    const int count = layoutKeyCount();
    // Without a profile every colour is zero, so no key is filled.
    const KeyColors colors = profile ? ProfileKeyColors(*profile, count) : KeyColors{};
    for (int i = 0; i < MaxKeys; ++i)
        m_keys[i].colour = colors[i];
    refreshMarks(profile);
    m_hoverKey = -1;
    update();
}

void CKBColorDlg::SetLayer(KeyLayer layer, const ProfileRecord *profile)
{
    m_layer = layer;
    refreshMarks(profile);
    update();
}

bool CKBColorDlg::IsDimmed(int index) const
{
    return inTable(index) && m_dimmed[index];
}

void CKBColorDlg::refreshMarks(const ProfileRecord *profile)
{
    const int count = layoutKeyCount();
    for (int i = 0; i < MaxKeys; ++i) {
        // Keys past the layout count, or all keys when profile is null, get no mark and no
        // dimming.
        const bool shown = profile && i < count;
        m_keys[i].mark = shown && KeyFramed(*profile, i, m_layer) ? 1 : 0;
        m_dimmed[i] = shown && KeyDimmed(*profile, i, m_layer);
    }
    m_labels.Refresh(profile, count, MacroNameOf);
    m_warnings.Refresh(profile, count);
}

void CKBColorDlg::RefreshKey(const ProfileRecord &profile, int index)
{
    if (!inTable(index) || index >= layoutKeyCount())
        return;
    m_keys[index].mark = KeyFramed(profile, index, m_layer) ? 1 : 0;
    // Labels and warnings are updated for both layers, so a later layer switch shows current text
    // for this key. The mark, however, follows only the layer shown.
    for (KeyLayer layer : {KeyLayer::Normal, KeyLayer::Fn}) {
        m_labels.SetLabel(layer, index, KeyShortLabel(profile, index, layer, MacroNameOf));
        m_warnings.SetOdd(index, layer, !OddRecordReason(profile, index, layer).isEmpty());
    }
    updateKey(index);
}

int CKBColorDlg::resolveIndex(int index) const
{
    // An index of MaxKeys or more is rejected outright. A negative one means the current key,
    // which may itself be -1 and is then rejected by the caller's inTable check.
    if (index >= MaxKeys)
        return -1;
    return index < 0 ? m_curKey : index;
}

void CKBColorDlg::SetKeyColor(int index, uint32_t colour)
{
    const int key = resolveIndex(index);
    if (!inTable(key))
        return;
    m_keys[key].colour = colour;
    updateKey(key);
}

void CKBColorDlg::SetKeyMark(int index, uint32_t value)
{
    const int key = resolveIndex(index);
    if (!inTable(key))
        return;
    m_keys[key].mark = value;
    updateKey(key);
}

void CKBColorDlg::SetAllColors(const KeyColors &colors)
{
    // This calls m_stroke.cancel() rather than CancelStroke, so the old base colours are not
    // written back over the new ones.
    m_stroke.cancel();  // the colours it started from are gone
    for (int i = 0; i < MaxKeys; ++i)
        m_keys[i].colour = colors[i];
    m_curKey = -1;
    update();
}

KeyColors CKBColorDlg::Colors() const
{
    KeyColors colors{};
    for (int i = 0; i < MaxKeys; ++i)
        colors[i] = m_keys[i].colour;
    return colors;
}

void CKBColorDlg::SetPolygonKey(int index, std::span<const QPoint> points)
{
    // A polygon needs at least three points to enclose an area.
    if (!inTable(index) || points.size() < 3)
        return;
    const int previous = m_polygonKey;
    m_polygonKey = index;
    m_polygonPath = KeyPolygonPath(points);
    updateKey(previous);
    updateKey(index);
}

void CKBColorDlg::SetBackground(const QImage &source, const QRect &rect)
{
    const QImage crop = CropImage(source, rect);
    if (crop.width() <= 0)
        return;
    m_background = crop;
    // Dropping the cache makes the next paint rebuild the scaled base with the new background.
    m_scaledBase = QImage();
    update();
}

void CKBColorDlg::SetViewState(int state)
{
    if (state == m_viewState)
        return;
    // A stroke is dropped and its colours restored before the view changes, because strokes exist
    // only in the lighting view.
    CancelStroke();
    m_viewState = state;
    update();
}

void CKBColorDlg::SetEntry(int index, const KeyColorEntry &entry)
{
    if (!inTable(index))
        return;
    // The key is repainted before and after the change, so both the old rectangle and the new one
    // are redrawn.
    updateKey(index);  // the old rectangle
    m_keys[index] = entry;
    updateKey(index);
}

const KeyColorEntry &CKBColorDlg::Entry(int index) const
{
    // An out-of-range index returns this shared all-zero entry instead of failing.
    static const KeyColorEntry none;
    return inTable(index) ? m_keys[index] : none;
}

void CKBColorDlg::SetMarkColor(uint32_t colour)
{
    if (colour == m_markColor)
        return;
    m_markColor = colour;
    update();
}

void CKBColorDlg::SetHoverColor(uint32_t colour)
{
    if (colour == m_hoverColor)
        return;
    m_hoverColor = colour;
    // Only the hovered key shows this colour, so only it is repainted.
    updateKey(m_hoverKey);
}

void CKBColorDlg::SetCurrentKey(int index)
{
    // An index beyond the layout's key count clears the current key to -1.
    m_curKey = index >= 0 && index < layoutKeyCount() ? index : -1;
}

void CKBColorDlg::ClearHover()
{
    setHoverKey(-1);
}

int CKBColorDlg::layoutKeyCount() const
{
    // KeyCount is clamped so that every loop bounded by it stays inside the MaxKeys arrays.
    return std::clamp(KeyCount, 0, MaxKeys);
}

std::array<KeyRect, MaxKeys> CKBColorDlg::keyRects() const
{
    std::array<KeyRect, MaxKeys> rects;
    for (int i = 0; i < MaxKeys; ++i)
        rects[i] = {m_keys[i].left, m_keys[i].top, m_keys[i].right, m_keys[i].bottom};
    return rects;
}

int CKBColorDlg::HitTest(QPoint point) const
{
    return HitTestKeys(keyRects(), layoutKeyCount(), m_polygonKey, m_polygonPath, point);
}

QRect CKBColorDlg::KeyBounds(int index) const
{
    if (!inTable(index))
        return {};
    if (index == m_polygonKey)
        return m_polygonPath.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    const KeyColorEntry &key = m_keys[index];
    // The outline of (left, top, width, height) covers left..right and top..bottom inclusive.
    return QRect(QPoint(key.left, key.top), QPoint(key.right, key.bottom)).normalized();
}

void CKBColorDlg::updateKey(int index)
{
    const QRect bounds = KeyBounds(index);
    // An index outside the table gives empty bounds, so -1 (no hover key, no polygon key) repaints
    // nothing.
    if (!bounds.isEmpty())
        update(bounds);
}

void CKBColorDlg::setHoverKey(int index)
{
    // An unchanged hover key causes no repaint. Otherwise both the key losing the outline and the
    // key gaining it are redrawn.
    if (index == m_hoverKey)
        return;
    const int previous = m_hoverKey;
    m_hoverKey = index;
    updateKey(previous);
    updateKey(index);
}

const QImage &CKBColorDlg::scaledBase() const
{
    // At the widget's ratio, so that an @2x keyboard picture keeps its pixels; a move to a screen
    // of another ratio draws it again.
    const qreal ratio = devicePixelRatioF();
    // The cache stays valid while both the logical size and the device ratio match the widget.
    if (LogicalSize(m_scaledBase) == size() && m_scaledBase.devicePixelRatio() == ratio)
        return m_scaledBase;
    // Background and picture are each stretched over the whole widget, the picture on top, over a
    // transparent fill.
    m_scaledBase = OffscreenFrame(size(), ratio, Qt::transparent, [this](QPainter &painter) {
        const QRect whole(QPoint(0, 0), size());
        if (!m_background.isNull())
            painter.drawImage(whole, m_background);
        if (!m_picture.isNull())
            painter.drawImage(whole, m_picture);
    });
    return m_scaledBase;
}

void CKBColorDlg::outlineKey(QPainter &painter, int index, uint32_t colour) const
{
    painter.setPen(QPen(ColorFromRef(colour), 1));
    painter.setBrush(Qt::NoBrush);
    if (index == m_polygonKey) {
        painter.drawPath(m_polygonPath);
        return;
    }
    const KeyColorEntry &key = m_keys[index];
    // A one-pixel pen on drawRect(left, top, right - left, ...) covers left..right inclusively,
    // matching KeyBounds.
    painter.drawRect(key.left, key.top, key.right - key.left, key.bottom - key.top);
}

// A key the function view cannot change in the shown layer: its cap darkened.
void CKBColorDlg::dimKey(QPainter &painter, int index) const
{
    const QColor shade(0, 0, 0, 150);
    if (index == m_polygonKey) {
        painter.fillPath(m_polygonPath, shade);
        return;
    }
    const KeyColorEntry &key = m_keys[index];
    painter.fillRect(QRect(QPoint(key.left, key.top), QPoint(key.right, key.bottom)).normalized(), shade);
}

void CKBColorDlg::fillKey(QPainter &painter, int index, uint32_t colour) const
{
    const KeyColorEntry &key = m_keys[index];
    // Opacity is capped at 255 before the alphas are derived. A polygon key gets only the fill
    // alpha, with no rings.
    const FillAlphas alphas = KeyFillAlphas(int(std::min<uint32_t>(key.opacity, 255)));
    if (index == m_polygonKey) {
        painter.fillPath(m_polygonPath, ColorFromRef(colour, alphas.fill));
        return;
    }
    const int width = key.right - key.left;
    const int height = key.bottom - key.top;
    // With left 10 and right 20 the fill covers 12..18, the inner ring 11..19 and the outline
    // 10..20, three nested bands.
    painter.fillRect(key.left + 2, key.top + 2, width - 3, height - 3, ColorFromRef(colour, alphas.fill));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ColorFromRef(colour, alphas.inner), 1));
    painter.drawRect(key.left + 1, key.top + 1, width - 2, height - 2);
    painter.setPen(QPen(ColorFromRef(colour, alphas.outer), 1));
    painter.drawRect(key.left, key.top, width, height);
}

void CKBColorDlg::Render(QPainter &painter, const QRect &area) const
{
    painter.save();
    painter.setClipRect(area);
    const QImage &base = scaledBase();
    const qreal ratio = base.devicePixelRatio();
    // The base is in device pixels, so the source rectangle is the area scaled by the image's
    // ratio.
    painter.drawImage(QRectF(area), base,
                      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    // The images view shows only the base. Keys appear in the lighting and function views, and the
    // band only in the lighting view.
    if (m_viewState == ViewLighting || m_viewState == ViewFunctions)
        renderKeys(painter, area);
    if (m_viewState == ViewLighting)
        drawBand(painter);
    painter.restore();
}

void CKBColorDlg::SetPreview(const std::optional<KeyColors> &colors)
{
    // Clearing a preview that is already clear skips the repaint. Any other call repaints even if
    // the colours are the same.
    if (!colors && !m_preview)
        return;
    m_preview = colors;
    update();
}

void CKBColorDlg::renderKeys(QPainter &painter, const QRect &area) const
{
    const bool functions = m_viewState == ViewFunctions;
    const int count = layoutKeyCount();
    for (int i = 0; i < count; ++i) {
        // Keys outside the repaint area are skipped, since the clip would hide them anyway.
        if (!KeyBounds(i).intersects(area))
            continue;
        // In the function view a dimmed key is shaded and never gets the mark outline.
        if (functions && m_dimmed[i])
            dimKey(painter, i);
        else if (functions && m_keys[i].mark != 0)
            outlineKey(painter, i, m_markColor);
        // The preview replaces colours only outside the function view. A colour of 0 means the key
        // is not filled at all.
        const uint32_t colour = m_preview && !functions ? (*m_preview)[size_t(i)] : m_keys[i].colour;
        if (colour != 0)
            fillKey(painter, i, colour);
        drawLabelAndWarning(painter, i);
    }
    // Both views outline the key under the mouse, but the function view never outlines a key
    // that cannot be assigned (KeyUnSet, 1-based, and the dimmed keys).
    const bool hoverShown = m_viewState != ViewImages && m_hoverKey >= 0 && m_hoverKey < count
        && !(functions && (m_hoverKey + 1 == Options().KeyUnSet || m_dimmed[size_t(m_hoverKey)]));
    if (hoverShown)
        outlineKey(painter, m_hoverKey, m_hoverColor);
}

// The function view prints the short label of a key remapped in the layer shown (not on dimmed
// keys); both views outline an odd record, the function view only when the layer shown is odd.
void CKBColorDlg::drawLabelAndWarning(QPainter &painter, int index) const
{
    const bool functions = m_viewState == ViewFunctions;
    const bool polygon = index == m_polygonKey;
    if (functions && !m_dimmed[size_t(index)]) {
        if (polygon) {
            painter.save();
            // The label is clipped to the polygon, so its text cannot spill outside the key's
            // outline.
            painter.setClipPath(m_polygonPath, Qt::IntersectClip);
        }
        m_labels.Paint(painter, m_layer, index, KeyBounds(index));
        if (polygon)
            painter.restore();
    }
    if (functions ? m_warnings.IsOdd(index, m_layer) : m_warnings.IsOdd(index)) {
        if (polygon)
            KeyWarnings::Paint(painter, m_polygonPath);
        else
            KeyWarnings::Paint(painter, KeyBounds(index));
    }
}

void CKBColorDlg::paintEvent(QPaintEvent *event)
{
    const QRect area = event->rect();
    // The area is rendered off screen at the device ratio over black, then drawn in one call. The
    // translate lets Render keep using window coordinates.
    const QImage frame = OffscreenFrame(area.size(), devicePixelRatioF(), Qt::black, [&](QPainter &painter) {
        painter.translate(-area.topLeft());
        Render(painter, area);
    });
    QPainter(this).drawImage(area.topLeft(), frame);
}

void CKBColorDlg::drawBand(QPainter &painter) const
{
    const QRect band = m_stroke.band();
    if (band.isEmpty())
        return;
    const QColor edge = ColorFromRef(m_hoverColor);
    QColor fill = edge;
    // The band's fill is the hover colour at alpha 40, under a dashed edge in full colour.
    fill.setAlpha(40);
    painter.setPen(QPen(edge, 1, Qt::DashLine));
    painter.setBrush(fill);
    painter.drawRect(band);
}

std::vector<QRect> CKBColorDlg::layoutBounds() const
{
    std::vector<QRect> bounds;
    const int count = layoutKeyCount();
    bounds.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        bounds.push_back(KeyBounds(i));
    return bounds;
}

// Sets a key's colour for the stroke; the key's pixels join dirty (repainted by the caller) when
// given, else they are repainted alone.
void CKBColorDlg::setStrokeColour(int index, uint32_t colour, QRect *dirty)
{
    // An unchanged colour is skipped, so a stroke repaints only the keys that really change.
    if (!inTable(index) || m_keys[index].colour == colour)
        return;
    m_keys[index].colour = colour;
    if (dirty)
        *dirty |= KeyBounds(index);
    else
        updateKey(index);
}

// A left press in the lighting view starts a stroke when the hooks offer a brush. It erases
// with Shift held or when the pressed key already shows the brush; otherwise it paints.
bool CKBColorDlg::beginStroke(QMouseEvent *event, int key)
{
    CancelStroke();  // one whose release never came (the grab was lost) was never handed on
    // A press does nothing as a stroke outside the lighting view, or when the brush hook is
    // missing or returns none. It then stays a plain click.
    if (m_viewState != ViewLighting || !m_hooks.brush)
        return false;
    const std::optional<uint32_t> brush = m_hooks.brush();
    if (!brush)
        return false;
    const bool erase = (event->modifiers() & Qt::ShiftModifier) || (inTable(key) && m_keys[key].colour == *brush);
    m_strokeColour = erase ? 0 : *brush;
    // The snapshot taken before any key changes is what band moves and CancelStroke restore from.
    m_strokeBase = Colors();
    m_stroke.begin(event->position().toPoint(), key, erase ? PaintStroke::Action::Erase : PaintStroke::Action::Paint);
    return true;
}

void CKBColorDlg::strokeMoved(QPoint at)
{
    // A move to the same point does nothing.
    if (at == m_stroke.point())
        return;
    const QRect previous = m_stroke.band();
    // The stroke tests every pixel of its way: the rectangles are gathered once for all of them.
    const std::array<KeyRect, MaxKeys> rects = keyRects();
    const int count = layoutKeyCount();
    const auto hit = [&](QPoint p) { return HitTestKeys(rects, count, m_polygonKey, m_polygonPath, p); };
    for (int key : m_stroke.moveTo(at, hit))
        setStrokeColour(key, m_strokeColour);
    // The band is refreshed while one is being pulled, and once more after it vanishes, so its old
    // area is cleared.
    if (m_stroke.banding() || !previous.isEmpty())
        showBand(previous);
}

// The keys inside the band show the stroke's colour, all others their colour from before. One
// rectangle over the band's old and new place and every key that changed is repainted: a band
// changes keys that lie together, and one rectangle costs far less than a region of many.
void CKBColorDlg::showBand(const QRect &previous)
{
    const QRect band = m_stroke.band();
    const std::vector<QRect> bounds = layoutBounds();
    const std::vector<int> inside = PaintStroke::KeysInBand(band, bounds);
    // The one-pixel margins cover the dashed pen of the band's old and new outlines.
    QRect dirty = previous.adjusted(-1, -1, 1, 1) | band.adjusted(-1, -1, 1, 1);
    auto next = inside.begin();
    for (int i = 0; i < int(bounds.size()); ++i) {
        // The walk pairs inside with i in a single pass, which needs inside in ascending key
        // order.
        const bool in = next != inside.end() && *next == i;
        if (in)
            ++next;
        setStrokeColour(i, in ? m_strokeColour : m_strokeBase[size_t(i)], &dirty);
    }
    update(dirty);
}

// Ends a stroke at a left release; false when there was none or it stayed a click.
bool CKBColorDlg::finishStroke()
{
    if (!m_stroke.active())
        return false;
    // Drag state, action and band are read before finish, which ends the stroke.
    const bool dragged = m_stroke.dragged();
    const bool erase = m_stroke.action() == PaintStroke::Action::Erase;
    const QRect band = m_stroke.band();
    const std::vector<int> keys = m_stroke.finish(layoutBounds());
    if (!band.isEmpty())
        update(band.adjusted(-1, -1, 1, 1));
    // A stroke that never dragged returns false, so the release is handled as a click.
    if (!dragged)
        return false;
    if (!keys.empty() && m_hooks.finished)
        m_hooks.finished(keys, erase);
    return true;
}

void CKBColorDlg::CancelStroke()
{
    if (!m_stroke.active())
        return;
    const QRect band = m_stroke.band();
    m_stroke.cancel();
    QRect dirty = band.adjusted(-1, -1, 1, 1);
    const int count = layoutKeyCount();
    // Each layout key gets its colour from before the stroke back.
    for (int i = 0; i < count; ++i)
        setStrokeColour(i, m_strokeBase[size_t(i)], &dirty);
    update(dirty);
}

void CKBColorDlg::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The hover key is updated before the stroke moves, so the outline follows the pointer during
    // a drag too.
    setHoverKey(HitTest(at));
    if (m_stroke.active())
        strokeMoved(at);
    QWidget::mouseMoveEvent(event);
}

// A press in the picture belongs to the picture: it never reaches the window, which would start
// moving. A click counts only when press and release hit the same key and no drag came between.
// Any other button pressed during a drag drops it.
void CKBColorDlg::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    // Accepting the press keeps it from reaching the window.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_pressKey = HitTest(event->position().toPoint());
        beginStroke(event, m_pressKey);
    } else if (m_stroke.active()) {
        // The press key is cleared, so the coming left release cannot count as a click.
        CancelStroke();
        m_pressKey = -1;
    }
}

void CKBColorDlg::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The menu is asked for only when the hook exists and the left button is not held.
        if (m_hooks.menu && !(event->buttons() & Qt::LeftButton))
            m_hooks.menu(HitTest(at), mapToGlobal(at));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The press key is reset on every left release, so a stale key cannot pair with a later
    // release.
    const int pressed = std::exchange(m_pressKey, -1);
    // The release point is applied as a final move, so the keys up to it are painted before the
    // stroke ends.
    if (m_stroke.active())
        strokeMoved(at);
    if (finishStroke())
        return;
    const int released = HitTest(at);
    if (released == -1 || released != pressed)
        return;
    // The clicked key becomes current and its index goes to the parent as the KeyClicked message.
    m_curKey = released;
    PostWinMessage(parentWidget(), Msg::KeyClicked, uintptr_t(m_curKey), 0);
}

void CKBColorDlg::ShowHint(int index, const QString &text)
{
    const QRect bounds = KeyBounds(index);
    // Without a key's bounds the hint appears at the widget's centre.
    const QPoint at = bounds.isEmpty() ? rect().center() : bounds.center();
    QToolTip::showText(mapToGlobal(at), text, this);
}

void CKBColorDlg::leaveEvent(QEvent *event)
{
    setHoverKey(-1);
    QWidget::leaveEvent(event);
}

void CKBColorDlg::keyPressEvent(QKeyEvent *event)
{
    // Swallowed keys are not passed to QWidget and so do not propagate further.
    if (!IsSwallowedKey(event))
        QWidget::keyPressEvent(event);
}

void CKBColorDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsSwallowedKey(event))
        QWidget::keyReleaseEvent(event);
}
