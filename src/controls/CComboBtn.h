#pragma once
// CComboBtn: a skinned drop-down button. It keeps up to 20 alternative lists of (id, text)
// items, opens the current list as a skinned menu when released, shows the chosen item's text
// and tells its parent with clicked().
#include "base/CMyList.h"
#include "controls/CPngBtn.h"

#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>

#pragma pack(push, 1)
struct ComboItem {
    uint32_t id;
    char16_t text[20];  // at most 19 characters, zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(ComboItem) == 44);

struct ComboList : CMyList<ComboItem> {
    ComboList() : CMyList<ComboItem>(ListMode::Owning) {}
};

class CComboBtn : public CPngBtn {
    Q_OBJECT
public:
    static constexpr int ListCount = 20;
    static constexpr int MaxMenuItems = 20;
    static constexpr int MenuItemHeight = 20;
    // The drop-down arrow's part at the right of the combo pictures ("combo_nr.png"): the shown
    // text stays left of it, TextPadding pixels clear of both ends.
    static constexpr int ArrowWidth = 23;
    static constexpr int TextPadding = 3;

    explicit CComboBtn(QWidget *parent = nullptr);

    // Appends an item (text cut to 19 characters) to list number list; false when the list
    // number is out of range or memory ran out.
    bool AddItem(int list, uint32_t id, const QString &text);
    ComboList &List(int list);
    int CurrentList() const { return m_currentList; }
    void SetCurrentList(int list);
    int MenuWidth() const { return m_menuWidth; }
    void SetMenuWidth(int width) { m_menuWidth = width; }

    void SelectIndex(int index);
    bool SelectId(int id);
    int SelectedIndex() const { return m_selectedIndex; }
    int SelectedId() const { return m_selectedId; }

    // Opens the current list as a skinned menu below (or above) the button, with the selected
    // item marked as the current one.
    void OpenMenu();

protected:
    QRect TextArea() const override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::array<ComboList, ListCount> m_lists;
    int m_currentList = 0;
    int m_selectedIndex = -1;
    int m_selectedId = -1;
    int m_menuWidth = 0;
};

// Where a menu of itemCount rows opens for a button at buttonRect (screen coordinates): below
// the button, 2 pixels in; above it when it would run past screenBottom.
QPoint ComboMenuPosition(const QRect &buttonRect, int itemCount, int screenBottom);
