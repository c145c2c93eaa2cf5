#include "ui/macros/CMacroDlg.h"

#include "WinMessage.h"
#include "base/Folders.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CMsgDlg.h"
#include "controls/CreatePngButton.h"
#include "controls/FileDialogs.h"
#include "controls/KeyEventCode.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SkinnedDialog.h"
#include "controls/SwallowedKeys.h"
#include "macro/MacroFolder.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "macro/MacroLoad.h"
#include "platform/WindowRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWindow>
#include <algorithm>

namespace {
const QString WindowCaption = QStringLiteral("MacroTopWindow");
const QString BackgroundFile = QStringLiteral("macro_nr.png");
constexpr uint32_t MacroIdMask = 0xFFFFFF;
constexpr int TreeTextOffset = 5;
constexpr int ListOpacity = 200;  // of the lists' background and selected-row colours
constexpr int MenuItemHeight = 20;
constexpr int ContextMenuWidth = 150;
constexpr int InsertMenuWidth = 124;
constexpr int KeypadEnterCode = 0xFD;  // how the key codes report keypad Enter
constexpr int EnterCode = 0x0D;         // what a recording stores for it
const QString MacroFileFilter = QStringLiteral("mck (*.mck)");
const QString MacroSuffix = QStringLiteral("mck");

// A rectangle given by its left and top and its right and bottom edges (both exclusive).
QRect Edges(int left, int top, int right, int bottom)
{
    return {left, top, right - left, bottom - top};
}

QRect RectOf(const OptRect &rect)
{
    return Edges(rect.left, rect.top, rect.right, rect.bottom);
}

int RightOf(const QRect &rect)
{
    return rect.left() + rect.width();
}

int BottomOf(const QRect &rect)
{
    return rect.top() + rect.height();
}

// The number the loop-count box holds: its leading digits, MacroMaxLoopCount + 1 for anything
// larger (however many digits), 0 without digits.
int LeadingNumber(const QString &text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = std::min(value * 10 + (c.unicode() - '0'), MacroMaxLoopCount + 1);
    }
    return value;
}

struct MenuText {
    uint32_t id;
    Tc text;
};
// Context menu items in menu order.
constexpr MenuText ContextItems[] = {
    {CMacroDlg::NewMacroId, Tc::macro_msg5},     {CMacroDlg::NewFolderId, Tc::macro_msg6},
    {CMacroDlg::ExportId, Tc::macro_msg4},       {CMacroDlg::RenameId, Tc::macro_msg20},
    {CMacroDlg::EditEventId, Tc::macro_msg7},    {CMacroDlg::DeleteId, Tc::macro_msg10},
    {CMacroDlg::DeleteEventId, Tc::macro_msg10}, {CMacroDlg::ImportId, Tc::macro_msg3},
    {CMacroDlg::ImportFolderId, Tc::macro_msg21}, {CMacroDlg::ExportFolderId, Tc::macro_msg22},
};

uint32_t InsertIdOf(uint16_t action)
{
    return uint32_t(action) << 16 | CMacroDlg::InsertMark;
}
}  // namespace

MacroEditorPrompts SkinnedMacroPrompts(QWidget *owner)
{
    MacroEditorPrompts prompts;
    MacroLibraryPrompts &library = prompts.library;
    library.askName = [owner](const QString &prompt) -> std::optional<QString> {
        QString text;
        if (AskText(owner, prompt, text) != 1)
            return std::nullopt;
        return text;
    };
    library.confirm = [owner](const QString &question) { return AskConfirm(owner, question) == CMsgDlg::ResultOk; };
    library.message = [owner](const QString &text) { ShowMessage(owner, text); };
    library.chooseExportFile = [owner](const QString &proposedName) {
        return AskSaveFile(owner, MacroFileFilter, MacroSuffix, proposedName);
    };
    library.chooseImportFile = [owner] { return AskOpenFile(owner, MacroFileFilter, MacroSuffix); };
    library.chooseFolder = [owner] { return AskFolder(owner); };
    prompts.askNumber = [owner](const QString &prompt) -> std::optional<int> {
        CMsgDlg dialog(owner);
        dialog.SetMode(3);
        dialog.SetMessageText(prompt);
        if (dialog.Run() != CMsgDlg::ResultOk)
            return std::nullopt;
        return dialog.NumberResult();
    };
    prompts.captureKey = [owner](const QString &prompt) -> std::optional<CapturedKey> {
        CMsgDlg dialog(owner);
        dialog.SetMode(4);
        dialog.SetMessageText(prompt);
        if (dialog.Run() != CMsgDlg::ResultOk)
            return std::nullopt;
        const KeyCombo combo = dialog.ComboResult();
        return CapturedKey{combo.modifiers, combo.key};
    };
    return prompts;
}

