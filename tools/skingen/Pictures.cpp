/*
 * Draws each picture of the default skin as a QImage, from a few local glyph helpers (cross,
 * arrow, triangle, keyboard, hand, folder) layered on the Skin painting primitives. Window-sized
 * pictures take their geometry from AppOptions, so MainWindow and MainMask share MainSize, and the
 * keyboard picture takes its caps from the loaded key table. SkinPictures returns file names
 * paired with lambdas that draw only when called. Most pictures are painted on Skin::Canvas, so
 * whatever canvas ratio is in force at call time sets their resolution. MainMask instead uses a
 * plain QImage and stays at 1x, and TwinName derives the "@2x" file name of a twin.
 */
#include "Pictures.h"

#include "AppIcon.h"
#include "Paint.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace Skin;

namespace {

// Side of the check box and radio button pictures, so their centre falls at 8.5.
constexpr int CheckSize = 17;
constexpr int ComboWidth = 140, ComboHeight = 24;
constexpr int ComboArrowWidth = 23;  // the arrow's part at the right, which the combo keeps its text out of
constexpr int ProfileButtonWidth = 223, ProfileButtonHeight = 25;
constexpr int CategoryWidth = 150, CategoryHeight = 40;
constexpr int ProfileListWidth = 660, ProfileListHeight = 510;
constexpr int ListButtonWidth = 150, ListButtonHeight = 30;
constexpr int ColorChooserWidth = 440, ColorChooserHeight = 340;
constexpr int RecordWidth = 120, RecordHeight = 40;
constexpr int TrackWidth = 180, TrackHeight = 18;
constexpr int ThumbWidth = 10;
constexpr int GestureCell = 100;
constexpr int MenuItemWidth = 150, MenuItemHeight = 20;

// The window is as large as its furthest element plus a margin, with 980x640 as the floor: the key
// area's right edge plus 26, the exit button's right edge plus 14, or the apply row of three
// buttons and two ApplyH steps plus 20. For example, rcKB.right of 1000 gives a width of at least
// 1026.
QSize MainSize(const AppOptions &o)
{
    const int width = std::max({980, o.rcKB.right + 26, o.ptExit.x + o.MinBtnWH.x + 14,
                                o.ptApplyBtn.x + 3 * o.BtnWH.x + 2 * o.ApplyH + 20});
    // The height reaches 30 below the apply buttons or 60 below the key area, whichever is lower
    // on screen, and is at least 640.
    const int height = std::max({640, o.ptApplyBtn.y + o.BtnWH.y + 30, o.rcKB.bottom + 60});
    return {width, height};
}

// ---- glyphs ----

void Cross(QPainter &p, const QRectF &box, const QColor &color, qreal width)
{
    // Round caps keep the two strokes from ending in square corners at the box edges.
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

// A filled block arrow of total height size, pointing up or down: the head spans the full width
// and runs from the tip to 0.2 of the half size past the centre, and the shaft is 0.7 of the half
// size wide. Example: size 14 gives s 7, a tip 7 above the centre, a head base 1.4 below it and a
// shaft 4.9 wide.
void Arrow(QPainter &p, const QPointF &centre, qreal size, bool up, const QColor &color)
{
    const qreal s = size / 2;
    QPainterPath path;
    if (up) {
        path.moveTo(centre + QPointF(0, -s));
        path.lineTo(centre + QPointF(s, s * 0.2));
        path.lineTo(centre + QPointF(s * 0.35, s * 0.2));
        path.lineTo(centre + QPointF(s * 0.35, s));
        path.lineTo(centre + QPointF(-s * 0.35, s));
        path.lineTo(centre + QPointF(-s * 0.35, s * 0.2));
        path.lineTo(centre + QPointF(-s, s * 0.2));
    } else {
        // Same outline as the up branch, mirrored across the horizontal line through the centre.
        path.moveTo(centre + QPointF(0, s));
        path.lineTo(centre + QPointF(s, -s * 0.2));
        path.lineTo(centre + QPointF(s * 0.35, -s * 0.2));
        path.lineTo(centre + QPointF(s * 0.35, -s));
        path.lineTo(centre + QPointF(-s * 0.35, -s));
        path.lineTo(centre + QPointF(-s * 0.35, -s * 0.2));
        path.lineTo(centre + QPointF(-s, -s * 0.2));
    }
    // Closing joins the last corner back to the tip, so the fill has no open edge.
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// A downward triangle, size wide, whose base is size/4 above the centre and whose tip is size/3
// below it, so it sits a little low. Size 9 puts the base 2.25 above and the tip 3 below.
void DropTriangle(QPainter &p, const QPointF &centre, qreal size, const QColor &color)
{
    QPainterPath path;
    path.moveTo(centre + QPointF(-size / 2, -size / 4));
    path.lineTo(centre + QPointF(size / 2, -size / 4));
    path.lineTo(centre + QPointF(0, size / 3));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// Outline of a keyboard with two rows of five key dots and a space bar. Key steps are a seventh of
// the width, so a 25-wide box gives steps of about 3.57 and dots about 2.5 wide.
void KeyboardGlyph(QPainter &p, const QRectF &box, const QColor &color)
{
    p.setPen(QPen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal kw = box.width() / 7;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawRect(QRectF(box.left() + kw * (col + 1) - kw * 0.3, box.top() + 3 + row * 4, kw * 0.7, 2.2));
    // The space bar covers steps 2 to 5 and sits 4 pixels above the bottom edge.
    p.drawRect(QRectF(box.left() + kw * 2, box.bottom() - 4, kw * 3, 2.2));
}

void HandGlyph(QPainter &p, const QRectF &box, const QColor &color)
{
    // A pointing swipe: a curved arrow over a dot, standing for gestures.
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath swipe;
    swipe.moveTo(box.left(), box.center().y() + 2);
    // The control point lies 3 above the box, so the curve bulges upward before it ends at the
    // right edge, where a small downward arrow caps it.
    swipe.quadTo(box.center().x(), box.top() - 3, box.right() - 2, box.center().y());
    p.drawPath(swipe);
    Arrow(p, QPointF(box.right() - 2, box.center().y() + 1), 6, false, color);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(box.center().x(), box.bottom() - 2), 2.2, 2.2);
}

// The back colour draws the tab and the full body. The front colour then covers it: a flat cover
// from 6 below the top when closed, or a flap slanted by 3 pixels when open.
void Folder(QPainter &p, const QRectF &box, bool open)
{
    const QColor back(190, 50, 62), front(232, 80, 92);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(box.left(), box.top() + 1, box.width() * 0.45, 4), 1, 1);
    p.drawPath(tab);
    p.drawRoundedRect(QRectF(box.left(), box.top() + 3, box.width(), box.height() - 3), 1.5, 1.5);
    p.setBrush(front);
    if (open) {
        QPainterPath flap;
        flap.moveTo(box.left() + 3, box.top() + 7);
        flap.lineTo(box.right(), box.top() + 7);
        // The flap's top runs 3 right of its bottom, which gives the open cover its lean.
        flap.lineTo(box.right() - 3, box.bottom());
        flap.lineTo(box.left(), box.bottom());
        flap.closeSubpath();
        p.drawPath(flap);
    } else {
        p.drawRoundedRect(QRectF(box.left(), box.top() + 6, box.width(), box.height() - 6), 1.5, 1.5);
    }
}

// ---- windows ----

QImage MainWindow(const AppOptions &o)
{
    const QSize size = MainSize(o);
    QImage image = Canvas(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Radius 14 equals the one MainMask cuts, so the painted corners line up with the mask.
    WindowBackground(p, QRectF(0, 0, size.width(), size.height()), 14);
    Brand(p, QPointF(26, 20), 22);
    // A 2-pixel red rule at y 58 with 20-pixel margins, then a thinner dark line just under it
    // over the left 40% of the width.
    p.setPen(QPen(Accent, 2));
    p.drawLine(QPointF(20, 58), QPointF(size.width() - 20, 58));
    p.setPen(QPen(AccentDark, 1));
    p.drawLine(QPointF(20, 61), QPointF(size.width() * 0.4, 61));

    PanelBox(p, QRectF(18, 74, 247, 186), 8);      // profiles and macros
    PanelBox(p, QRectF(18, 272, 247, 272), 8);     // lighting panel
    PanelBox(p, QRectF(18, 562, 247, 50), 8);      // restore
    // Starts 10 left of and 60 above the key area. Its width, window width minus rcKB.left, puts
    // the right edge 10 inside the window, and its height puts the bottom 10 above the apply row's
    // top.
    const QRectF keyboardArea(o.rcKB.left - 10, o.rcKB.top - 60, size.width() - o.rcKB.left, o.ptApplyBtn.y - o.rcKB.top + 50);
    // No well behind the keyboard picture: it brings its own frame, and the gesture page shows
    // this panel plain in its place.
    PanelBox(p, keyboardArea, 10);
    // Separator above the hint line and the apply row.
    p.setPen(QPen(Edge, 1));
    // The line sits 12 above the apply row, inside the keyboard panel.
    p.drawLine(QPointF(o.rcKB.left, o.ptApplyBtn.y - 12), QPointF(size.width() - 24, o.ptApplyBtn.y - 12));
    return image;
}

// A plain QImage, not a Canvas, so the picture stays at 1x whatever ratio is in force.
QImage MainMask(const AppOptions &o)
{
    const QSize size = MainSize(o);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // With antialiasing off, each pixel is either magenta (outside) or white (inside the rounded
    // rectangle), with no blended colours in between.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 14, 14);
    return image;
}

// Takes the name of the key's primary code, or the function's label when that name is empty. It
// then turns underscores into spaces and splits camel case, so "Page_Down" gives "Page Down".
QString CapLabel(const KeyFunc &func)
{
    QString name = KeyName(PrimaryKeyCode(func));
    if (name.isEmpty())
        name = FunctionLabel(func);
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    // "PrintScreen" -> "Print Screen", so that long names can wrap on a small cap.
    static const QRegularExpression wordStart(QStringLiteral("([a-z])([A-Z])"));
    // Puts a space between each lowercase letter and the capital after it, so "NumLock" becomes
    // "Num Lock".
    name.replace(wordStart, QStringLiteral("\\1 \\2"));
    return name;
}

// The one text box used by both FittingPx and DrawCap, so the size measured is the size drawn. It
// is inset 3 at the sides, 2 at the top and 4 at the bottom, where the face's lower lip is.
QRectF CapTextRect(const QRectF &cap)
{
    return cap.adjusted(3, 2, -3, -4);
}

// The largest font size (10 down to 6 pixels) at which the word-wrapped label fits the cap top.
int FittingPx(const QRectF &cap, const QString &label)
{
    const QRectF text = CapTextRect(cap);
    // Sizes 10 to 7 are measured in turn; 6 is the floor and is returned without a check.
    for (int px = 10; px > 6; --px) {
        const QRect needed =
            QFontMetrics(Font(px, false)).boundingRect(text.toRect(), Qt::AlignCenter | Qt::TextWordWrap, label);
        if (needed.width() <= text.width() && needed.height() <= text.height())
            return px;
    }
    return 6;
}

// A dark rim on half-pixel coordinates, so its 1-pixel stroke stays sharp. Over it goes a gradient
// face inset 2 at the sides, 1.5 at the top and 3.5 at the bottom, so a thicker dark lip shows
// below, then the centred, wrapped label.
void DrawCap(QPainter &p, const QRectF &cap, const QString &label, int px)
{
    QLinearGradient face(cap.topLeft(), cap.bottomLeft());
    face.setColorAt(0, QColor(58, 58, 68));
    face.setColorAt(1, QColor(30, 30, 36));
    p.setPen(QPen(QColor(6, 6, 8), 1));
    p.setBrush(QColor(20, 20, 24));
    p.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(cap.adjusted(2, 1.5, -2, -3.5), 2.5, 2.5);
    p.setFont(Font(px, false));
    p.setPen(Text);
    p.drawText(CapTextRect(cap), Qt::AlignCenter | Qt::TextWordWrap, label);
}

QImage KeyboardPicture(const AppOptions &o)
{
    const int width = o.rcKB.right - o.rcKB.left, height = o.rcKB.bottom - o.rcKB.top;
    // The std::max floor keeps the canvas at least 1x1 when the key area is empty or inverted.
    QImage image = Canvas(std::max(width, 1), std::max(height, 1));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 84), 1));
    p.setBrush(QColor(24, 24, 29));
    // The frame's half-pixel inset keeps its 1-pixel edge inside the picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 6, 6);
    // Named caps of one size share one font size, the one their longest name needs, so that
    // "End" does not stand out in large letters beside "Insert"; a single character keeps its
    // own size.
    struct Cap {
        QRectF rect;
        QString label;
        int px;
    };
    // Caps are gathered before any is drawn, because a shared font size is only known once every
    // cap of that size has been measured.
    std::vector<Cap> caps;
    // Keyed by rounded width and height, so caps that differ only by a fraction of a pixel share
    // one font size.
    std::map<std::pair<int, int>, int> namedPxOfSize;
    auto sizeOf = [](const QRectF &rect) { return std::pair<int, int>(qRound(rect.width()), qRound(rect.height())); };
    // Both bounds are checked, so the loop reads no key past KeyCount or MaxKeys, whichever is
    // smaller.
    for (int i = 0; i < KeyCount && i < MaxKeys; ++i) {
        // Only the normal layer of each key gives the cap's rectangle and label.
        const KeyFunc &key = g_defKEY[i].normal;
        const QRectF rect(key.left, key.top, key.right - key.left, key.bottom - key.top);
        // A key 2 pixels or less in either dimension gets no cap.
        if (rect.width() <= 2 || rect.height() <= 2)
            continue;
        const Cap cap{rect, CapLabel(key), FittingPx(rect, CapLabel(key))};
        caps.push_back(cap);
        // Only multi-character labels join the shared size; a one-character cap keeps the size it
        // fits at.
        if (cap.label.size() > 1) {
            // The first cap of a size inserts its own px, and later ones lower it to the minimum.
            // For example, 40x40 caps where "End" fits at 10 and "Insert" at 8 are both drawn at
            // 8.
            const auto [entry, added] = namedPxOfSize.emplace(sizeOf(rect), cap.px);
            entry->second = std::min(entry->second, cap.px);
        }
    }
    // The map lookup always finds an entry, since the first loop inserted one for every
    // multi-character cap's size.
    for (const Cap &cap : caps)
        DrawCap(p, cap.rect, cap.label, cap.label.size() > 1 ? namedPxOfSize[sizeOf(cap.rect)] : cap.px);
    return image;
}

// The common dialog base: a window background with radius 8 and a red title rule at y 34, 12 in
// from each side.
QImage Dialog(int width, int height)
{
    QImage image = Canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    WindowBackground(p, QRectF(0, 0, width, height), 8);
    p.setPen(QPen(Accent, 2));
    p.drawLine(QPointF(12, 34), QPointF(width - 12, 34));
    return image;
}

QImage MessageDialog()
{
    // A 540x200 dialog with one panel holding the message area.
    QImage image = Dialog(540, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PanelBox(p, QRectF(20, 46, 500, 96), 6);
    return image;
}

// A red disc with a lighter rim and a bold white "!" drawn 1 pixel above centre.
QImage MessageIcon()
{
    QImage image = Canvas(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 110, 120), 2));
    p.setBrush(Accent);
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setFont(Font(30, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 2, 42, 42), Qt::AlignCenter, QStringLiteral("!"));
    return image;
}

