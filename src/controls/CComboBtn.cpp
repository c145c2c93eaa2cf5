/*
 * Holds up to ListCount lists of (id, text) items and shows the current list as a skinned menu
 * when the button is released with the left button. A menu choice comes back as a MenuChoice
 * message. SelectId then looks the id up in the current list, SelectIndex copies that item's text
 * onto the button and records its index and id, and clicked() tells the parent. Both the menu and
 * SelectId only look at the first MaxMenuItems items of a list.
 */
#include "controls/CComboBtn.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/Utf16Field.h"
#include "config/AppOptions.h"
#include "controls/MenuLibrary.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <vector>

// Picks below or above the button. For example, a button with top 500 and height 20 and 5 items
// makes a menu 100 high. Since 520 + 100 exceeds a screenBottom of 600, the menu opens at y 400,
// the button's top minus the menu height.
QPoint ComboMenuPosition(const QRect &buttonRect, int itemCount, int screenBottom)
{
    const int menuHeight = CComboBtn::MenuItemHeight * itemCount;
    const int bottom = buttonRect.top() + buttonRect.height();
    const int y = bottom + menuHeight > screenBottom ? buttonRect.top() - menuHeight : bottom;
    return {buttonRect.left() + 2, y};
}

CComboBtn::CComboBtn(QWidget *parent) : CPngBtn(parent) {}

bool CComboBtn::AddItem(int list, uint32_t id, const QString &text)
{
    // A list number out of range is refused, not clamped as List() clamps it.
    if (list < 0 || list >= ListCount)
        return false;
    auto *item = new (std::nothrow) ComboItem{};
    if (!item)
        return false;
    item->id = id;
    SetUtf16Field(item->text, text);
    // The list owns the item once append succeeds; on failure it is freed here so nothing leaks.
    if (!m_lists[size_t(list)].append(item)) {
        delete item;
        return false;
    }
    return true;
}

ComboList &CComboBtn::List(int list)
{
    return m_lists[size_t(std::clamp(list, 0, ListCount - 1))];
}

void CComboBtn::SetCurrentList(int list)
{
    if (list >= 0 && list < ListCount)
        m_currentList = list;
}

void CComboBtn::SelectIndex(int index)
{
    // Any negative index clears the selection: no index, no id and empty text.
    if (index < 0) {
        m_selectedIndex = -1;
        m_selectedId = -1;
        SetText(QString(), 0);
        return;
    }
    const ComboItem *item = m_lists[size_t(m_currentList)].at(uint32_t(index));
    // An index past the list's end leaves the previous selection as it was.
    if (!item)
        return;
    m_selectedIndex = index;
    SetText(Utf16FieldText(item->text), 0);
    m_selectedId = int(item->id);
}

bool CComboBtn::SelectId(int id)
{
    int index = 0;
    // Only the first MaxMenuItems items are searched, the same ones OpenMenu shows, so an id
    // beyond them is never found.
    for (const ComboItem *item : m_lists[size_t(m_currentList)]) {
        if (index >= MaxMenuItems)
            break;
        if (int(item->id) == id) {
            SelectIndex(index);
            return true;
        }
        ++index;
    }
    return false;
}

void CComboBtn::OpenMenu()
{
    std::vector<MenuExItem> items;
    for (const ComboItem *item : m_lists[size_t(m_currentList)]) {
        if (int(items.size()) >= MaxMenuItems)
            break;
        items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, int(item->id), Utf16FieldText(item->text)));
    }
    if (items.empty())
        return;
    // The button's rectangle in global coordinates, which ComboMenuPosition needs to place the
    // menu.
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A QRect's bottom() is its last row, so +1 gives the first row past the usable area. With no
    // screen at all, INT32_MAX means the menu always opens below.
    const int screenBottom = screen ? screen->availableGeometry().bottom() + 1 : INT32_MAX;
    const QPoint at = ComboMenuPosition(onScreen, int(items.size()), screenBottom);
    // Without a set width the menu is width()-4. Together with the 2-pixel inset from
    // ComboMenuPosition, it ends 2 pixels inside the button's right edge.
    const int width = m_menuWidth > 0 ? m_menuWidth : this->width() - 4;
    const AppOptions &options = Options();
    // The library reads the current entry from the owner; no selection marks none.
    setProperty(MENUEX_CURRENT_ID_PROPERTY, m_selectedIndex >= 0 ? QVariant(m_selectedId) : QVariant());
    ShowSkinnedMenu(this, MenuItemHeight, width, at, options.Menu_txt_clr_nr, options.Menu_txt_clr_ov,
                    options.Menu_txt_clr_dn, m_currentList, items);
}

QRect CComboBtn::TextArea() const
{
    QRect area = CPngBtn::TextArea();
    // Keeps the text clear of the arrow. For a 150-wide button the right edge is at most 123,
    // leaving pixels 124 to 126 free before the arrow starts at 127.
    area.setLeft(area.left() + TextPadding);
    area.setRight(std::min(area.right(), width() - ArrowWidth - TextPadding - 1));
    return area;
}

bool CComboBtn::event(QEvent *event)
{
    if (event->type() == WinMessage::eventType()) {
        auto *message = static_cast<WinMessage *>(event);
        // wParam carries the chosen item's id. clicked() is sent only when that id is in the
        // current list, but the message is consumed either way.
        if (message->msg == Msg::MenuChoice) {
            CloseSkinnedMenu();
            if (SelectId(int(message->wParam)))
                emit clicked();
            return true;
        }
    }
    return CPngBtn::event(event);
}

// Press and double-click skip the base class, so the button never enters its pressed state. The
// release below does not call the base either, so clicked() comes only from a menu choice.
void CComboBtn::mousePressEvent(QMouseEvent *) {}

void CComboBtn::mouseDoubleClickEvent(QMouseEvent *) {}

void CComboBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OpenMenu();
}