std::vector<CMacroDlg::MenuEntry> CMacroDlg::ContextMenuEntries(uint32_t flags)
{
    std::vector<MenuEntry> entries;
    for (const MenuText &item : ContextItems)
        if (flags & item.id)
            entries.push_back({item.id, Text(item.text)});
    return entries;
}

std::vector<CMacroDlg::MenuEntry> CMacroDlg::InsertMenuEntries(int mouseKeys)
{
    std::vector<MenuEntry> entries = {{InsertIdOf(InsertPress), Text(Tc::macro_msg14)},
                                      {InsertIdOf(InsertRelease), Text(Tc::macro_msg15)},
                                      {InsertIdOf(InsertDelay), Text(Tc::macro_msg16)}};
    for (uint16_t code = MouseCodeFirst; code <= MouseCodeLast; ++code)
        if (mouseKeys & (1 << (code - MouseCodeFirst)))
            entries.push_back({InsertIdOf(code), EventKeyText(code)});
    return entries;
}

CMacroDlg::CMacroDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_macroDir(Options().MacroDir),
      m_mouseKeys(Options().MacroHasMsKey),
      m_font(SkinFont(14, 400))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(WindowCaption);
    m_prompts = SkinnedMacroPrompts(this);
}

CMacroDlg::~CMacroDlg()
{
    qApp->removeEventFilter(this);
    WindowRegistry::remove(this);
    if (m_recording)
        stopRecording();
    if (m_library)
        m_library->FlushAll();
}

void CMacroDlg::SetPrompts(MacroEditorPrompts prompts)
{
    m_prompts = std::move(prompts);
    if (m_library)
        m_library.emplace(m_tree, MacroList::instance(), m_prompts.library);
}

bool CMacroDlg::Initialise()
{
    m_background = LoadSkinImage(BackgroundFile);
    if (m_background.width() <= 0) {
        done(ResultCancel);
        return false;
    }
    setFixedSize(m_background.size());
    move(CentredOver(parentWidget(), m_background.size()));
    WindowRegistry::add(WindowCaption, this);
    qApp->installEventFilter(this);

    createButtons();
    createLoopEdit();
    createLists();
    m_upImage = LoadSkinImage(QStringLiteral("UP_N.png"));
    m_downImage = LoadSkinImage(QStringLiteral("DN_N.png"));
    m_delayImage = LoadSkinImage(QStringLiteral("TM_N.png"));
    m_library.emplace(m_tree, MacroList::instance(), m_prompts.library);
    loadTree();
    return true;
}

int CMacroDlg::Run()
{
    if (!Initialise())
        return ResultCancel;
    return exec();
}

// ---- controls ----

void CMacroDlg::createButtons()
{
    const AppOptions &options = Options();
    const bool tips = options.BtnTips != 0;
    auto create = [&](CPngBtn &button, const char *normal, const char *hover, const char *down, QPoint at,
                      const QString &text) {
        PngButtonSetup setup;
        setup.parentBackground = &m_background;
        setup.backgroundPoint = at;
        setup.tooltip = tips;
        setup.text = text;
        CreatePngButton(button, this, QString::fromLatin1(normal), QString::fromLatin1(hover),
                        QString::fromLatin1(down), setup, at.x(), at.y());
    };
    create(m_close, "exit_nr.png", "exit_ov.png", "exit_ov.png", {width() - options.MinBtnWH.x - 20, 3}, {});
    const int x = options.Macro_Opt_X;
    create(m_record, "recbtn_nr.png", "recbtn_nr.png", "recbtn_dn.png", {x, 74}, Text(Tc::macro_start));
    create(m_autoDelay, "check_nr.png", "check_ov.png", "check_dn.png", {x, 129}, {});
    create(m_radioB, "radio_nr.png", "radio_ov.png", "radio_dn.png", {x, 156}, {});
    create(m_radioA, "radio_nr.png", "radio_ov.png", "radio_dn.png", {x, 184}, {});
    create(m_insert, "combo_nr.png", "combo_ov.png", "combo_nr.png", {x, 269}, {});
    create(m_newMacro, "btn_nr.png", "btn_ov.png", "btn_nr.png", {x, 294}, Text(Tc::macro_msg5));
    m_autoDelay.SetLatched(true);

    OnClickClosingMenu(m_record, this, &CMacroDlg::RecordClicked);
    OnClickClosingMenu(m_autoDelay, this, &CMacroDlg::AutoDelayClicked);
    OnClickClosingMenu(m_radioA, this, &CMacroDlg::RadioAClicked);
    OnClickClosingMenu(m_radioB, this, &CMacroDlg::RadioBClicked);
    OnClickClosingMenu(m_insert, this, &CMacroDlg::InsertClicked);
    OnClickClosingMenu(m_newMacro, this, &CMacroDlg::NewMacroClicked);
    OnClickClosingMenu(m_close, this, &CMacroDlg::CloseClicked);
}

