#pragma once
// The short labels of remapped keys on the keyboard picture's function view ("Ctrl+C", "Vol +", a
// macro's name), one set per layer. Each label is laid out once for its key's rectangle, at the
// largest size from 10 down to 8 pixels that fits on one line, else on two lines broken after a
// "+" or at a space, else elided at 8 pixels; when not even one character and the ellipsis fit,
// a dot stands for it. Each label is drawn once into an image of its key, kept until the text or
// the rectangle changes, so a repaint measures and draws no text: it copies the image.
#include "config/KeyInfo.h"
#include "config/KeyNames.h"
#include "settings/KeyLayer.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QPainter;
struct ProfileRecord;

class KeyLabels {
public:
    static constexpr int MinPixelSize = 8;
    static constexpr int MaxPixelSize = 10;

    // How a label was laid out in a rectangle: its lines (none for a dot), their pixel size and
    // the box they take, centred in the rectangle.
    struct Layout {
        QStringList lines;
        int pixelSize = 0;
        QRect box;
        bool dot() const { return lines.isEmpty(); }
    };

    // Every key's label in both layers from profile (none: no labels), over the first count keys.
    // A key whose text stays the same keeps its layout.
    void Refresh(const ProfileRecord *profile, int count, const MacroNameLookup &macroName);
    // One key's label (none: the key shows no label); out-of-table keys are ignored.
    void SetLabel(KeyLayer layer, int key, const std::optional<QString> &text);
    std::optional<QString> Label(KeyLayer layer, int key) const;

    // The layout of key's label in layer inside rect; none when the key has no label.
    const Layout *LaidOut(KeyLayer layer, int key, const QRect &rect) const;
    // Draws key's label in layer inside rect (the key's area, outline included): the key darkened
    // and the text or dot over it. Nothing when the key has no label.
    void Paint(QPainter &painter, KeyLayer layer, int key, const QRect &rect) const;

    // The layout of text in rect, as a label gets it.
    static Layout LayOut(const QString &text, const QRect &rect);
    // The font of a label of that pixel size.
    static QFont Font(int pixelSize);
    // The area a label may use inside a key's rectangle: inside the outline and the fill's ring.
    static QRect TextArea(const QRect &keyRect) { return keyRect.adjusted(2, 2, -2, -2); }

private:
    struct Entry {
        std::optional<QString> text;
        mutable QRect laidFor;  // the rectangle the layout was made for; empty: none yet
        mutable Layout layout;
        mutable QImage image;   // the label drawn over the key's inner area, at the screen's ratio
    };
    const Entry *entry(KeyLayer layer, int key) const;
    void prepare(const Entry &entry, const QRect &rect, qreal ratio) const;

    std::array<std::array<Entry, MaxKeys>, 2> m_entries;
};
