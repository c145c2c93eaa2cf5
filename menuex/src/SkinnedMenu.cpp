/*
 * Shows a pop-up menu as a chain of frameless popup widgets, one per level, all sharing one
 * MenuSession. Each level lists the entries whose parent equals its level. Hovering a row with
 * children opens a child level at its right edge, and pointer input that lands over an ancestor
 * level is passed to that ancestor. The top level is kept in openMenu. CloseOpenMenu closes it,
 * and closeChain takes each sub-menu down first. A choice closes every level and only then sends
 * the owner a WinMessage.
 */
#include "SkinnedMenu.h"

#include "WinMessage.h"
#include "menuex.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// QPointer, so it turns null by itself once the top level is deleted, and OpenMenu never returns a
// deleted menu.
QPointer<SkinnedMenu> openMenu;

constexpr int TextPadding = 8;
constexpr qreal TickWidth = 9;
// Used when the picture of a row's state is null: the normal fill, or the hover fill for hover and
// pressed.
const QColor FallbackNormal(28, 28, 32);
const QColor FallbackHover(70, 20, 20);

// The current entry's tick, at the right end of its row.
void drawTick(QPainter &painter, const QRect &cell, const QColor &color)
{
    // The tick ends TextPadding left of the cell's right edge. In a 100-pixel-wide cell it runs
    // from x 83 to 92, dips 3.5 below the middle and rises 4 above it.
    const qreal right = cell.right() + 1 - TextPadding, mid = cell.top() + cell.height() / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(right - TickWidth, mid), QPointF(right - TickWidth * 0.6, mid + 3.5),
                                    QPointF(right, mid - 4)}));
    painter.restore();
}
}  // namespace

SkinnedMenu *OpenMenu()
{
    return openMenu.data();
}

void SetOpenMenu(SkinnedMenu *menu)
{
    openMenu = menu;
}

void CloseOpenMenu()
{
    if (SkinnedMenu *menu = openMenu.data()) {
        // Cleared before closing, so a CloseOpenMenu reached while the chain closes finds nothing
        // to close.
        openMenu = nullptr;
        menu->closeChain();
    }
}

SkinnedMenu::SkinnedMenu(std::shared_ptr<const MenuSession> session, int level, SkinnedMenu *parentMenu)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_session(std::move(session)),
      m_level(level),
      m_parentMenu(parentMenu)
{
    setObjectName(QStringLiteral("VarkelSkinnedMenu"));
    // paintEvent covers every pixel with its finished frame, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // m_rows maps a row to its entry index, in array order.
    for (int i = 0; i < int(m_session->entries.size()); ++i) {
        if (m_session->entries[size_t(i)].parent == level)
            m_rows.push_back(i);
    }
}

SkinnedMenu::~SkinnedMenu() = default;

bool SkinnedMenu::popupAt(const QPoint &screenPoint)
{
    if (m_rows.empty())
        return false;
    // Five rows at an item height of 20 give a menu 100 pixels high.
    setGeometry(screenPoint.x(), screenPoint.y(), m_session->width, m_session->itemHeight * rowCount());
    show();
    return true;
}

void SkinnedMenu::closeChain()
{
    // The flag stops hideEvent from queuing another close. deleteLater defers the deletion to the
    // event loop, so a close started inside this menu's own handler (choose, Escape) does not
    // delete it while that handler is still running.
    m_closingChain = true;
    closeSubMenu();
    hide();
    deleteLater();
}

int SkinnedMenu::rowAt(const QPoint &point) const
{
    if (!rect().contains(point) || m_session->itemHeight <= 0)
        return -1;
    // With an item height of 20, y = 45 gives row 2. A point below the last row, or outside the
    // widget, gives -1.
    const int row = point.y() / m_session->itemHeight;
    return row < rowCount() ? row : -1;
}