void CMacroDlg::createLoopEdit()
{
    const QRect radio = m_radioA.geometry();
    m_loopEdit = new QLineEdit(this);
    m_loopEdit->setObjectName(QStringLiteral("LoopCount"));
    m_loopEdit->setGeometry(Edges(RightOf(radio) + 8, BottomOf(radio) + 9, RightOf(radio) + 88, BottomOf(radio) + 31));
    m_loopEdit->setAlignment(Qt::AlignCenter);
    m_loopEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_loopEdit));
    m_loopEdit->setFont(m_font);
    m_loopEdit->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(200, 200, 200); background: rgb(20, 20, 20);"
                                             " border: 1px solid rgb(100, 100, 100); }"));
    connect(m_loopEdit, &QLineEdit::textChanged, this, &CMacroDlg::onLoopTextChanged);
}

void CMacroDlg::createLists()
{
    const AppOptions &options = Options();
    const QRect treeRect = RectOf(options.rcMacroList), listRect = RectOf(options.rcKeyList);
    m_macroTree.Create(this, MacroTreeId, nullptr, SkinPath(QStringLiteral("open.png")),
                       SkinPath(QStringLiteral("close.png")), treeRect);
    m_eventList.Create(this, EventListId, nullptr, QString(), QString(), listRect);
    const QColor fill = ColorFromRef(options.LstBox_bkg_clr, ListOpacity);
    for (auto [list, rect] : {std::pair{&m_macroTree, treeRect}, std::pair{&m_eventList, listRect}}) {
        const QImage under = CropImage(m_background, rect);
        if (options.ListTrans != 0 && !under.isNull())
            list->SetBackgroundPicture(under);
        else
            list->SetBackgroundPicture(TintedImage(under, fill));
        list->SetBackgroundColor(fill);
        list->SetTextColors(ColorFromRef(options.LstBox_txt_clr_nr), ColorFromRef(options.LstBox_txt_clr_dn));
        list->SetSelectedRowColor(ColorFromRef(options.LstBox_item_clr, ListOpacity));
    }
    // The control keeps its expanded flags itself; the model follows every toggle.
    connect(&m_macroTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (MacroTreeItem *model = m_tree.item(ItemOf(item)))
            model->expanded = true;
    });
    connect(&m_macroTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (MacroTreeItem *model = m_tree.item(ItemOf(item)))
            model->expanded = false;
    });
}

// ---- the library and its mirror ----

void CMacroDlg::loadTree()
{
    MacroLoadContext context;
    context.tree = &m_tree;
    context.withFolders = m_macroDir != 0;
    LoadMacroFolder(MacroFolderPath(), context);
    m_tree.selected = NoItem;
    mirrorTree();
    clearEvents();
}

QTreeWidgetItem *CMacroDlg::WidgetOf(MacroItemId id) const
{
    const auto found = m_widgets.find(id);
    return found == m_widgets.end() ? nullptr : found->second;
}

MacroItemId CMacroDlg::ItemOf(const QTreeWidgetItem *item) const
{
    const auto found = m_items.find(item);
    return found == m_items.end() || !m_macroTree.FindRecord(item) ? NoItem : found->second;
}

