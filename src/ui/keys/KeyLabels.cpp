/*
 * Fits each remapped key's short label into its rectangle and keeps the drawn result per layer and
 * key. LayOut tries one line from the largest pixel size down, then two lines at the best break,
 * then one elided line at the smallest size, and falls back to a dot. SetLabel clears an entry's
 * cached rectangle and image when its text changes. prepare lays the label out and redraws it only
 * when the rectangle or the device pixel ratio differs from the cached one. LaidOut and Paint both
 * go through prepare, so a layout is made on first use.
 */
#include "ui/keys/KeyLabels.h"

#include "controls/SkinFont.h"
#include "settings/KeyLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <vector>

namespace {
constexpr int LabelWeight = 600;
const QColor Shade(0, 0, 0, 190);        // over the key's printed legend
const QColor TextColour(240, 240, 240);
constexpr int DotDiameter = 4;

// The Normal layer and any layer other than Fn use row 0 of m_entries; Fn uses row 1.
int layerIndex(KeyLayer layer)
{
    return layer == KeyLayer::Fn ? 1 : 0;
}

// The places text may break between two lines: after a "+" that joins two names, or at a space
// (dropped). "Num +" ends in a "+" that joins nothing.
std::vector<std::pair<QString, QString>> breaks(const QString &text)
{
    std::vector<std::pair<QString, QString>> splits;
    // The first and last characters are never break points, so a break never leaves an empty line.
    // In "Num +" the "+" is last and the space before it is followed by "+", so it offers no
    // break. "Ctrl+Alt Del" gives ("Ctrl+", "Alt Del") and ("Ctrl+Alt", "Del").
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('+') && text[i + 1] != QLatin1Char(' '))
            splits.emplace_back(text.left(i + 1), text.mid(i + 1));
        else if (text[i] == QLatin1Char(' ') && text[i + 1] != QLatin1Char('+'))
            splits.emplace_back(text.left(i), text.mid(i + 1));
    }
    return splits;
}

KeyLabels::Layout lines(const QStringList &lines, int pixelSize, const QRect &area)
{
    // The box is as wide as the widest line and one font height per line tall, centred on area, so
    // prepare can draw each line in its own band starting from the box's top.
    const QFontMetrics metrics(KeyLabels::Font(pixelSize));
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const QSize size(width, metrics.height() * int(lines.size()));
    QRect box(QPoint(0, 0), size);
    box.moveCenter(area.center());
    return {lines, pixelSize, box};
}
}  // namespace

QFont KeyLabels::Font(int pixelSize)
{
    return SkinFont(pixelSize, LabelWeight);
}

KeyLabels::Layout KeyLabels::LayOut(const QString &text, const QRect &rect)
{
    const QRect area = TextArea(rect);
    const auto fits = [&](const QFontMetrics &metrics, const QString &line) {
        return metrics.horizontalAdvance(line) <= area.width();
    };
    if (!text.isEmpty()) {
        // First pass: the largest size from MaxPixelSize down to MinPixelSize at which the whole
        // text fits on one line, in both height and width.
        for (int px = MaxPixelSize; px >= MinPixelSize; --px) {
            const QFontMetrics metrics(KeyLabels::Font(px));
            if (metrics.height() <= area.height() && fits(metrics, text))
                return lines({text}, px, area);
        }
        const auto splits = breaks(text);
        // Second pass, reached only when no single line fits. A size qualifies only if two line
        // heights fit in the area. At that size the break whose wider half is narrowest wins, and
        // on a tie the earlier break is kept. Text with no breaks falls straight through to
        // eliding.
        for (int px = MaxPixelSize; px >= MinPixelSize; --px) {
            const QFontMetrics metrics(KeyLabels::Font(px));
            if (2 * metrics.height() > area.height())
                continue;
            // Of the breaks that fit, the one with the narrowest longer line.
            const std::pair<QString, QString> *best = nullptr;
            int bestWidth = 0;
            for (const auto &split : splits) {
                const int width = std::max(metrics.horizontalAdvance(split.first), metrics.horizontalAdvance(split.second));
                if (width <= area.width() && (!best || width < bestWidth)) {
                    best = &split;
                    bestWidth = width;
                }
            }
            if (best)
                return lines({best->first, best->second}, px, area);
        }
        // Last resort at MinPixelSize: the text is elided on the right. The result must keep at
        // least one character besides the ellipsis, and one line must fit in height; otherwise the
        // dot is used.
        const QFontMetrics metrics(Font(MinPixelSize));
        const QString elided = metrics.elidedText(text, Qt::ElideRight, area.width());
        const bool keepsACharacter = !elided.isEmpty() && elided != QStringLiteral("…");
        if (metrics.height() <= area.height() && keepsACharacter)
            return lines({elided}, MinPixelSize, area);
    }
    // Empty text, and text that no step could fit, both get a DotDiameter-wide dot centred in the
    // area, with no lines and pixel size 0; Layout::dot reports this case.
    QRect dot(QPoint(0, 0), QSize(DotDiameter, DotDiameter));
    dot.moveCenter(area.center());
    return {{}, 0, dot};
}

