/*
 * Implements a custom-drawn tree on QTreeWidget. Each item it creates gets a TreeItemRecord
 * (image, ownership flag, value, subtype, kind, text offset, expanded flag), stored in m_records
 * and found through m_nodes, which maps an item to its list node. Items come from InsertItem,
 * InsertItemNear and AppendItem, all through addRecord; DeleteItem and DeleteAll drop the records
 * before Qt deletes the items. Rows are painted entirely by Render and drawItem over a fixed
 * background picture, with folder images, item images, and selection, hover and drop-target marks.
 * Mouse and key input is reported to the parent widget as posted WinMessages carrying the control
 * id and the item pointer.
 */
#include "controls/CTreeCtrlEx.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QCursor>
#include <algorithm>

namespace {
constexpr int MaxWalkTextChars = 1024;
constexpr int TextRightMargin = 5;

// Gives every row the control's item height (the rows themselves are painted by the control).
class RowHeightDelegate : public QStyledItemDelegate {
public:
    // Holds a reference to m_itemHeight, so a later SetItemHeight changes every row's hint without
    // a new delegate; the delegate is parented to the tree that owns the int.
    RowHeightDelegate(const int &height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), m_height};
    }

private:
    const int &m_height;
};
}  // namespace

CTreeCtrlEx::CTreeCtrlEx(QWidget *parent)
    : QTreeWidget(parent), m_font(SkinFont(15, 600)), m_selectedFont(SkinFont(15, 600))
{
    setColumnCount(1);
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setMouseTracking(true);
    setItemDelegate(new RowHeightDelegate(m_itemHeight, this));
    m_toolTipTimer.setSingleShot(true);
    m_toolTipTimer.setInterval(ToolTipDelayMs);
    connect(&m_toolTipTimer, &QTimer::timeout, this, [this] {
        // When the timer fires, the tooltip computed for the hovered row is shown at the cursor;
        // it is empty for short names, so nothing shows.
        if (!m_toolTip.isEmpty())
            QToolTip::showText(QCursor::pos(), m_toolTip, viewport());
    });
    // The viewport is marked opaque because Render fills it completely.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

CTreeCtrlEx::~CTreeCtrlEx()
{
    m_records.removeAll();
}

void CTreeCtrlEx::freeRecord(TreeItemRecord *record)
{
    // Only images loaded by InsertItem are owned; shared images passed to InsertItemNear or
    // AppendItem stay with the caller.
    if (record->ownsImage)
        delete record->image;
    record->image = nullptr;
}

void CTreeCtrlEx::Create(QWidget *parent, int controlId, const QImage *background, const QString &openPath,
                         const QString &closePath, const QRect &rect)
{
    m_controlId = controlId;
    setParent(parent);
    setGeometry(rect);
    // Item height is set before the image size so the image height can be capped by it: height 20
    // gives 18x18 images.
    SetItemHeight(20);
    if (background)
        m_backgroundPicture = CropImage(*background, rect.intersected(QRect(QPoint(0, 0), LogicalSize(*background))));
    SetImageSize(18, std::min(m_itemHeight, 18));
    // Rows without an image get no image column.
    m_reserveImageSpace = false;
    // Folder pictures load only when both paths are given; otherwise folders draw no open or
    // closed image.
    if (!openPath.isEmpty() && !closePath.isEmpty()) {
        m_openImage = LoadImageFile(openPath);
        m_closeImage = LoadImageFile(closePath);
    }
    setVisible(true);
}

void CTreeCtrlEx::SetBackgroundPicture(const QImage &picture)
{
    m_backgroundPicture = picture;
    viewport()->update();
}

void CTreeCtrlEx::SetTextColors(const QColor &normal, const QColor &selected)
{
    m_textColor = normal;
    m_selectedTextColor = selected;
    viewport()->update();
}

void CTreeCtrlEx::SetItemHeight(int height)
{
    m_itemHeight = height;
    doItemsLayout();
    viewport()->update();
}

void CTreeCtrlEx::SetImageSize(int width, int height)
{
    m_imageWidth = width;
    m_imageHeight = height;
}

QTreeWidgetItem *CTreeCtrlEx::addRecord(QTreeWidgetItem *item, const QImage *image, bool ownsImage,
                                        uint32_t value, uint32_t subtype, uint32_t kind, int textOffset)
{
    // nothrow turns a failed allocation into a null return; when the append fails the record is
    // deleted, and the item stays with the caller.
    auto *record = new (std::nothrow) TreeItemRecord{item, image, ownsImage, value, subtype, kind, textOffset, false};
    if (!record || !m_records.append(record)) {
        delete record;
        return nullptr;
    }
    // m_nodes maps the item to the node just appended, which FindRecord reads and removeRecord
    // hands back to the list.
    m_nodes.insert(item, m_records.last());
    return item;
}

QTreeWidgetItem *CTreeCtrlEx::InsertItem(QTreeWidgetItem *parent, bool select, bool folder,
                                         const QString &imagePath, const QString &text, uint32_t value,
                                         uint32_t subtype, int textOffset)
{
    QImage *image = nullptr;
    // A failed load leaves the image null, and the item is still created.
    if (!imagePath.isEmpty()) {
        QImage loaded = LoadImageFile(imagePath);
        if (!loaded.isNull())
            image = new QImage(std::move(loaded));
    }
    // The invisible root counts as no parent, so the item becomes top-level.
    if (parent == invisibleRootItem())
        parent = nullptr;
    const TreeItemRecord *parentRecord = parent ? FindRecord(parent) : nullptr;
    // Depth counts ancestors, so with m_maxFolderDepth 2 a folder may only go under a parent at
    // depth 0 or 1. Children may only go under a parent whose record is a folder; a parent without
    // a record is refused.
    const bool tooDeep = folder && parent && Depth(parent) >= m_maxFolderDepth;
    const bool parentIsFolder = !parent || (parentRecord && parentRecord->kind == TreeItemRecord::Folder);
    if (tooDeep || !parentIsFolder) {
        delete image;
        // A refused insert frees the loaded image and returns null without touching the tree.
        return nullptr;
    }
    auto *item = new QTreeWidgetItem(QStringList(text));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    if (!addRecord(item, image, image != nullptr, value, subtype,
                   folder ? TreeItemRecord::Folder : TreeItemRecord::Leaf, textOffset)) {
        // The item is already in the tree, and deleting it takes it out again.
        delete item;
        delete image;
        return nullptr;
    }
    if (select) {
        // Selecting opens the parent in both the record and the view so the new item can be seen.
        if (parent) {
            if (TreeItemRecord *record = FindRecord(parent))
                record->expanded = true;
            parent->setExpanded(true);
        }
        setCurrentItem(item);
    }
    viewport()->update();
    return item;
}

QTreeWidgetItem *CTreeCtrlEx::InsertItemNear(QTreeWidgetItem *anchor, bool before, const QImage *sharedImage,
                                             const QString &text, uint32_t value, uint32_t subtype)
{
    // The anchor must be an item with a record; the new item is always a leaf with no text offset,
    // placed among the anchor's siblings.
    if (!anchor || anchor == invisibleRootItem() || !FindRecord(anchor))
        return nullptr;
    QTreeWidgetItem *parent = anchor->parent();
    auto *item = new QTreeWidgetItem(QStringList(text));
    // E.g. an anchor at index 2 inserts at 2 when before and at 3 when after.
    const int index = (parent ? parent->indexOfChild(anchor) : indexOfTopLevelItem(anchor)) + (before ? 0 : 1);
    if (parent)
        parent->insertChild(index, item);
    else
        insertTopLevelItem(index, item);
    // The shared image is not owned, so freeRecord never deletes it.
    if (!addRecord(item, sharedImage, false, value, subtype, TreeItemRecord::Leaf, 0)) {
        delete item;
        return nullptr;
    }
    viewport()->update();
    return item;
}

QTreeWidgetItem *CTreeCtrlEx::AppendItem(const QImage *sharedImage, const QString &text, uint32_t value,
                                         uint32_t subtype)
{
    auto *item = new QTreeWidgetItem(QStringList(text));
    // Appended at the top level with no folder or depth check.
    addTopLevelItem(item);
    if (!addRecord(item, sharedImage, false, value, subtype, TreeItemRecord::Leaf, 0)) {
        delete item;
        return nullptr;
    }
    viewport()->update();
    return item;
}

void CTreeCtrlEx::removeRecord(const QTreeWidgetItem *item)
{
    // Records of children go too: Qt deletes the child items with their parent.
    for (int i = 0; i < item->childCount(); ++i)
        removeRecord(item->child(i));
    // Children's records go first; take removes the map entry and passes its node to the list for
    // removal.
    m_records.remove(m_nodes.take(item));
}

bool CTreeCtrlEx::DeleteItem(QTreeWidgetItem *item)
{
    if (!FindRecord(item))
        return false;
    // Records go before delete, while the children can still be walked; the hover pointer is
    // cleared so later hover checks never compare against the deleted item.
    removeRecord(item);
    if (m_hovered == item)
        m_hovered = nullptr;
    delete item;
    viewport()->update();
    return true;
}

void CTreeCtrlEx::DeleteAll()
{
    // The map is cleared before the records, and both before clear() deletes the items.
    m_nodes.clear();
    m_records.removeAll();
    m_hovered = nullptr;
    clear();
    viewport()->update();
}

bool CTreeCtrlEx::SetItem(QTreeWidgetItem *item, std::optional<uint32_t> value, const QString *text)
{
    TreeItemRecord *record = FindRecord(item);
    if (!record)
        return false;
    // An empty optional keeps the value and a null text keeps the text.
    if (value)
        record->value = *value;
    if (text)
        item->setText(0, *text);
    viewport()->update();
    return true;
}

bool CTreeCtrlEx::ToggleExpand(QTreeWidgetItem *item)
{
    TreeItemRecord *record = FindRecord(item);
    if (!record)
        return false;
    // The record flag flips and the view's expanded state is set from it.
    record->expanded = !record->expanded;
    item->setExpanded(record->expanded);
    viewport()->update();
    return true;
}

TreeItemRecord *CTreeCtrlEx::FindRecord(const QTreeWidgetItem *item) const
{
    const RecordNode *node = m_nodes.value(item, nullptr);
    return node ? node->element : nullptr;
}

int CTreeCtrlEx::Depth(const QTreeWidgetItem *item) const
{
    // Items without a record give -1; top-level items give 0.
    if (!FindRecord(item))
        return -1;
    int ancestors = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++ancestors;
    return ancestors;
}

bool CTreeCtrlEx::WalkChildren(QTreeWidgetItem *item, const WalkCallback &callback, bool recursive)
{
    // A null item walks the top level; an item without a record is refused.
    if (item && !FindRecord(item))
        return false;
    QTreeWidgetItem *parent = item ? item : invisibleRootItem();
    int index = 0;
    QTreeWidgetItem *child = parent->childCount() > 0 ? parent->child(0) : nullptr;
    while (child) {
        // Depth first: a child's descendants are visited before the child itself, and a callback
        // returning true stops the whole walk.
        if (recursive && child->childCount() > 0 && WalkChildren(child, callback, true))
            return true;
        // The next sibling is taken first: the callback may delete this child.
        QTreeWidgetItem *next = parent->child(index + 1);
        // The text handed to the callback is cut to MaxWalkTextChars characters.
        if (callback(child, FindRecord(child), child->text(0).left(MaxWalkTextChars)))
            return true;
        // index is read again from next's current place, since deleting the current child shifts
        // its later siblings down by one.
        if (parent->indexOfChild(next) >= 0)
            index = parent->indexOfChild(next);
        child = next;
    }
    return false;
}

QTreeWidgetItem *CTreeCtrlEx::SelectedItem() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // The first entry of Qt's selected list, or null when nothing is selected.
    return selected.isEmpty() ? nullptr : selected.first();
}