// Brings the control in line with the model: items the model lost go, items it gained are
// appended under their parents in the model's order, names, expanded folders and the
// selection follow.
void CMacroDlg::mirrorTree()
{
    for (auto entry = m_widgets.begin(); entry != m_widgets.end();) {
        if (m_tree.holds(entry->first)) {
            ++entry;
            continue;
        }
        m_macroTree.DeleteItem(entry->second);  // does nothing when its folder went first
        m_items.erase(entry->second);
        entry = m_widgets.erase(entry);
    }
    const std::function<void(MacroItemId, QTreeWidgetItem *)> mirrorChildren = [&](MacroItemId parent,
                                                                                  QTreeWidgetItem *parentWidget) {
        for (MacroItemId id : m_tree.children(parent)) {
            const MacroTreeItem *item = m_tree.item(id);
            const bool folder = item->kind == MacroItemKind::Folder;
            QTreeWidgetItem *widget = WidgetOf(id);
            if (!widget) {
                widget = m_macroTree.InsertItem(parentWidget, false, folder, item->picture, item->text, item->data, 0,
                                                TreeTextOffset);
                if (!widget)
                    continue;
                m_widgets[id] = widget;
                m_items[widget] = id;
            } else if (widget->text(0) != item->text) {
                m_macroTree.SetItem(widget, std::nullopt, &item->text);
            }
            if (!folder)
                continue;
            mirrorChildren(id, widget);
            const TreeItemRecord *record = m_macroTree.FindRecord(widget);
            if (record && record->expanded != item->expanded)
                m_macroTree.ToggleExpand(widget);
        }
    };
    mirrorChildren(TopLevel, nullptr);

    if (QTreeWidgetItem *selected = WidgetOf(m_tree.selected)) {
        m_macroTree.setCurrentItem(selected);
        m_macroTree.scrollToItem(selected);
    } else {
        m_tree.selected = NoItem;
        m_macroTree.clearSelection();
        m_macroTree.setCurrentItem(nullptr);
    }
    m_macroTree.viewport()->update();
}

void CMacroDlg::onListItemClick(uintptr_t control, QTreeWidgetItem *item)
{
    if (m_recording || control != MacroTreeId)
        return;
    if (!item) {
        m_tree.selected = NoItem;
        clearEvents();
        return;
    }
    const MacroItemId id = ItemOf(item);
    if (id == NoItem) {
        m_prompts.library.message(QStringLiteral("OnListItemClick: pItem=0"));
        return;
    }
    m_tree.selected = id;
    openSelected();
}

// Shows the selected macro with its events, or an empty event list for a folder or nothing.
void CMacroDlg::openSelected()
{
    if (const StMacro *macro = CurrentMacro()) {
        showMacro(*macro, true);
        return;
    }
    clearEvents();
}

StMacro *CMacroDlg::CurrentMacro()
{
    const MacroTreeItem *item = m_tree.item(m_tree.selected);
    if (!item || item->kind != MacroItemKind::Macro)
        return nullptr;
    return MacroList::instance().find(item->data & MacroIdMask);
}

void CMacroDlg::moveSelection(CTreeCtrlEx &list, bool down)
{
    QTreeWidgetItem *current = list.SelectedItem();
    if (!current)
        return;
    QTreeWidgetItem *parent = current->parent();
    const int index = (parent ? parent->indexOfChild(current) : list.indexOfTopLevelItem(current)) + (down ? 1 : -1);
    QTreeWidgetItem *next = parent ? parent->child(index) : list.topLevelItem(index);
    if (!next)
        return;
    list.setCurrentItem(next);
    list.scrollToItem(next);
    list.viewport()->update();
    if (&list != &m_macroTree)
        return;
    // The macro reached is opened, so that the event list always shows the selected macro.
    m_tree.selected = ItemOf(next);
    openSelected();
}

// ---- the open macro ----

void CMacroDlg::showMacro(const StMacro &macro, bool withEvents)
{
    m_autoDelay.SetLatched(macro.AutoDelay != 0);
    const QSignalBlocker quiet(m_loopEdit);  // showing is no change of the macro
    m_loopEdit->clear();
    switch (macro.LoopMode) {
    case 0:
        setLoopChoice(0);
        m_loopEdit->setText(QString::number(macro.LoopCount));
        setLoopEditShown(true);
        break;
    case 1:
    case 2:
        setLoopChoice(int(macro.LoopMode));
        setLoopEditShown(false);
        break;
    default:
        break;
    }
    if (withEvents) {
        m_events.ShowEvents(macro);
        mirrorEvents(-1);
    }
}

void CMacroDlg::saveCurrent(uint32_t bits)
{
    StMacro *macro = CurrentMacro();
    if (!macro)
        return;
    macro->MacroFlags |= bits;
    if (bits & MacroFlagUnsaved) {
        macro->AutoDelay = m_autoDelay.IsLatched() ? 1 : 0;
        macro->LoopMode = m_loopChoice == 2 ? 2 : m_loopChoice == 1 ? 1 : 0;
        const int count = LeadingNumber(m_loopEdit->text());
        macro->LoopCount = uint16_t(count == 0 ? 1 : std::min(count, MacroMaxLoopCount));
    }
    if (bits & MacroFlagEventsChanged) {
        const std::vector<EventItem> before = m_events.Items();
        m_events.NormaliseEvents();
        m_events.EncodeEvents(*macro);
        if (m_events.Items() != before)
            mirrorEvents(std::min(selectedEvent(), m_events.Count() - 1));
    }
    m_library->Flush_Dirty_Macro(m_tree.selected);
}