// The unfilled picture shows only the well, 3 larger than the track on each side. The filled one
// paints the whole track with a vertical red gradient and faint diagonal stripes.
QImage ProgressDialog(bool filled)
{
    QImage image = Dialog(530, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(45, 101, 441, 22);
    Well(p, track.adjusted(-3, -3, 3, 3), 5);
    if (filled) {
        QLinearGradient bar(track.topLeft(), track.bottomLeft());
        bar.setColorAt(0, QColor(255, 90, 100));
        bar.setColorAt(0.5, Accent);
        bar.setColorAt(1, AccentDark);
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRoundedRect(track, 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        // Stripes start 8 in and repeat every 12. Each leans 8 to the right from bottom to top, so
        // the last one can reach up to 8 past the track's right end.
        for (qreal x = track.left() + 8; x < track.right(); x += 12)
            p.drawLine(QPointF(x, track.bottom() - 1), QPointF(x + 8, track.top() + 1));
    }
    return image;
}

// The width leaves 230 beyond the option column at Macro_Opt_X, with 580 as the floor. The height
// reaches 54 below the lower of the two lists, with 380 as the floor.
QImage MacroEditor(const AppOptions &o)
{
    const int width = std::max(580, o.Macro_Opt_X + 230);
    const int height = std::max(380, std::max(o.rcMacroList.bottom, o.rcKeyList.bottom) + 54);
    QImage image = Dialog(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Each list gets a well 3 larger on every side than its rectangle.
    for (const OptRect &list : {o.rcMacroList, o.rcKeyList})
        Well(p, QRectF(list.left - 3, list.top - 3, list.right - list.left + 6, list.bottom - list.top + 6), 4);
    // The option panel starts 10 left of Macro_Opt_X and ends 10 inside the right edge.
    // Macro_Opt_X 400 gives a width of 630 and a panel from 390 to 620.
    PanelBox(p, QRectF(o.Macro_Opt_X - 10, 64, width - o.Macro_Opt_X, 272), 6);
    return image;
}

// The profile list window: the list's well on the left, the column of buttons on the right.
QImage ProfileListDialog()
{
    QImage image = Dialog(ProfileListWidth, ProfileListHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Well(p, QRectF(17, 47, 456, 406), 4);
    PanelBox(p, QRectF(484, 44, 166, 412), 6);
    return image;
}

// The colour chooser: wells under the hue/saturation field (20,50 256x160), the value strip
// (290,50 20x160) and the preview (328,50 92x60), and under each of the twelve recent colours
// (22 pixels square from (20,262), 34 apart).
QImage ColorChooserDialog()
{
    QImage image = Dialog(ColorChooserWidth, ColorChooserHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Each well is 3 larger on every side than the area named above; the recent-colour wells are 2
    // larger.
    Well(p, QRectF(17, 47, 262, 166), 4);
    Well(p, QRectF(287, 47, 26, 166), 4);
    Well(p, QRectF(325, 47, 98, 66), 4);
    // The panel spans all twelve recent wells: the last starts at 18 + 11 * 34 = 392 and ends at
    // 418, inside the panel's right edge at 428.
    PanelBox(p, QRectF(12, 254, 416, 38), 6);
    for (int slot = 0; slot < 12; ++slot)
        Well(p, QRectF(18 + slot * 34, 260, 26, 26), 3);
    return image;
}

QImage PickerDialog()
{
    QImage image = Dialog(545, 340);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PanelBox(p, QRectF(14, 76, 176, 200), 6);
    PanelBox(p, QRectF(200, 50, 335, 235), 6);
    // Close region (429,3)-(473,41) and restore-default region (479,5)-(518,35).
    ButtonFace(p, QRectF(437, 7, 30, 28), 5, Look::Normal);
    // A 12x12 cross centred on the 30x28 close face, at (452,21).
    Cross(p, QRectF(446, 15, 12, 12), Text, 2);
    ButtonFace(p, QRectF(483, 7, 32, 28), 5, Look::Normal);
    p.setPen(QPen(Text, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree. Starting at 60 degrees and sweeping 280
    // counter-clockwise leaves an 80-degree gap near the top right, where the small arrow head
    // sits.
    p.drawArc(QRectF(491, 13, 16, 16), 60 * 16, 280 * 16);
    Arrow(p, QPointF(506, 15), 7, false, Text);
    return image;
}

// ---- buttons ----

QImage Button(int width, int height, Look look, qreal radius = 4)
{
    // A bare ButtonFace over the whole canvas; PageButton and RecordButton draw their glyphs on
    // top of it.
    QImage image = Canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ButtonFace(p, QRectF(0, 0, width, height), radius, look);
    return image;
}

// Sized from MinBtnWH and transparent unless hovered. On hover the close face turns red and the
// other face light grey, with white ink in both. The minimise mark is a bar 4.5 above the bottom
// edge.
QImage TitleButton(bool close, bool hover, const AppOptions &o)
{
    QImage image = Canvas(o.MinBtnWH.x, o.MinBtnWH.y);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, o.MinBtnWH.x, o.MinBtnWH.y);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? (close ? Accent : PanelLight) : QColor(0, 0, 0, 0));
    p.drawRoundedRect(box, 3, 3);
    const QColor ink = hover ? Qt::white : Text;
    if (close) {
        Cross(p, box.adjusted(4.5, 4, -4.5, -4), ink, 1.6);
    } else {
        // The pen set here also draws the bar, since the cross branch is not taken.
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, box.height() - 4.5), QPointF(box.width() - 4, box.height() - 4.5));
    }
    return image;
}

// A page button; Down marks the page shown.
QImage PageButton(bool gesture, Look look)
{
    // A 57x30 button; its glyph turns white in the Down look.
    QImage image = Button(57, 30, look);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = look == Look::Down ? QColor(Qt::white) : Text;
    if (gesture)
        HandGlyph(p, QRectF(19, 7, 20, 15), ink);
    else
        KeyboardGlyph(p, QRectF(16, 8, 25, 14), ink);
    return image;
}

// The looks are exclusive: Normal is only the well, Hover adds a red rim, and Down adds a red
// tick.
QImage Check(Look look)
{
    QImage image = Canvas(CheckSize, CheckSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Well(p, QRectF(0, 0, CheckSize, CheckSize), 3);
    if (look == Look::Hover) {
        p.setPen(QPen(Accent, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, CheckSize - 1, CheckSize - 1), 3, 3);
    }
    if (look == Look::Down) {
        p.setPen(QPen(Accent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7.5, 12), QPointF(13, 4.5)}));
    }
    return image;
}

// The rim is red on hover and near black otherwise. Down adds a red dot of radius 4.2 at the
// centre, 8.5.
QImage Radio(Look look)
{
    QImage image = Canvas(CheckSize, CheckSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look == Look::Hover ? Accent : EdgeDark, 1));
    p.setBrush(QColor(14, 14, 17));
    p.drawEllipse(QRectF(0.5, 0.5, CheckSize - 1, CheckSize - 1));
    if (look == Look::Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawEllipse(QPointF(CheckSize / 2.0, CheckSize / 2.0), 4.2, 4.2);
    }
    return image;
}

// Down is drawn as Normal, so the combo has no pressed face. The divider is at ComboWidth -
// ComboArrowWidth + 0.5 = 117.5; the half pixel keeps the 1-pixel line sharp.
QImage Combo(Look look)
{
    QImage image = Canvas(ComboWidth, ComboHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ButtonFace(p, QRectF(0, 0, ComboWidth, ComboHeight), 4, look == Look::Down ? Look::Normal : look);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    const qreal arrowLeft = ComboWidth - ComboArrowWidth + 0.5;
    p.drawLine(QPointF(arrowLeft, 4), QPointF(arrowLeft, ComboHeight - 4));
    // The triangle is centred 11 from the right edge and 1 below the middle, inside the arrow
    // part, and turns red on hover.
    DropTriangle(p, QPointF(ComboWidth - 11, ComboHeight / 2.0 + 1), 9, look == Look::Hover ? Accent : Text);
    return image;
}

// As tall as the track, so both line up. A horizontal red gradient with a faint grip line from y 5
// to TrackHeight - 5.
QImage Thumb()
{
    QImage image = Canvas(ThumbWidth, TrackHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, ThumbWidth, 0);
    fill.setColorAt(0, QColor(255, 100, 110));
    fill.setColorAt(1, AccentDark);
    p.setPen(QPen(QColor(40, 6, 10), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, ThumbWidth - 1, TrackHeight - 1), 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(ThumbWidth / 2.0, 5), QPointF(ThumbWidth / 2.0, TrackHeight - 5));
    return image;
}

QImage Track()
{
    // The groove is a 6-pixel well centred at half of TrackHeight (9), 4 in from each end.
    QImage image = Canvas(TrackWidth, TrackHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // No ticks: the slider draws one per step of its own, wherever its steps stand.
    Well(p, QRectF(4, TrackHeight / 2.0 - 3, TrackWidth - 8, 6), 3);
    return image;
}

QImage RecordButton(bool down)
{
    // A Down record button shows a white dot; a Normal one shows a red dot, 18 from the left.
    QImage image = Button(RecordWidth, RecordHeight, down ? Look::Down : Look::Normal, 6);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(down ? QColor(255, 255, 255) : Accent);
    p.drawEllipse(QPointF(18, RecordHeight / 2.0), 7, 7);
    return image;
}

// Kind 0 is a green up arrow, kind 1 a red down arrow, and any other kind a blue clock face with
// two hands.
QImage EventImage(int kind)
{
    QImage image = Canvas(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        Arrow(p, QPointF(9, 9), 14, true, QColor(90, 200, 120));
    } else if (kind == 1) {
        Arrow(p, QPointF(9, 9), 14, false, Accent);
    } else {
        p.setPen(QPen(QColor(120, 170, 255), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.drawLine(QPointF(9, 9), QPointF(9, 4.5));
        p.drawLine(QPointF(9, 9), QPointF(12.5, 10.5));
    }
    return image;
}

QImage FolderImage(bool open)
{
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 14x12 folder leaves a 1-pixel margin at the sides of the 16x16 picture.
    Folder(p, QRectF(1, 2, 14, 12), open);
    return image;
}

// Drawn without antialiasing, and written under .bmp names in SkinPictures. Submenu items use
// darker tones than top-level ones, both normal and hovered.
QImage MenuItem(bool hover, bool sub)
{
    QImage image = Canvas(MenuItemWidth, MenuItemHeight);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, MenuItemHeight);
    if (hover) {
        fill.setColorAt(0, sub ? QColor(150, 24, 40) : QColor(190, 30, 48));
        fill.setColorAt(1, AccentDark);
    } else {
        fill.setColorAt(0, sub ? QColor(34, 34, 42) : QColor(40, 40, 48));
        fill.setColorAt(1, sub ? QColor(24, 24, 30) : QColor(28, 28, 34));
    }
    // fillRect with a gradient brush fills the whole item, top to bottom.
    p.fillRect(QRect(0, 0, MenuItemWidth, MenuItemHeight), fill);
    p.setPen(QColor(0, 0, 0, 120));
    p.drawLine(0, MenuItemHeight - 1, MenuItemWidth, MenuItemHeight - 1);
    if (hover) {
        // A bright 3-pixel strip down the left edge marks the hovered item.
        p.fillRect(QRect(0, 0, 3, MenuItemHeight), QColor(255, 110, 120));
    }
    return image;
}

// A 92x92 face inset 4, with its glyph centred 6 above the middle so the slot number fits in the
// band below. Slots 1 and 2 draw up and down, 3 and 4 left and right, 5 and 6 arcs, and any other
// slot a tap.
QImage GestureSlot(int slot, Look look)
{
    QImage image = Canvas(GestureCell, GestureCell);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ButtonFace(p, QRectF(4, 4, GestureCell - 8, GestureCell - 8), 12, look);
    // Each slot shows its swipe direction: up, down, left, right, two circles and a tap.
    const QPointF c(GestureCell / 2.0, GestureCell / 2.0 - 6);
    const QColor ink = look == Look::Down ? Qt::white : Text;
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    switch (slot) {
    case 1: case 2: {
        const bool up = slot == 1;
        // The shaft runs from 16 behind the centre to 8 past it. The arrow, centred 12 past the
        // centre and 16 tall, overlaps the shaft's end; going up, the tip lands 20 above the
        // centre.
        p.drawLine(c + QPointF(0, up ? 16 : -16), c + QPointF(0, up ? -8 : 8));
        Arrow(p, c + QPointF(0, up ? -12 : 12), 16, up, ink);
        break;
    }
    case 3: case 4: {
        // dir is -1 for left (slot 3) and 1 for right, which mirrors the shaft and head.
        const qreal dir = slot == 3 ? -1 : 1;
        p.drawLine(c + QPointF(-16 * dir, 0), c + QPointF(8 * dir, 0));
        QPainterPath head;
        head.moveTo(c + QPointF(18 * dir, 0));
        head.lineTo(c + QPointF(6 * dir, -8));
        head.lineTo(c + QPointF(6 * dir, 8));
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(head);
        break;
    }
    case 5: case 6: {
        // Slot 5 starts at 100 degrees and sweeps 300 counter-clockwise, and slot 6 starts at 80
        // and sweeps 300 clockwise. Each leaves a 60-degree gap near the top, where the head sits
        // pointing left for 5 and right for 6.
        p.drawArc(QRectF(c.x() - 16, c.y() - 16, 32, 32), slot == 5 ? 100 * 16 : 80 * 16, slot == 5 ? 300 * 16 : -300 * 16);
        const QPointF tip = c + QPointF(slot == 5 ? -3 : 3, -16);
        QPainterPath head;
        head.moveTo(tip + QPointF(slot == 5 ? -8 : 8, 0));
        head.lineTo(tip + QPointF(0, -6));
        head.lineTo(tip + QPointF(0, 6));
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(head);
        break;
    }
    default:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, 7, 7);
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 15, 15);
        break;
    }
    // The number sits in the band from 70 to 90 and turns red on hover.
    p.setFont(Font(13, true));
    p.setPen(look == Look::Hover ? Accent : ink);
    p.drawText(QRectF(0, GestureCell - 30, GestureCell, 20), Qt::AlignCenter, QString::number(slot));
    return image;
}

}  // namespace

QString TwinName(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > slash ? dot : name.size();
    return name.left(at) + QStringLiteral("@2x") + name.mid(at);
}

// Lambdas that capture o by reference read it when called, so the options must outlive every draw
// call. The mask and the icon are marked false, so they get no twin.
std::vector<SkinPicture> SkinPictures(const AppOptions &o)
{
    std::vector<SkinPicture> pictures = {
        {"main_nr.png", [&o] { return MainWindow(o); }},
        {"main_mask.png", [&o] { return MainMask(o); }, false},
        {"keyimg.png", [&o] { return KeyboardPicture(o); }},
        {"min_nr.png", [&o] { return TitleButton(false, false, o); }},
        {"min_ov.png", [&o] { return TitleButton(false, true, o); }},
        {"exit_nr.png", [&o] { return TitleButton(true, false, o); }},
        {"exit_ov.png", [&o] { return TitleButton(true, true, o); }},
        {"button_nr.png", [] { return Button(ProfileButtonWidth, ProfileButtonHeight, Look::Normal); }},
        {"button_dn.png", [] { return Button(ProfileButtonWidth, ProfileButtonHeight, Look::Down); }},
        {"btn_nr.png", [&o] { return Button(o.BtnWH.x, o.BtnWH.y, Look::Normal); }},
        {"btn_ov.png", [&o] { return Button(o.BtnWH.x, o.BtnWH.y, Look::Hover); }},
        {"btn2_nr.png", [] { return Button(CategoryWidth, CategoryHeight, Look::Normal, 6); }},
        {"kb_nr.png", [] { return PageButton(false, Look::Normal); }},
        {"kb_dn.png", [] { return PageButton(false, Look::Down); }},
        {"guest_nr.png", [] { return PageButton(true, Look::Normal); }},
        {"guest_dn.png", [] { return PageButton(true, Look::Down); }},
        {"check_nr.png", [] { return Check(Look::Normal); }},
        {"check_ov.png", [] { return Check(Look::Hover); }},
        {"check_dn.png", [] { return Check(Look::Down); }},
        {"radio_nr.png", [] { return Radio(Look::Normal); }},
        {"radio_ov.png", [] { return Radio(Look::Hover); }},
        {"radio_dn.png", [] { return Radio(Look::Down); }},
        {"combo_nr.png", [] { return Combo(Look::Normal); }},
        {"combo_ov.png", [] { return Combo(Look::Hover); }},
        {"slider.png", [] { return Thumb(); }},
        {"dpi_bar.png", [] { return Track(); }},
        {"progress_nr.png", [] { return ProgressDialog(false); }},
        {"progress_ov.png", [] { return ProgressDialog(true); }},
        {"msg_nr.png", [] { return MessageDialog(); }},
        {"msgico.png", [] { return MessageIcon(); }},
        {"macro_nr.png", [&o] { return MacroEditor(o); }},
        {"recbtn_nr.png", [] { return RecordButton(false); }},
        {"recbtn_dn.png", [] { return RecordButton(true); }},
        {"UP_N.png", [] { return EventImage(0); }},
        {"DN_N.png", [] { return EventImage(1); }},
        {"TM_N.png", [] { return EventImage(2); }},
        {"pickfundlg.png", [] { return PickerDialog(); }},
        {"prolist_nr.png", [] { return ProfileListDialog(); }},
        {"colordlg_nr.png", [] { return ColorChooserDialog(); }},
        {"listbtn_nr.png", [] { return Button(ListButtonWidth, ListButtonHeight, Look::Normal); }},
        {"listbtn_ov.png", [] { return Button(ListButtonWidth, ListButtonHeight, Look::Hover); }},
        {"open.png", [] { return FolderImage(true); }},
        {"close.png", [] { return FolderImage(false); }},
        {"menu_nr.bmp", [] { return MenuItem(false, false); }},
        {"menu_ov.bmp", [] { return MenuItem(true, false); }},
        {"menusub_nr.bmp", [] { return MenuItem(false, true); }},
        {"menusub_ov.bmp", [] { return MenuItem(true, true); }},
        {"appico.ico", [] { return AppIcon(AppIconGrid); }, false},
    };
    // Each gesture slot from 1 to GestureCount gets three entries; "Gest/gest2_ov.png" draws slot
    // 2 in the Hover look. Slot and look are captured by value, because the loop variables end
    // before draw is called.
    const struct {
        const char *suffix;
        Look look;
    } gestureLooks[] = {{"nr", Look::Normal}, {"ov", Look::Hover}, {"dn", Look::Down}};
    for (int slot = 1; slot <= GestureCount; ++slot)
        for (const auto &look : gestureLooks)
            pictures.push_back({QStringLiteral("Gest/gest%1_%2.png").arg(slot).arg(QLatin1String(look.suffix)),
                                [slot, look = look.look] { return GestureSlot(slot, look); }});
    return pictures;
}