bool SkinnedMenu::hasChildren(int entryIndex) const
{
    for (const MenuEntry &entry : m_session->entries)
        if (entry.parent == entryIndex)
            return true;
    return false;
}

bool SkinnedMenu::isCurrent(int entryIndex) const
{
    // Only a leaf can be current. An entry that opens a sub-menu never gets the tick, even when
    // its id matches.
    return m_session->currentId && m_session->entries[size_t(entryIndex)].id == *m_session->currentId &&
           !hasChildren(entryIndex);
}

void SkinnedMenu::paintEvent(QPaintEvent *)
{
    if (size().isEmpty())
        return;
    const bool sub = m_level != MENUEX_TOP_LEVEL;
    const MenuPictures &pictures = sub ? m_session->sub : m_session->top;
    // At the menu's ratio, so that @2x item pictures keep their pixels; drawing stays logical.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 100x60 menu at ratio 2 gets a 200x120 image.
    QImage frame(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(&frame);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (int row = 0; row < rowCount(); ++row) {
        const QRect cell(0, row * m_session->itemHeight, width(), m_session->itemHeight);
        const bool pressed = row == m_pressedRow;
        const bool hover = row == m_hoverRow;
        // Pressed wins over hover, and hover wins over normal.
        const QImage &picture = pressed ? pictures.pressed : hover ? pictures.hover : pictures.normal;
        if (picture.isNull())
            painter.fillRect(cell, hover || pressed ? FallbackHover : FallbackNormal);
        else
            painter.drawImage(cell, picture);
        const MenuEntry &entry = m_session->entries[size_t(m_rows[size_t(row)])];
        const bool arrow = hasChildren(m_rows[size_t(row)]);
        // The owner's current entry keeps the pressed look (its text colour and a tick), so it
        // stays marked beside the row under the pointer; under the pointer it looks as any row.
        const bool current = isCurrent(m_rows[size_t(row)]);
        const QColor ink = pressed || (current && !hover) ? m_session->textPressed
                           : hover                       ? m_session->textHover
                                                         : m_session->text;
        painter.setPen(ink);
        // Space kept at the right: 16 for the arrow, 25 for the tick, 8 otherwise. Text that does
        // not fit is elided to that width.
        const int trailing = arrow ? 2 * TextPadding : current ? 2 * TextPadding + int(TickWidth) : TextPadding;
        const QRect textRect = cell.adjusted(TextPadding, 0, -trailing, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(entry.text, Qt::ElideRight, textRect.width()));
        if (current)
            drawTick(painter, cell, ink);
        if (arrow)
            painter.drawText(cell.adjusted(0, 0, -TextPadding / 2, 0), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("\u203A"));
    }
    // Drawn after the rows, so the frame lies over the pictures. The -1 keeps the right and bottom
    // edges inside the widget.
    painter.setPen(m_session->frame);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.end();
    QPainter(this).drawImage(0, 0, frame);
}

void SkinnedMenu::setHoverRow(int row)
{
    // Repeated moves over the same row do not reopen its sub-menu.
    if (row == m_hoverRow)
        return;
    m_hoverRow = row;
    update();
    // Row -1 (pointer gone) leaves an open sub-menu alone. A leaf row closes it.
    if (row >= 0 && hasChildren(m_rows[size_t(row)]))
        openSubMenuFor(row);
    else if (row >= 0)
        closeSubMenu();
}

void SkinnedMenu::openSubMenuFor(int row)
{
    closeSubMenu();
    auto *menu = new SkinnedMenu(m_session, m_rows[size_t(row)], this);
    // The child's top-left sits at this level's right edge, level with the row: row 2 at height 20
    // is 40 pixels down.
    const QPoint corner = mapToGlobal(QPoint(width(), row * m_session->itemHeight));
    if (!menu->popupAt(corner)) {
        delete menu;
        return;
    }
    m_subMenu = menu;
}

void SkinnedMenu::closeSubMenu()
{
    if (SkinnedMenu *menu = m_subMenu.data()) {
        m_subMenu = nullptr;
        menu->closeChain();
    }
}

void SkinnedMenu::choose(int row)
{
    const MenuEntry &entry = m_session->entries[size_t(m_rows[size_t(row)])];
    // Owner, id and value are copied before the menus close. If the owner has died, the QPointer
    // is null and the choice is dropped.
    const QPointer<QObject> owner = m_session->owner;
    const int id = entry.id;
    const int value = m_session->userValue;
    // Every level is gone before the owner hears of the choice, so that the owner may open
    // another menu at once.
    CloseOpenMenu();
    if (owner)
        SendWinMessage(owner.data(), MENUEX_CHOICE_MESSAGE, uintptr_t(uint32_t(id)), value);
}

SkinnedMenu *SkinnedMenu::ancestorAt(const QPoint &globalPoint) const
{
    // Checks the parent level first, then each level above it.
    for (SkinnedMenu *menu = m_parentMenu; menu; menu = menu->m_parentMenu)
        if (menu->geometry().contains(globalPoint))
            return menu;
    return nullptr;
}

void SkinnedMenu::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    // A move outside this level but over an ancestor sets that ancestor's hover row. That may open
    // another sub-menu and close this level.
    if (!rect().contains(event->position().toPoint())) {
        if (SkinnedMenu *ancestor = ancestorAt(global)) {
            ancestor->setHoverRow(ancestor->rowAt(ancestor->mapFromGlobal(global)));
            return;
        }
    }
    setHoverRow(rowAt(event->position().toPoint()));
}