void CMacroDlg::clearEvents()
{
    m_events.Clear();
    mirrorEvents(-1);
}

void CMacroDlg::mirrorEvents(int select)
{
    m_eventList.DeleteAll();
    for (const EventItem &item : m_events.Items()) {
        const QImage *image = item.type == DelayItem ? &m_delayImage : item.type == PressItem ? &m_downImage : &m_upImage;
        m_eventList.AppendItem(image->isNull() ? nullptr : image, item.text, item.value, uint32_t(item.type));
    }
    if (QTreeWidgetItem *selected = select >= 0 ? m_eventList.topLevelItem(select) : nullptr)
        m_eventList.setCurrentItem(selected);
    m_eventList.viewport()->update();
}

int CMacroDlg::selectedEvent() const
{
    QTreeWidgetItem *selected = m_eventList.SelectedItem();
    return selected ? m_eventList.indexOfTopLevelItem(selected) : -1;
}

void CMacroDlg::setLoopChoice(int choice)
{
    m_loopChoice = choice;
    m_radioA.SetLatched(choice == 0);
    m_radioB.SetLatched(choice == 2);
}

void CMacroDlg::setLoopEditShown(bool shown)
{
    m_loopEdit->setVisible(shown);
    const QRect edit = m_loopEdit->geometry();
    update(Edges(RightOf(edit) + 10, edit.top() + 5, RightOf(edit) + 90, edit.top() + 25));
}

void CMacroDlg::onLoopTextChanged(const QString &text)
{
    if (text.isEmpty())
        return;
    const int value = LeadingNumber(text);
    if (value > MacroMaxLoopCount) {
        m_loopEdit->setText(QString::number(MacroMaxLoopCount));
        m_loopEdit->setCursorPosition(int(m_loopEdit->text().size()));
        return;
    }
    if (value == 0) {
        m_loopEdit->setText(QStringLiteral("1"));
        return;
    }
    if (m_loopEdit->hasFocus())
        saveCurrent(MacroFlagUnsaved);
}

// ---- buttons ----

bool CMacroDlg::refusedWhileRecording(const CPngBtn *button)
{
    if (!m_recording || button == &m_record)
        return false;
    m_prompts.library.message(Text(Tc::macro_msg17));
    return true;
}

void CMacroDlg::RecordClicked()
{
    if (m_recording)
        stopRecording();
    else
        startRecording();
}

void CMacroDlg::AutoDelayClicked()
{
    if (refusedWhileRecording(&m_autoDelay))
        return;
    m_autoDelay.SetLatched(!m_autoDelay.IsLatched());
    saveCurrent(MacroFlagUnsaved);
}

void CMacroDlg::RadioAClicked()
{
    if (refusedWhileRecording(&m_radioA))
        return;
    setLoopChoice(0);
    {
        const QSignalBlocker quiet(m_loopEdit);
        m_loopEdit->setText(QStringLiteral("1"));
    }
    setLoopEditShown(true);
    saveCurrent(MacroFlagUnsaved);
}

void CMacroDlg::RadioBClicked()
{
    if (refusedWhileRecording(&m_radioB))
        return;
    setLoopChoice(2);
    {
        const QSignalBlocker quiet(m_loopEdit);
        m_loopEdit->clear();
    }
    setLoopEditShown(false);
    saveCurrent(MacroFlagUnsaved);
}

void CMacroDlg::InsertClicked()
{
    if (refusedWhileRecording(&m_insert))
        return;
    if (!CurrentMacro()) {
        m_prompts.library.message(Text(Tc::macro_msg1));
        return;
    }
    const QRect button = m_insert.geometry();
    showMenu(InsertMenu, InsertMenuEntries(m_mouseKeys), InsertMenuWidth,
             mapToGlobal(QPoint(button.left(), BottomOf(button))));
}

void CMacroDlg::NewMacroClicked()
{
    if (refusedWhileRecording(&m_newMacro))
        return;
    const MacroTreeItem *selected = m_tree.item(m_tree.selected);
    if (selected && selected->kind == MacroItemKind::Macro) {
        // The new macro goes to the top level; nothing is open meanwhile.
        m_tree.selected = NoItem;
        mirrorTree();
        clearEvents();
    }
    libraryCommand(NewMacroId);
}

void CMacroDlg::CloseClicked()
{
    if (refusedWhileRecording(&m_close))
        return;
    done(ResultCancel);
}

void CMacroDlg::reject()
{
    done(ResultCancel);
}