std::vector<int> CTreeCtrlEx::SelectedRows() const
{
    std::vector<int> rows;
    for (QTreeWidgetItem *item : selectedItems())
        if (const int row = indexOfTopLevelItem(item); row >= 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CTreeCtrlEx::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// ---- mouse and keyboard ----

QTreeWidgetItem *CTreeCtrlEx::selectAt(const QPoint &point)
{
    QTreeWidgetItem *hit = itemAt(point);
    if (hit) {
        // A click on empty space clears both the selection and the current item, and the click
        // still reports a null item.
        setCurrentItem(hit);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    viewport()->update();
    return hit;
}

// Ctrl adds or takes away the row; Shift selects every row from the current one to it.
void CTreeCtrlEx::extendSelection(QTreeWidgetItem *hit, bool range)
{
    if (!hit)
        return;
    if (range && currentItem()) {
        // Rows are top-level indexes, both ends included, e.g. current row 4 and clicked row 1
        // select rows 1..4.
        const int from = indexOfTopLevelItem(currentItem()), to = indexOfTopLevelItem(hit);
        for (int row = std::min(from, to); row <= std::max(from, to); ++row)
            topLevelItem(row)->setSelected(true);
    } else {
        hit->setSelected(!hit->isSelected());
        // NoUpdate moves the current item without undoing the toggle just made.
        setCurrentItem(hit, 0, QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void CTreeCtrlEx::post(uint32_t message, const QTreeWidgetItem *item)
{
    // wParam carries the control id and lParam the item pointer, which is null for clicks on empty
    // space.
    PostWinMessage(parentWidget(), message, uintptr_t(m_controlId), intptr_t(item));
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent *event)
{
    if (!m_mouseHandling || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem *previous = SelectedItem();
    // A modified click in multi-select only changes the selection: no drag, no expand toggle, no
    // notification.
    if (m_multiSelect && (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        extendSelection(itemAt(point), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    QTreeWidgetItem *hit = selectAt(point);
    // A drag can only start from an item, and only while m_dragMoves is set.
    m_dragged = m_dragMoves ? hit : nullptr;
    m_pressPoint = point;
    m_dragging = false;
    if (hit) {
        setFocus(Qt::MouseFocusReason);
        // Left of the item's visual rect lie the indent and the expand area, so a press there
        // toggles the item.
        if (point.x() < visualItemRect(hit).left())
            ToggleExpand(hit);  // on the expand button or the indent
    }
    // With m_notifyOnlyOnChange, a press on the item already selected, or on empty space twice,
    // posts nothing.
    if (m_notifyOnlyOnChange && hit == previous)
        return;
    post(Msg::TreeLeftClick, hit);
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_mouseHandling || event->button() != Qt::LeftButton)
        return;
    QTreeWidgetItem *hit = selectAt(event->position().toPoint());
    // The second click of a double click toggles the item wherever in the row it lands.
    if (hit)
        ToggleExpand(hit);
    post(Msg::TreeDoubleClick, hit);
}

void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent *event)
{
    // Ending a drag posts a drop only when released over a different row, or over empty space as a
    // null item.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        viewport()->update();
        if (target != m_dragged)
            post(Msg::TreeDropped, target);
        return;
    }
    // A plain left release drops any pending drag candidate.
    if (event->button() == Qt::LeftButton)
        m_dragged = nullptr;
    // Only a right-button release selects and reports.
    if (!m_mouseHandling || event->button() != Qt::RightButton)
        return;
    QTreeWidgetItem *hit = selectAt(event->position().toPoint());
    post(Msg::TreeRightUp, hit);
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseHandling)
        return;
    // A left drag from an item far enough becomes a move; the row under it is outlined.
    if (m_dragged && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = event->position().toPoint();
        // The threshold is the platform's drag distance, measured as Manhattan length from the
        // press; below it the move falls through to hover handling.
        if (!m_dragging && (at - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging) {
            // The outlined target is whatever row lies under the pointer, which may be the dragged
            // row or none.
            m_dropTarget = itemAt(at);
            viewport()->update();
            return;
        }
    }
    QTreeWidgetItem *hit = itemAt(event->position().toPoint());
    if (!hit) {
        if (m_hovered) {
            setToolTipFor(nullptr);
            m_hovered = nullptr;
            if (m_hoverHighlight)
                viewport()->update();
        }
        return;
    }
    // On the same row the tooltip timer is not restarted, so a pending tooltip keeps counting.
    if (hit == m_hovered)
        return;
    setToolTipFor(hit);
    m_hovered = hit;
    if (m_hoverHighlight)
        viewport()->update();
}

void CTreeCtrlEx::setToolTipFor(const QTreeWidgetItem *item)
{
    m_toolTipTimer.stop();
    QToolTip::hideText();
    const QString text = item ? item->text(0) : QString();
    // Only names longer than ToolTipThreshold characters get a tooltip, after ToolTipDelayMs;
    // moving to another row first stops any pending tooltip and hides the shown one.
    m_toolTip = text.size() > ToolTipThreshold ? text : QString();
    if (!m_toolTip.isEmpty())
        m_toolTipTimer.start();
}

bool CTreeCtrlEx::viewportEvent(QEvent *event)
{
    // Long names get the control's own delayed tooltip; the view's item tooltips stay off.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QTreeWidget::viewportEvent(event);
}

void CTreeCtrlEx::leaveEvent(QEvent *event)
{
    // Leaving the control clears the hover and cancels any tooltip.
    setToolTipFor(nullptr);
    m_hovered = nullptr;
    if (m_hoverHighlight)
        viewport()->update();
    QTreeWidget::leaveEvent(event);
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent *event)
{
    // QTreeWidget's key handling never runs, so the tree has no keyboard navigation of its own; Up
    // and Down are copied to the parent and other keys are dropped.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (parentWidget())
            QCoreApplication::postEvent(parentWidget(), event->clone());
    }
}

void CTreeCtrlEx::keyReleaseEvent(QKeyEvent *event)
{
    // Delete is reported once per press, skipping auto-repeats, with lParam 0 instead of an item.
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        PostWinMessage(parentWidget(), Msg::TreeDeleteKey, uintptr_t(m_controlId), 0);
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Up and Down releases go to the parent too, so it sees both press and release.
        if (parentWidget())
            QCoreApplication::postEvent(parentWidget(), event->clone());
    }
}

void CTreeCtrlEx::scrollContentsBy(int, int)
{
    // The background does not scroll with the items: repaint everything.
    viewport()->update();
}

// ---- painting ----

void CTreeCtrlEx::drawFitted(QPainter &painter, const QImage *image, const QRect &box)
{
    if (!image || image->isNull() || box.isEmpty())
        return;
    QRect target = box;
    const QSize size = LogicalSize(*image);
    // Images smaller than the box are centred at their own size and larger ones are squeezed into
    // it, e.g. 16 wide in a 20-wide box starting at left + 2.
    if (size.width() < box.width()) {
        target.setLeft(box.left() + (box.width() - size.width()) / 2);
        target.setWidth(size.width());
    }
    if (size.height() < box.height()) {
        target.setTop(box.top() + (box.height() - size.height()) / 2);
        target.setHeight(size.height());
    }
    painter.drawImage(target, *image);
}

void CTreeCtrlEx::drawItem(QPainter &painter, QTreeWidgetItem *item) const
{
    const QRect row = visualItemRect(item);
    const int left = row.left(), top = row.top(), bottom = row.bottom() + 1;
    const int indent = indentation();
    const TreeItemRecord *record = FindRecord(item);
    // The image column appears when the record has an image, or for every row with a record when
    // m_reserveImageSpace is set.
    const bool hasImage = record && (record->image || m_reserveImageSpace);
    const bool folder = record && record->kind == TreeItemRecord::Folder;
    const int textOffset = record ? record->textOffset : 0;

    QRect folderBox, imageBox;
    int textLeft;
    if (folder) {
        // The folder picture sits in the indentation left of the item's rect; the item image
        // follows m_imageGap inside the rect.
        folderBox = QRect(QPoint(left - indent, top), QPoint(left - 1, bottom - 1));
        if (hasImage)
            imageBox = QRect(left + m_imageGap, top, m_imageWidth, bottom - top);
        // Text starts after the image with a gap on each side, plus the item's offset; with no
        // image the width is 0, e.g. gap 2, offset 0, left 40 gives 44.
        textLeft = textOffset + 2 * m_imageGap + left + imageBox.width();
    } else if (hasImage) {
        // Leaves have no folder picture, so their image takes the indentation instead.
        imageBox = QRect(QPoint(left - indent, top), QPoint(left - 1, bottom - 1));
        textLeft = left + textOffset;
    } else {
        // No image box: the text takes the box's place, kept off the frame by the same offset.
        textLeft = left - indent + textOffset;
    }
    // Taller boxes shrink to m_imageHeight and are centred, e.g. height 18 in a 20-pixel row
    // starts one pixel down.
    if (m_imageHeight > 0 && imageBox.height() > m_imageHeight)
        imageBox = QRect(imageBox.left(), imageBox.top() + (imageBox.height() - m_imageHeight) / 2,
                         imageBox.width(), m_imageHeight);

    const bool selected = item->isSelected();
    // Highlights span the whole viewport width, not just the item's indented rect.
    const QRect fullRow(0, top, viewport()->width(), bottom - top);
    if (selected)
        painter.fillRect(fullRow, m_selectedRowColor);
    else if (m_hoverHighlight && item == m_hovered)
        painter.fillRect(fullRow, m_hoverRowColor);
    if (item == DropTarget()) {
        painter.setPen(QPen(m_selectedTextColor, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The dashed outline is inset so its right and bottom edges stay inside the row.
        painter.drawRect(fullRow.adjusted(1, 0, -2, -1));
    }

    if (folder)
        drawFitted(painter, item->isExpanded() ? &m_openImage : &m_closeImage, folderBox);
    if (record)
        drawFitted(painter, record->image, imageBox);

    // Text runs to TextRightMargin before the right edge and is cut with an ellipsis to fit.
    const QRect textRect(QPoint(textLeft, top), QPoint(viewport()->width() - TextRightMargin - 1, bottom - 1));
    const QFont &font = selected ? m_selectedFont : m_font;
    painter.setFont(font);
    painter.setPen(selected ? m_selectedTextColor : m_textColor);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(item->text(0), Qt::ElideRight, textRect.width()));
}

void CTreeCtrlEx::Render(QPainter &painter) const
{
    const QRect client = viewport()->rect();
    if (!m_backgroundPicture.isNull())
        painter.drawImage(client, m_backgroundPicture);
    else
        painter.fillRect(client, m_backgroundColor);
    // Walks the visible rows from the one at the top edge through itemBelow, stopping at the first
    // row that starts below the viewport.
    for (QTreeWidgetItem *item = itemAt(QPoint(0, 0)); item; item = itemBelow(item)) {
        if (visualItemRect(item).top() > client.bottom())
            break;
        drawItem(painter, item);
    }
    painter.setPen(m_frameColor);
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn last so rows never cover it.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}

void CTreeCtrlEx::paintEvent(QPaintEvent *)
{
    // Drawn on the viewport, where the scroll area's content is shown.
    const QImage frame = OffscreenFrame(viewport()->size(), viewport()->devicePixelRatioF(), Qt::transparent, [this](QPainter &painter) { Render(painter); });
    QPainter(viewport()).drawImage(0, 0, frame);
}
