#pragma once
// A skinned pop-up list: one level of a menu (the top level or the sub-menu of one item). All
// levels of an open menu share one MenuSession; choosing an item closes every level and sends
// the choice to the owner.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

struct MenuPictures {
    QImage normal, hover, pressed;
};

struct MenuEntry {
    int parent = 0;  // MENUEX_TOP_LEVEL or the index of the entry holding this one
    int id = 0;
    QString text;
};

struct MenuSession {
    std::vector<MenuEntry> entries;
    MenuPictures top, sub;
    QColor text, textHover, textPressed, frame;
    int itemHeight = 20;
    int width = 100;
    int userValue = 0;
    std::optional<int> currentId;  // the item drawn marked as the owner's current entry
    QPointer<QObject> owner;
};

class SkinnedMenu : public QWidget {
    Q_OBJECT
public:
    SkinnedMenu(std::shared_ptr<const MenuSession> session, int level, SkinnedMenu *parentMenu);
    ~SkinnedMenu() override;

    // Shows the level with its top-left corner at the screen point; false when it holds no item.
    bool popupAt(const QPoint &screenPoint);
    // Closes this level and every sub-menu below it.
    void closeChain();
    int rowCount() const { return int(m_rows.size()); }
    // Row under a point of this widget, or -1.
    int rowAt(const QPoint &point) const;
    SkinnedMenu *openSubMenu() const { return m_subMenu; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The menu above this one (a sub-menu's parent chain) that lies under a screen point. The
    // open sub-menu takes all mouse input, so it hands what happens over its parents to them.
    SkinnedMenu *ancestorAt(const QPoint &globalPoint) const;
    bool hasChildren(int entryIndex) const;
    bool isCurrent(int entryIndex) const;
    void setHoverRow(int row);
    void openSubMenuFor(int row);
    void closeSubMenu();
    void choose(int row);

    std::shared_ptr<const MenuSession> m_session;
    int m_level;                    // MENUEX_TOP_LEVEL or the entry index whose sub-menu this is
    SkinnedMenu *m_parentMenu;
    std::vector<int> m_rows;        // entry indexes shown, in order
    int m_hoverRow = -1;
    int m_pressedRow = -1;
    QPointer<SkinnedMenu> m_subMenu;
    bool m_closingChain = false;
};

// The open top-level menu, if any.
SkinnedMenu *OpenMenu();
void SetOpenMenu(SkinnedMenu *menu);
// Closes every level of the open menu.
void CloseOpenMenu();