void SkinnedMenu::mousePressEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint())) {
        if (ancestorAt(event->globalPosition().toPoint()))
            return;  // handled on release by the menu under the pointer
        // The base handler closes a popup on a press outside it, and hideEvent then closes every
        // level.
        QWidget::mousePressEvent(event);  // a press outside every level closes the popup
        return;
    }
    m_pressedRow = rowAt(event->position().toPoint());
    update();
}

void SkinnedMenu::mouseReleaseEvent(QMouseEvent *event)
{
    SkinnedMenu *target = this;
    const QPoint global = event->globalPosition().toPoint();
    if (!rect().contains(event->position().toPoint())) {
        if (SkinnedMenu *ancestor = ancestorAt(global))
            target = ancestor;
    }
    const int row = target->rowAt(target->mapFromGlobal(global));
    // The pressed mark is cleared on this level even when the release lands on an ancestor.
    m_pressedRow = -1;
    update();
    // Only a left-button release on a leaf row chooses. Releasing on a row with children or off
    // every row does nothing.
    if (event->button() == Qt::LeftButton && row >= 0 && !target->hasChildren(target->m_rows[size_t(row)]))
        target->choose(row);
}

void SkinnedMenu::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        CloseOpenMenu();
        return;
    case Qt::Key_Down:
        // Down wraps from the last row to row 0, and also starts at row 0 when no row is hovered.
        // Up from row 0 or none goes to the last row.
        setHoverRow(m_hoverRow + 1 < rowCount() ? m_hoverRow + 1 : 0);
        return;
    case Qt::Key_Up:
        setHoverRow(m_hoverRow > 0 ? m_hoverRow - 1 : rowCount() - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_hoverRow >= 0 && !hasChildren(m_rows[size_t(m_hoverRow)]))
            choose(m_hoverRow);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SkinnedMenu::leaveEvent(QEvent *event)
{
    // While a sub-menu is open, the parent keeps its hovered row, so the pointer can move into the
    // sub-menu without it closing.
    if (!m_subMenu)
        setHoverRow(-1);
    QWidget::leaveEvent(event);
}

void SkinnedMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden from outside (a click elsewhere): the whole menu goes, not just this level.
    if (!m_closingChain)
        QMetaObject::invokeMethod(this, [] { CloseOpenMenu(); }, Qt::QueuedConnection);
}