void CMacroDlg::done(int result)
{
    // However the editor ends, a recording in progress is kept and nothing unsaved is lost.
    if (m_recording)
        stopRecording();
    if (m_library)
        m_library->FlushAll();
    QDialog::done(result);
}

// ---- recording ----

void CMacroDlg::startRecording()
{
    const MacroTreeItem *selected = m_tree.item(m_tree.selected);
    if (!selected || selected->kind != MacroItemKind::Macro) {
        m_prompts.library.message(Text(Tc::macro_msg1));
        return;
    }
    m_recording = true;
    m_record.SetLatched(true);
    m_record.SetText(Text(Tc::macro_stop));
    if (Options().BtnTips != 0)
        m_record.SetTooltip(Text(Tc::macro_stop));
    clearEvents();
    m_macroTree.SetMouseHandling(false);
    m_eventList.SetMouseHandling(false);
    if (m_loopChoice == 0)
        setLoopEditShown(false);
    setFocus(Qt::OtherFocusReason);  // keys go to the editor, not to a list or the loop box
}

void CMacroDlg::stopRecording()
{
    m_recording = false;
    m_record.SetLatched(false);
    m_record.SetText(Text(Tc::macro_start));
    if (Options().BtnTips != 0)
        m_record.SetTooltip(Text(Tc::macro_start));
    m_macroTree.SetMouseHandling(true);
    m_eventList.SetMouseHandling(true);
    if (m_loopChoice == 0)
        setLoopEditShown(true);
    saveCurrent(MacroFlagsDirty);
}

bool CMacroDlg::RecordKey(int code, int upFlag)
{
    if (!m_recording)
        return false;
    const int before = m_events.Count();
    const bool handled = MacroRecorder(m_events, m_ticks).RecordKey(code, upFlag, m_autoDelay.IsLatched());
    if (m_events.Count() != before) {
        mirrorEvents(-1);
        m_eventList.scrollToItem(m_eventList.topLevelItem(m_eventList.topLevelItemCount() - 1));
    }
    return handled;
}

bool CMacroDlg::recordKeyEvent(QKeyEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // every key is the recording's, none a shortcut
        return true;
    }
    // X11 and Wayland repeat a held key as release/press pairs; the key was pressed once.
    if (event->isAutoRepeat())
        return true;
    int code = VirtualKeyOfEvent(*event);
    if (code == KeypadEnterCode)
        code = EnterCode;
    if (code > 0 && code <= 0xFF)
        RecordKey(code, event->type() == QEvent::KeyRelease ? KeyUpFlag : 0);
    return true;
}

bool CMacroDlg::idleKeyEvent(QKeyEvent *event)
{
    if (IsSwallowedKey(event))
        return true;
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    if (event->type() == QEvent::KeyRelease) {
        QWidget *focus = QApplication::focusWidget();
        if (focus == &m_macroTree || focus == &m_eventList)
            moveSelection(*static_cast<CTreeCtrlEx *>(focus), event->key() == Qt::Key_Down);
    }
    return event->type() != QEvent::ShortcutOverride;
}

bool CMacroDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || (target != this && !isAncestorOf(target)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    return m_recording ? recordKeyEvent(key) : idleKeyEvent(key);
}

// ---- menus ----

void CMacroDlg::showMenu(uint32_t flags, const std::vector<MenuEntry> &entries, int width, const QPoint &at)
{
    std::vector<MenuExItem> items;
    items.reserve(entries.size());
    for (const MenuEntry &entry : entries)
        items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, int(entry.id), entry.text));
    const AppOptions &options = Options();
    ShowSkinnedMenu(this, MenuItemHeight, width, at, options.Menu_txt_clr_nr, options.Menu_txt_clr_ov,
                    options.Menu_txt_clr_dn, int(flags), items);
}

void CMacroDlg::contextMenu(uintptr_t control, QTreeWidgetItem *item)
{
    if (m_recording) {
        m_prompts.library.message(Text(Tc::macro_msg17));
        return;
    }
    const QPoint at = QCursor::pos() + QPoint(2, 0);
    if (control == EventListId) {
        m_eventList.setFocus(Qt::MouseFocusReason);
        if (item && m_eventList.FindRecord(item))
            showMenu(EventMenu, ContextMenuEntries(EventMenu), ContextMenuWidth, at);
        return;
    }
    if (control != MacroTreeId)
        return;
    m_macroTree.setFocus(Qt::MouseFocusReason);
    if (!item) {
        m_tree.selected = NoItem;
        clearEvents();
        const uint32_t flags = m_macroDir != 0 ? TopMenuWithFolders : TopMenu;
        showMenu(flags, ContextMenuEntries(flags), ContextMenuWidth, at);
        return;
    }
    const MacroItemId id = ItemOf(item);
    const MacroTreeItem *clicked = m_tree.item(id);
    if (!clicked)
        return;
    m_tree.selected = id;
    openSelected();
    const uint32_t flags = clicked->kind == MacroItemKind::Macro ? MacroMenu : FolderMenu;
    showMenu(flags, ContextMenuEntries(flags), ContextMenuWidth, at);
}

