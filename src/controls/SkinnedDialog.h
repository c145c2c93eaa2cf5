#pragma once
// Pieces the skinned dialogs share: where a dialog opens, the picture of a list laid over the
// dialog's background, and the word-wrapped texts they draw over their pictures.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

// Top-left corner of a window of size centred over the owner's window, or over the primary
// screen when there is no owner.
QPoint CentredOver(const QWidget *owner, const QSize &size);

// The picture under a list with colour laid over it (the lists paint opaquely, so a colour
// cannot be blended on screen); null when under is null.
QImage TintedImage(const QImage &under, const QColor &colour);

// Word-wrapped text in rect, from its top or vertically centred; the last line that fits ends
// in an ellipsis when text is left over. Lines are not clipped to rect's width.
enum class WrapPlacement { Top, Centred };
void DrawWrappedText(QPainter &painter, const QRect &rect, const QString &text, WrapPlacement placement);
