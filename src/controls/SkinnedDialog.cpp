/*
 * Helpers the skinned dialogs share, with no state between them: where a window opens, a picture
 * tinted by painting a colour over it, and word-wrapped text that ends in an ellipsis when it
 * overflows its box.
 */
#include "controls/SkinnedDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

QPoint CentredOver(const QWidget *owner, const QSize &size)
{
    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    // Example: owner frame at (100, 100), 800x600, window 400x300 gives (300, 250); with neither
    // owner nor screen the area is empty and the corner is minus half the size.
    return {area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2};
}

QImage TintedImage(const QImage &under, const QColor &colour)
{
    if (under.isNull())
        return {};
    QImage picture = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    // The painter's default SourceOver blends a translucent colour over the converted copy rather
    // than replacing its pixels.
    painter.fillRect(picture.rect(), colour);
    return picture;
}

void DrawWrappedText(QPainter &painter, const QRect &rect, const QString &text, WrapPlacement placement)
{
    const QFontMetrics metrics = painter.fontMetrics();
    QTextLayout layout(text, painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        // Each line is cut from the source text with its trailing spaces; trimmed() removes them
        // when drawing.
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const int fitting = std::max(1, rect.height() / metrics.lineSpacing());
    if (lines.size() > fitting) {
        const QString rest = QStringList(lines.mid(fitting - 1)).join(QString());
        lines = lines.mid(0, fitting - 1);
        lines << metrics.elidedText(rest.simplified(), Qt::ElideRight, rect.width());
    }
    const int height = int(lines.size()) * metrics.lineSpacing();
    int y = placement == WrapPlacement::Centred ? rect.top() + (rect.height() - height) / 2 : rect.top();
    for (const QString &line : lines) {
        painter.drawText(QRect(rect.left(), y, rect.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, line.trimmed());
        y += metrics.lineSpacing();
    }
}