void CMacroDlg::menuCommand(uint32_t id, uint32_t flags)
{
    if (m_recording) {
        m_prompts.library.message(Text(Tc::macro_msg17));
        return;
    }
    if (flags == InsertMenu || (id & 0xFFFF) == InsertMark) {
        insertEvent(uint16_t((id >> 16) & 0xFF));
        return;
    }
    switch (id) {
    case EditEventId:
        editEvent();
        return;
    case DeleteEventId:
        deleteEvent();
        return;
    case NewMacroId:
    case NewFolderId:
    case DeleteId:
    case ExportId:
    case ImportId:
    case RenameId:
    case ImportFolderId:
    case ExportFolderId:
        libraryCommand(id);
        return;
    default:
        return;
    }
}

void CMacroDlg::libraryCommand(uint32_t id)
{
    MacroLibrary &library = *m_library;
    library.deleteAllowed = m_deleteAllowed;
    const MacroItemId before = m_tree.selected;
    MacroItemId made = NoItem;
    switch (id) {
    case NewMacroId:
        made = library.NewMacro();
        break;
    case NewFolderId:
        library.NewFolder();
        break;
    case DeleteId:
        if (library.Delete())
            m_tree.selected = NoItem;
        break;
    case ExportId:
        library.Export();
        break;
    case ImportId:
        made = library.Import();
        break;
    case RenameId:
        library.Rename();
        break;
    case ImportFolderId:
        library.ImportFolder();
        break;
    case ExportFolderId:
        library.ExportFolder();
        break;
    default:
        return;
    }
    mirrorTree();
    if (made != NoItem) {
        // A new or imported macro opens with its options and events and is saved as shown.
        clearEvents();
        if (const StMacro *macro = CurrentMacro())
            showMacro(*macro, id == ImportId);
        saveCurrent(MacroFlagsDirty);
    } else if (m_tree.selected != before || !m_tree.holds(before)) {
        openSelected();
    }
}

void CMacroDlg::afterEventChange(ListChange change, int select)
{
    if (change == ListChange::Full) {
        m_prompts.library.message(Text(Tc::macro_msg23));
        return;
    }
    if (change != ListChange::Changed)
        return;
    mirrorEvents(std::min(select, m_events.Count() - 1));
    saveCurrent(MacroFlagEventsChanged);
}

void CMacroDlg::insertEvent(uint16_t action)
{
    if (m_events.EventListFull()) {
        m_prompts.library.message(Text(Tc::macro_msg23));
        return;
    }
    const StMacro *macro = CurrentMacro();
    if (!macro)
        return;
    const int position = selectedEvent();
    const int before = m_events.Count();
    ListChange change = ListChange::Unchanged;
    if (action == InsertPress || action == InsertRelease) {
        const std::optional<CapturedKey> key = m_prompts.captureKey(Text(Tc::msg7));
        if (!key)
            return;
        change = m_events.InsertKey(position, action == InsertPress, *key);
    } else if (action == InsertDelay) {
        const std::optional<int> delay = m_prompts.askNumber(Text(Tc::macro_msg12));
        if (!delay)
            return;
        change = m_events.InsertDelay(position, *delay);
    } else if (action >= MouseCodeFirst && action <= MouseCodeLast) {
        change = m_events.InsertMouse(position, action, macro->AutoDelay == 1);
    }
    // The item that was selected stays selected, below what went in before it.
    afterEventChange(change, position < 0 ? -1 : position + m_events.Count() - before);
}

void CMacroDlg::editEvent()
{
    const int index = selectedEvent();
    if (index < 0 || index >= m_events.Count()) {
        m_prompts.library.message(Text(Tc::macro_msg1));
        return;
    }
    ListChange change = ListChange::Unchanged;
    if (m_events.Items()[size_t(index)].type == DelayItem) {
        const std::optional<int> delay = m_prompts.askNumber(Text(Tc::macro_msg12));
        if (!delay)
            return;
        change = m_events.EditDelay(index, *delay);
    } else {
        const std::optional<CapturedKey> key = m_prompts.captureKey(Text(Tc::msg7));
        if (!key)
            return;
        change = m_events.EditKey(index, *key);
    }
    afterEventChange(change, index);
}

