#pragma once
// CTreeCtrlEx: the owner-painted tree behind the macro library, the event list and the picker's
// macro tree. Every item carries a record (kind, value, image); the control paints itself from
// a background picture or colour, a coloured selection row, folder and item images and two text
// colours, shows tooltips for long names, and reports clicks and the Delete key to its parent
// as posted messages (wParam control id, lParam the item).
// A posted message may arrive after its item was deleted, so every function that takes an item
// first checks that the control holds it (the item has a record) and otherwise touches nothing
// and answers false, nullptr or -1.
#include "base/CMyList.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <QTreeWidget>
#include <vector>
#include <cstdint>
#include <functional>
#include <optional>

struct TreeItemRecord {
    static constexpr uint32_t Leaf = 1;
    static constexpr uint32_t Folder = 2;

    QTreeWidgetItem *item = nullptr;
    const QImage *image = nullptr;
    bool ownsImage = false;       // the image was loaded for this item and dies with the record
    uint32_t value = 0;           // macro id, key code or delay
    uint32_t subtype = 0;         // the owner's item type
    uint32_t kind = Leaf;
    int textOffset = 0;           // pixels added to the left edge of the text
    bool expanded = false;        // folders: toggled with every expand/collapse through the control
};

class CTreeCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int ToolTipThreshold = 20;
    static constexpr int ToolTipDelayMs = 1000;

    explicit CTreeCtrlEx(QWidget *parent = nullptr);
    ~CTreeCtrlEx() override;

    // Becomes a visible child of parent in rect. The part of background under rect becomes the
    // control's picture; the folder images are loaded when both paths are given.
    void Create(QWidget *parent, int controlId, const QImage *background, const QString &openPath,
                const QString &closePath, const QRect &rect);

    // parent nullptr (or the invisible root) is the top level. Refused (nullptr) when a folder
    // would go too deep or the parent is not a folder of the control.
    QTreeWidgetItem *InsertItem(QTreeWidgetItem *parent, bool select, bool folder, const QString &imagePath,
                                const QString &text, uint32_t value, uint32_t subtype, int textOffset);
    QTreeWidgetItem *InsertItemNear(QTreeWidgetItem *anchor, bool before, const QImage *sharedImage,
                                    const QString &text, uint32_t value, uint32_t subtype);
    QTreeWidgetItem *AppendItem(const QImage *sharedImage, const QString &text, uint32_t value, uint32_t subtype);
    // Deletes the item with its children; false for an item the control does not hold.
    bool DeleteItem(QTreeWidgetItem *item);
    void DeleteAll();
    bool SetItem(QTreeWidgetItem *item, std::optional<uint32_t> value, const QString *text);
    bool ToggleExpand(QTreeWidgetItem *item);
    // The item's record; nullptr for an item the control does not hold (compares the pointer only).
    TreeItemRecord *FindRecord(const QTreeWidgetItem *item) const;
    // Folders above the item (0 at the top level); -1 for an item the control does not hold.
    int Depth(const QTreeWidgetItem *item) const;
    // Calls back for each child of item (nullptr: the top level; depth first when recursive); a
    // true answer stops the walk and the result is true. The callback may delete the child it is
    // given. An item the control does not hold has no children to walk.
    using WalkCallback = std::function<bool(QTreeWidgetItem *, TreeItemRecord *, const QString &)>;
    bool WalkChildren(QTreeWidgetItem *item, const WalkCallback &callback, bool recursive);

    QTreeWidgetItem *SelectedItem() const;
    // With several selected (SetMultiSelect): their rows, top to bottom, for a flat list.
    std::vector<int> SelectedRows() const;
    int ControlId() const { return m_controlId; }
    uint32_t RecordCount() const { return m_records.count(); }
    QString ActiveToolTip() const { return m_toolTip; }

    void SetBackgroundPicture(const QImage &picture);
    void SetBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    void SetSelectedRowColor(const QColor &color) { m_selectedRowColor = color; }
    void SetHoverRowColor(const QColor &color) { m_hoverRowColor = color; }
    void SetHoverHighlight(bool on) { m_hoverHighlight = on; }
    void SetTextColors(const QColor &normal, const QColor &selected);
    void SetFrameColor(const QColor &color) { m_frameColor = color; }
    void SetItemHeight(int height);
    void SetImageSize(int width, int height);
    void SetReserveImageSpace(bool on) { m_reserveImageSpace = on; }
    void SetMouseHandling(bool on) { m_mouseHandling = on; }
    void SetNotifyOnlyOnChange(bool on) { m_notifyOnlyOnChange = on; }
    // A flat list whose rows Ctrl-click adds or takes away and Shift-click selects up to.
    void SetMultiSelect(bool on);
    // The selected item can be dragged: released over another item (or the empty space) it
    // posts TreeDropped with that item (none); the owner decides what a drop does.
    void SetDragMoves(bool on) { m_dragMoves = on; }
    // The item a drag under way would drop on, none outside a drag.
    QTreeWidgetItem *DropTarget() const { return m_dragging ? m_dropTarget : nullptr; }
    void SetMaxFolderDepth(int depth) { m_maxFolderDepth = depth; }

    // Paints the visible items into any painter of the viewport's size.
    void Render(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    static void freeRecord(TreeItemRecord *record);
    QTreeWidgetItem *addRecord(QTreeWidgetItem *item, const QImage *image, bool ownsImage, uint32_t value,
                               uint32_t subtype, uint32_t kind, int textOffset);
    void removeRecord(const QTreeWidgetItem *item);
    QTreeWidgetItem *selectAt(const QPoint &point);
    void extendSelection(QTreeWidgetItem *hit, bool range);
    void post(uint32_t message, const QTreeWidgetItem *item);
    void setToolTipFor(const QTreeWidgetItem *item);
    void drawItem(QPainter &painter, QTreeWidgetItem *item) const;
    static void drawFitted(QPainter &painter, const QImage *image, const QRect &box);

    CMyList<TreeItemRecord> m_records{ListMode::Owning, &CTreeCtrlEx::freeRecord};
    // The node of each item's record, so that a record is found without a walk of the list (the
    // item pointer is only compared, never followed).
    using RecordNode = CMyList<TreeItemRecord>::Node;
    QHash<const QTreeWidgetItem *, RecordNode *> m_nodes;
    int m_controlId = 0;
    QImage m_backgroundPicture;
    QColor m_backgroundColor = QColor::fromRgba(0xFF000000);
    QColor m_selectedRowColor = QColor::fromRgba(0x96FFFFFF);
    QColor m_hoverRowColor = QColor::fromRgba(0xFF000000);
    bool m_hoverHighlight = false;
    QColor m_textColor{200, 200, 200};
    QColor m_selectedTextColor{255, 255, 255};
    QColor m_frameColor{100, 100, 100};
    int m_itemHeight = 20;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_imageGap = 2;
    bool m_reserveImageSpace = true;
    bool m_mouseHandling = true;
    bool m_notifyOnlyOnChange = true;
    bool m_multiSelect = false;
    bool m_dragMoves = false;
    bool m_dragging = false;
    QPoint m_pressPoint;                     // where the left button went down on an item
    QTreeWidgetItem *m_dragged = nullptr;
    QTreeWidgetItem *m_dropTarget = nullptr;
    int m_maxFolderDepth = 5;
    QFont m_font;
    QFont m_selectedFont;
    QString m_toolTip;
    QTimer m_toolTipTimer;
    QTreeWidgetItem *m_hovered = nullptr;
    QImage m_openImage;
    QImage m_closeImage;
};