void KeyLabels::Refresh(const ProfileRecord *profile, int count, const MacroNameLookup &macroName)
{
    // Keys from count up to MaxKeys, and every key when profile is null, are set to no label, so
    // labels left over from a longer profile are cleared.
    for (KeyLayer layer : {KeyLayer::Normal, KeyLayer::Fn})
        for (int k = 0; k < MaxKeys; ++k)
            SetLabel(layer, k, profile && k < count ? KeyShortLabel(*profile, k, layer, macroName) : std::nullopt);
}

void KeyLabels::SetLabel(KeyLayer layer, int key, const std::optional<QString> &text)
{
    if (key < 0 || key >= MaxKeys)
        return;
    Entry &e = m_entries[size_t(layerIndex(layer))][size_t(key)];
    // Equal text, including two empty optionals, keeps the cached layout and image. Any other text
    // clears laidFor, which forces prepare to lay the label out again.
    if (e.text == text)
        return;
    e.text = text;
    e.laidFor = QRect();
    e.image = QImage();
}

const KeyLabels::Entry *KeyLabels::entry(KeyLayer layer, int key) const
{
    if (key < 0 || key >= MaxKeys)
        return nullptr;
    const Entry &e = m_entries[size_t(layerIndex(layer))][size_t(key)];
    // A key without text counts as absent, so Label, LaidOut and Paint all give nothing for it.
    return e.text ? &e : nullptr;
}

std::optional<QString> KeyLabels::Label(KeyLayer layer, int key) const
{
    const Entry *e = entry(layer, key);
    return e ? e->text : std::nullopt;
}

// Lays the label out for rect and draws it once into an image of the key's inner area (inside
// its outline) at the device pixel ratio it is shown at, so that its text is as sharp as the
// window's: the shade over the printed legend and the text or dot. A repaint copies it.
void KeyLabels::prepare(const Entry &e, const QRect &rect, qreal ratio) const
{
    // The cache is reused only for the same non-null rectangle at the same ratio; a null rectangle
    // is laid out again on every call.
    if (e.laidFor == rect && !rect.isNull() && e.image.devicePixelRatio() == ratio)
        return;
    e.laidFor = rect;
    e.layout = LayOut(*e.text, rect);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    // The image covers rect minus its 1-pixel outline, is at least 1x1, and is scaled by ratio
    // into device pixels. For example, a 40x30 key at ratio 2 gives a 76x56 image.
    e.image = QImage(inner.size().expandedTo(QSize(1, 1)) * ratio, QImage::Format_ARGB32_Premultiplied);
    e.image.setDevicePixelRatio(ratio);
    e.image.fill(Shade);
    QPainter painter(&e.image);
    // Layout boxes are in the key's coordinates, so the painter is shifted to put the inner area's
    // top-left corner at the image's origin.
    painter.translate(-inner.topLeft());
    const Layout &layout = e.layout;
    if (layout.dot()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TextColour);
        painter.drawEllipse(layout.box);
        return;
    }
    const QFont font = Font(layout.pixelSize);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(TextColour);
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        // Each line gets a band one font height tall below the previous one and is centred across
        // the box's width.
        const QRect line(layout.box.left(), layout.box.top() + int(i) * metrics.height(), layout.box.width(), metrics.height());
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, layout.lines[i]);
    }
}

const KeyLabels::Layout *KeyLabels::LaidOut(KeyLayer layer, int key, const QRect &rect) const
{
    const Entry *e = entry(layer, key);
    if (!e)
        return nullptr;
    // Passing the ratio of the image already drawn means a layout query never forces a redraw;
    // before any image exists, 1.0 is used.
    prepare(*e, rect, e->image.isNull() ? 1.0 : e->image.devicePixelRatio());
    return &e->layout;
}

void KeyLabels::Paint(QPainter &painter, KeyLayer layer, int key, const QRect &rect) const
{
    const Entry *e = entry(layer, key);
    if (!e)
        return;
    // The painted device's ratio is used, so moving the window to a screen with another ratio
    // redraws the image once.
    prepare(*e, rect, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    // The image is drawn one pixel in from rect's corner, matching the 1-pixel inset of its inner
    // area.
    painter.drawImage(rect.topLeft() + QPoint(1, 1), e->image);
}