void CMacroDlg::deleteEvent()
{
    if (m_events.Delete(selectedEvent()))
        afterEventChange(ListChange::Changed, -1);
}

void CMacroDlg::deleteKey(uintptr_t control)
{
    if (m_recording)
        return;
    if (control == EventListId) {
        deleteEvent();
        return;
    }
    if (control == MacroTreeId && m_tree.item(m_tree.selected))
        libraryCommand(DeleteId);
}

// ---- messages and painting ----

bool CMacroDlg::event(QEvent *event)
{
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode)
        return true;  // no help
    if (event->type() != WinMessage::eventType())
        return QDialog::event(event);
    auto *message = static_cast<WinMessage *>(event);
    auto *item = reinterpret_cast<QTreeWidgetItem *>(message->lParam);
    switch (message->msg) {
    case Msg::Close:
        done(ResultCancel);
        break;
    case Msg::KeyCapture:
        message->result = RecordKey(int(message->wParam), int(message->lParam)) ? 1 : 0;
        break;
    case Msg::TreeDoubleClick:
        CloseSkinnedMenu();
        if (!m_recording && message->wParam == EventListId && item && m_eventList.FindRecord(item))
            editEvent();
        break;
    case Msg::TreeRightUp:
        CloseSkinnedMenu();
        contextMenu(message->wParam, item);
        break;
    case Msg::TreeLeftClick:
        CloseSkinnedMenu();
        onListItemClick(message->wParam, item);
        break;
    case Msg::TreeDeleteKey:
        CloseSkinnedMenu();
        deleteKey(message->wParam);
        break;
    case Msg::MenuChoice:
        CloseSkinnedMenu();
        menuCommand(uint32_t(message->wParam), uint32_t(message->lParam));
        message->result = 1;
        break;
    default:
        break;
    }
    return true;
}

std::vector<CMacroDlg::PaintedText> CMacroDlg::PaintedTexts() const
{
    const AppOptions &options = Options();
    std::vector<PaintedText> texts;
    const auto above = [](const QRect &list, const QString &text) {
        return PaintedText{text, Edges(list.left() + 2, list.top() - 20, list.left() + 140, list.top())};
    };
    const QRect macroList = RectOf(options.rcMacroList);
    texts.push_back(above(macroList, Text(Tc::macro_list)));
    texts.push_back(above(RectOf(options.rcKeyList), Text(Tc::macro_key_list)));
    texts.push_back({Text(Tc::macro_msg9),
                     Edges(macroList.left(), BottomOf(macroList) + 10, macroList.left() + 400, BottomOf(macroList) + 30)});
    if (m_insert.IsCreated()) {
        const QRect insert = m_insert.geometry();
        texts.push_back({Text(Tc::macro_loop), Edges(insert.left(), insert.top() - 20, insert.left() + 200, insert.top())});
    }
    const auto beside = [&](const CPngBtn &button, Tc text) {
        if (!button.IsCreated())
            return;
        const QRect box = button.geometry();
        texts.push_back({Text(text), Edges(RightOf(box) + 8, box.top(), RightOf(box) + 180, BottomOf(box))});
    };
    beside(m_autoDelay, Tc::macro_auto);
    beside(m_radioB, Tc::macro_loop2);
    beside(m_radioA, Tc::macro_loop1);
    if (m_loopEdit && !m_loopEdit->isHidden()) {
        const QRect edit = m_loopEdit->geometry();
        texts.push_back({QString::asprintf("1 ~ %d", MacroMaxLoopCount),
                         Edges(RightOf(edit) + 10, edit.top() + 5, RightOf(edit) + 90, edit.top() + 25)});
    }
    return texts;
}

void CMacroDlg::Render(QPainter &painter) const
{
    painter.drawImage(QRect(QPoint(0, 0), size()), m_background);
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    for (const PaintedText &text : PaintedTexts())
        DrawWrappedText(painter, text.rect, text.text, WrapPlacement::Top);
}

void CMacroDlg::paintEvent(QPaintEvent *)
{
    const QImage frame = OffscreenFrame(size(), Qt::white, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CMacroDlg::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void RunMacroEditor(QWidget *owner, const std::function<bool(uint32_t macroId)> &inUse)
{
    CMacroDlg dialog(owner);
    dialog.SetInUseCheck([&dialog, inUse](uint32_t macroId) {
        if (!inUse || !inUse(macroId))
            return true;
        ShowMessage(&dialog, Text(Tc::macro_msg18));
        return false;
    });
    dialog.Run();
}
