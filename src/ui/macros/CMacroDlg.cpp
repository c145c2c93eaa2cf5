/*
 * Runs the skinned macro editor. Initialise sizes the frameless dialog to its background image,
 * builds the buttons, loop options, lists and library, then loads the macro folder into the tree.
 * The selected tree item (m_tree.selected) decides what is shown: opening a macro fills the
 * options and event list, and every edit goes through saveCurrent, which records an undo step and
 * flushes the macro through the library. An application-wide event filter sends keys to the
 * recorder while recording, or to shortcuts and list navigation otherwise. List clicks, drops and
 * menu choices arrive as WinMessage events handled in event(). Every way of closing passes through
 * done, which stops a recording and flushes the library.
 */
#include "ui/macros/CMacroDlg.h"

#include "WinMessage.h"
#include "base/Folders.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CMsgDlg.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SkinToolTips.h"
#include "controls/SkinnedDialog.h"
#include "controls/SwallowedKeys.h"
#include "macro/MacroFolder.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "macro/MacroLoad.h"
#include "platform/WindowRegistry.h"
#include "settings/MacroUse.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

namespace {
const QString WindowCaption = QStringLiteral("MacroTopWindow");
const QString BackgroundFile = QStringLiteral("macro_nr.png");
// The low 24 bits of a tree item's data are the id looked up in the macro list.
constexpr uint32_t MacroIdMask = 0xFFFFFF;
constexpr int ListOpacity = 200;  // of the lists' background and selected-row colours
constexpr int MeterHeight = 14;
constexpr int MeterGap = 2;
constexpr int FilterHeight = 18;
constexpr int FilterGap = 2;

// A rectangle given by its left and top and its right and bottom edges (both exclusive).
QRect Edges(int left, int top, int right, int bottom)
{
    // For example, Edges(10, 20, 110, 40) is x 10, y 20, 100 wide and 20 high.
    return {left, top, right - left, bottom - top};
}

QRect RectOf(const OptRect &rect)
{
    return Edges(rect.left, rect.top, rect.right, rect.bottom);
}

int RightOf(const QRect &rect)
{
    // One past the last column, unlike QRect::right(), which is left + width - 1.
    return rect.left() + rect.width();
}

int BottomOf(const QRect &rect)
{
    return rect.top() + rect.height();
}
}  // namespace

// The folder and mouse-key options are read once, here; later changes to them do not reach an open
// editor.
CMacroDlg::CMacroDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_macroDir(Options().MacroDir),
      m_mouseKeys(Options().MacroHasMsKey),
      m_font(SkinFont(14, 400))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(WindowCaption);
    m_prompts = SkinnedMacroPrompts(this);
    // Any event edit saves with the events flag, and each recorded append is mirrored into the
    // event list from its first new index.
    m_eventEditor.SetChangedHandler([this] { saveCurrent(MacroFlagEventsChanged); });
    m_recorder.SetAppendedHandler([this](int from) { m_eventEditor.MirrorAppended(from); });
}

CMacroDlg::~CMacroDlg()
{
    // Undoes what Initialise set up, stops a running recording and flushes the library if one was
    // made.
    qApp->removeEventFilter(this);
    WindowRegistry::remove(this);
    if (IsRecording())
        stopRecording();
    if (m_library)
        m_library->FlushAll();
}

void CMacroDlg::SetPrompts(MacroEditorPrompts prompts)
{
    m_prompts = std::move(prompts);
    // Rebuilt only when it already exists, so it takes the new prompts; before Initialise, the
    // library is made there with m_prompts.
    if (m_library)
        m_library.emplace(m_tree, MacroList::instance(), m_prompts.library);
}

bool CMacroDlg::Initialise()
{
    m_background = LoadSkinImage(BackgroundFile);
    // Without its background image the editor has no size or skin, so it ends at once with cancel;
    // Run then returns cancel without exec.
    if (m_background.width() <= 0) {
        done(ResultCancel);
        return false;
    }
    setFixedSize(LogicalSize(m_background));
    move(CentredOver(parentWidget(), LogicalSize(m_background)));
    UseSkinToolTips(this);
    WindowRegistry::add(WindowCaption, this);
    // Installed on the whole application, so every widget's keys pass through eventFilter, which
    // keeps only those of this dialog and its children.
    qApp->installEventFilter(this);

    // Order matters: loadTree ends in closeMacro, which sets the auto-delay button and the loop
    // box, and it needs the library, so all of these come first.
    createButtons();
    m_loop.Create(this, m_font, [this] { saveCurrent(MacroFlagUnsaved); });
    createLists();
    m_eventEditor.LoadImages();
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
    // Placed from the right edge; width() is already the background's width after setFixedSize in
    // Initialise.
    create(m_close, "exit_nr.png", "exit_ov.png", "exit_ov.png", {width() - options.MinBtnWH.x - 20, 3}, {});
    const int x = options.Macro_Opt_X;
    create(m_record, "recbtn_nr.png", "recbtn_nr.png", "recbtn_dn.png", {x, 74}, Text(Tc::macro_start));
    create(m_autoDelay, "check_nr.png", "check_ov.png", "check_dn.png", {x, 129}, {});
    create(m_radioB, "radio_nr.png", "radio_ov.png", "radio_dn.png", {x, 156}, {});
    create(m_radioA, "radio_nr.png", "radio_ov.png", "radio_dn.png", {x, 184}, {});
    create(m_insert, "combo_nr.png", "combo_ov.png", "combo_nr.png", {x, 269}, {});
    create(m_newMacro, "btn_nr.png", "btn_ov.png", "btn_nr.png", {x, 294}, Text(Tc::macro_msg5));
    // Starts latched, the same state closeMacro shows.
    m_autoDelay.SetLatched(true);

    OnClickClosingMenu(m_record, this, &CMacroDlg::RecordClicked);
    OnClickClosingMenu(m_autoDelay, this, &CMacroDlg::AutoDelayClicked);
    OnClickClosingMenu(m_radioA, this, &CMacroDlg::RadioAClicked);
    OnClickClosingMenu(m_radioB, this, &CMacroDlg::RadioBClicked);
    OnClickClosingMenu(m_insert, this, &CMacroDlg::InsertClicked);
    OnClickClosingMenu(m_newMacro, this, &CMacroDlg::NewMacroClicked);
    OnClickClosingMenu(m_close, this, &CMacroDlg::CloseClicked);
}

void CMacroDlg::createLists()
{
    const AppOptions &options = Options();
    // The tree gives the top of its place to the filter field, the event list the bottom of its
    // place to the size meter.
    const QRect treeArea = RectOf(options.rcMacroList), listArea = RectOf(options.rcKeyList);
    // Example: a tree area with top 100 gives a filter over rows 100..117 and a tree starting at
    // 120.
    const QRect treeRect = treeArea.adjusted(0, FilterHeight + FilterGap, 0, 0);
    const QRect listRect = listArea.adjusted(0, 0, 0, -(MeterHeight + MeterGap));
    m_macroTree.Create(this, MacroTreeId, nullptr, SkinPath(QStringLiteral("open.png")),
                       SkinPath(QStringLiteral("close.png")), treeRect);
    // Items can be dragged between folders only when folders are in use.
    m_macroTree.SetDragMoves(m_macroDir != 0);
    m_eventList.Create(this, EventListId, nullptr, QString(), QString(), listRect);
    m_eventList.SetMultiSelect(true);
    const QColor fill = ColorFromRef(options.LstBox_bkg_clr, ListOpacity);
    for (auto [list, rect] : {std::pair{&m_macroTree, treeRect}, std::pair{&m_eventList, listRect}}) {
        const QImage under = CropImage(m_background, rect);
        // With transparency on and a crop available, the list shows the background under it;
        // otherwise that crop, tinted with the list colour, is used.
        if (options.ListTrans != 0 && !under.isNull())
            list->SetBackgroundPicture(under);
        else
            list->SetBackgroundPicture(TintedImage(under, fill));
        list->SetBackgroundColor(fill);
        list->SetTextColors(ColorFromRef(options.LstBox_txt_clr_nr), ColorFromRef(options.LstBox_txt_clr_dn));
        list->SetSelectedRowColor(ColorFromRef(options.LstBox_item_clr, ListOpacity));
    }
    m_mirror.Connect(this);
    // listArea.bottom() + 1 is the exclusive bottom, so the meter fills the last 14 rows, under
    // the 2-pixel gap left by listRect.
    m_meter.setGeometry(listArea.left(), listArea.bottom() + 1 - MeterHeight, listArea.width(), MeterHeight);
    m_filter.Create(this, QRect(treeArea.topLeft(), QSize(treeArea.width(), FilterHeight)), m_font);
    // The note of files left out stands at the foot, right of the hint under the lists.
    m_skippedNote.setFont(m_font);
    // Runs from 20 pixels right of the event list to 10 pixels short of the window's right edge.
    m_skippedNote.setGeometry(RightOf(listArea) + 20, BottomOf(listArea) + 10, width() - RightOf(listArea) - 30, 20);
    m_skippedNote.SetTeller([this](const QString &text) { m_prompts.library.message(text); });
    m_eventEditor.SetMeter(&m_meter);
}

// ---- the library and its mirror ----

void CMacroDlg::loadTree()
{
    MacroLoadContext context;
    context.tree = &m_tree;
    context.withFolders = m_macroDir != 0;
    context.addToList = true;  // a file that arrived while the program runs
    QStringList skipped;
    context.skipped = &skipped;
    // Files the loader leaves out are gathered and shown in the note.
    LoadMacroFolder(MacroFolderPath(), context);
    m_skippedNote.ShowSkipped(skipped);
    // After a load nothing is selected; the tree is mirrored to the widget and the editor is
    // emptied.
    m_tree.selected = NoItem;
    mirrorTree();
    closeMacro();
}

void CMacroDlg::onListItemClick(uintptr_t control, QTreeWidgetItem *item)
{
    // While recording, clicks are ignored, and only the macro tree opens items.
    if (IsRecording() || control != MacroTreeId)
        return;
    if (!item) {
        m_tree.selected = NoItem;
        closeMacro();
        return;
    }
    const MacroItemId id = ItemOf(item);
    // A widget item with no known id is reported and changes nothing.
    if (id == NoItem) {
        m_prompts.library.message(QStringLiteral("OnListItemClick: pItem=0"));
        return;
    }
    m_tree.selected = id;
    openSelected();
}

// No macro open: an empty event list, and the options as a newly opened editor shows them, so
// none of them reads as the setting of a macro.
void CMacroDlg::closeMacro()
{
    clearEvents();
    m_autoDelay.SetLatched(true);
    m_loop.ShowNone();
}

// Shows the selected macro with its events, or an empty event list for a folder or nothing.
void CMacroDlg::openSelected()
{
    if (const StMacro *macro = CurrentMacro()) {
        showMacro(*macro, true);
        return;
    }
    closeMacro();
}

StMacro *CMacroDlg::CurrentMacro()
{
    const MacroTreeItem *item = m_tree.item(m_tree.selected);
    // Null for NoItem or an id no longer held; a folder also gives none.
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
    // Index of the sibling above or below. At either end, child() and topLevelItem() return null
    // for the out-of-range index, so the selection stops there rather than wrapping.
    const int index = (parent ? parent->indexOfChild(current) : list.indexOfTopLevelItem(current)) + (down ? 1 : -1);
    QTreeWidgetItem *next = parent ? parent->child(index) : list.topLevelItem(index);
    if (!next)
        return;
    list.setCurrentItem(next);
    list.scrollToItem(next);
    list.viewport()->update();
    // In the event list only the selection moves.
    if (&list != &m_macroTree)
        return;
    // The macro reached is opened, so that the event list always shows the selected macro.
    m_tree.selected = ItemOf(next);
    openSelected();
}

// ---- the open macro ----

void CMacroDlg::showMacro(const StMacro &macro, bool withEvents)
{
    // The options are always shown; the events only when asked, so a caller that has already set
    // the event list keeps it.
    m_autoDelay.SetLatched(macro.AutoDelay != 0);
    m_loop.Show(macro);
    if (withEvents) {
        m_events.ShowEvents(macro);
        m_eventEditor.Mirror(-1);
    }
}

void CMacroDlg::saveCurrent(uint32_t bits)
{
    StMacro *macro = CurrentMacro();
    if (!macro)
        return;
    // A copy of the state before the change, for the undo history.
    const StMacro before = *macro;
    macro->MacroFlags |= bits;
    int cut = 0;  // joined delays cut to the longest a delay may be
    if (bits & MacroFlagUnsaved) {
        // The options flag reads the button and loop box back into the macro.
        macro->AutoDelay = m_autoDelay.IsLatched() ? 1 : 0;
        m_loop.Store(*macro);
    }
    if (bits & MacroFlagEventsChanged) {
        const std::vector<EventItem> before = m_events.Items();
        // Normalising returns the number of delays cut. If it changed the items, the list is
        // re-mirrored with the selection kept in range: selected 7 with 5 items gives 4.
        cut = m_events.NormaliseEvents();
        m_events.EncodeEvents(*macro);
        if (m_events.Items() != before)
            m_eventEditor.Mirror(std::min(m_eventEditor.Selected(), m_events.Count() - 1));
    }
    // The undo step is recorded and the macro flushed before any message about cut delays is
    // shown.
    m_history.Changed(before, *macro);
    m_library->Flush_Dirty_Macro(m_tree.selected);
    if (cut > 0)
        m_prompts.library.message(Text(Tx::delays_cut).arg(cut).arg(MacroMaxDelay));
}

// ---- buttons ----

bool CMacroDlg::refusedWhileRecording(const CPngBtn *button)
{
    // The record button stays usable while recording, so that it can stop it; every other button
    // is refused with a message.
    if (!IsRecording() || button == &m_record)
        return false;
    m_prompts.library.message(Text(Tc::macro_msg17));
    return true;
}

void CMacroDlg::RecordClicked()
{
    if (IsRecording())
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
    m_loop.ChooseRepeatCount();
    saveCurrent(MacroFlagUnsaved);
}

void CMacroDlg::RadioBClicked()
{
    if (refusedWhileRecording(&m_radioB))
        return;
    m_loop.ChooseToggle();
    saveCurrent(MacroFlagUnsaved);
}

void CMacroDlg::InsertClicked()
{
    if (refusedWhileRecording(&m_insert))
        return;
    // Inserting needs an open macro; with a folder or nothing selected, the message is shown
    // instead.
    if (!CurrentMacro()) {
        m_prompts.library.message(Text(Tc::macro_msg1));
        return;
    }
    const QRect button = m_insert.geometry();
    // The menu opens at the button's bottom-left corner, in screen coordinates.
    ShowMenu(this, InsertMenu, InsertMenuEntries(m_mouseKeys), InsertMenuWidth,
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
        closeMacro();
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
    // Escape and other rejections end through done, like every other way out.
    done(ResultCancel);
}

void CMacroDlg::done(int result)
{
    // However the editor ends, a recording in progress is kept and nothing unsaved is lost.
    if (IsRecording())
        stopRecording();
    if (m_library)
        m_library->FlushAll();
    QDialog::done(result);
}

// ---- recording ----

void CMacroDlg::startRecording()
{
    const MacroTreeItem *selected = m_tree.item(m_tree.selected);
    // Recording needs a macro selected; a folder or nothing gets the message.
    if (!selected || selected->kind != MacroItemKind::Macro) {
        m_prompts.library.message(Text(Tc::macro_msg1));
        return;
    }
    m_recorder.Start();
    m_record.SetLatched(true);
    m_record.SetText(Text(Tc::macro_stop));
    if (Options().BtnTips != 0)
        m_record.SetTooltip(Text(Tc::macro_stop));
    // The event list is emptied for the recording, and both lists stop taking the mouse until it
    // stops.
    clearEvents();
    m_macroTree.SetMouseHandling(false);
    m_eventList.SetMouseHandling(false);
    m_loop.SetRecording(true);
    setFocus(Qt::OtherFocusReason);  // keys go to the editor, not to a list or the loop box
}

void CMacroDlg::stopRecording()
{
    m_recorder.Stop();
    m_record.SetLatched(false);
    m_record.SetText(Text(Tc::macro_start));
    if (Options().BtnTips != 0)
        m_record.SetTooltip(Text(Tc::macro_start));
    m_macroTree.SetMouseHandling(true);
    m_eventList.SetMouseHandling(true);
    m_loop.SetRecording(false);
    // Stopping saves the macro with the dirty flags, so what was recorded is written.
    saveCurrent(MacroFlagsDirty);
}

bool CMacroDlg::RecordKey(int code, int upFlag)
{
    return m_recorder.RecordKey(code, upFlag, m_autoDelay.IsLatched());
}

uint32_t CMacroDlg::shortcutCommand(const QKeyEvent &event) const
{
    const MacroTreeItem *selected = m_tree.item(m_tree.selected);
    // A paste is pending while the cut item is still in the tree and is not the top level.
    const bool pastePending = m_tree.holds(m_cutItem) && m_cutItem != TopLevel;
    return ShortcutCommand(event, {selected && selected->kind == MacroItemKind::Macro, selected != nullptr,
                                   m_macroDir != 0, pastePending});
}

bool CMacroDlg::idleKeyEvent(QKeyEvent *event)
{
    // Shortcuts come first, then keys to swallow; after that only Up and Down are handled.
    if (const uint32_t command = shortcutCommand(*event)) {
        menuCommand(command, 0);
        return true;
    }
    if (IsSwallowedKey(event))
        return true;
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    // The move happens on release, in whichever of the two lists has focus.
    if (event->type() == QEvent::KeyRelease) {
        QWidget *focus = QApplication::focusWidget();
        if (focus == &m_macroTree || focus == &m_eventList)
            moveSelection(*static_cast<CTreeCtrlEx *>(focus), event->key() == Qt::Key_Down);
    }
    // Press and release are consumed so the list does not move a second time; ShortcutOverride
    // passes on unhandled.
    return event->type() != QEvent::ShortcutOverride;
}

bool CMacroDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only key events are filtered; everything else passes on.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    // Keys for widgets outside this dialog pass on.
    if (!target || (target != this && !isAncestorOf(target)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Escape in the filter field is consumed on both press and release, so the dialog never sees
    // it and never rejects; only the press clears the field.
    if (!IsRecording() && target == m_filter.Field() && key->key() == Qt::Key_Escape) {
        if (type == QEvent::KeyPress)
            m_filter.Field()->clear();  // Escape empties the filter and never closes the editor
        return true;
    }
    // While recording, the recorder decides whether the key is consumed.
    return IsRecording() ? m_recorder.KeyEvent(key, m_autoDelay.IsLatched()) : idleKeyEvent(key);
}

// ---- menus ----

void CMacroDlg::contextMenu(uintptr_t control, QTreeWidgetItem *item)
{
    if (IsRecording()) {
        m_prompts.library.message(Text(Tc::macro_msg17));
        return;
    }
    // The menu opens 2 pixels right of the cursor.
    const QPoint at = QCursor::pos() + QPoint(2, 0);
    if (control == EventListId) {
        m_eventList.setFocus(Qt::MouseFocusReason);
        const std::vector<int> unpaired = m_events.UnpairedItems();
        // The item that adds releases is offered only when some unpaired item is a key press.
        const bool keysLeftDown = std::any_of(unpaired.begin(), unpaired.end(),
                                              [this](int n) { return m_events.Items()[size_t(n)].type == PressItem; });
        const uint32_t flags = EventMenu | (keysLeftDown ? AddReleasesId : 0) | undoMenuItems()
            | (m_player.Playing() ? StopPlayId : TestPlayId);
        // The event menu opens only over an item that is one of the list's records.
        if (item && m_eventList.FindRecord(item))
            ShowMenu(this, flags, ContextMenuEntries(flags), ContextMenuWidth, at);
        return;
    }
    if (control != MacroTreeId)
        return;
    m_macroTree.setFocus(Qt::MouseFocusReason);
    // With folders an item can be cut and pasted into another folder or the top level.
    const uint32_t paste = m_macroDir != 0 && m_tree.holds(m_cutItem) && m_cutItem != TopLevel ? PasteId : 0;
    // A right-click on empty space deselects, closes the macro and shows the top-level menu.
    if (!item) {
        m_tree.selected = NoItem;
        closeMacro();
        const uint32_t flags = m_macroDir != 0 ? TopMenuWithFolders | paste : TopMenu;
        ShowMenu(this, flags, ContextMenuEntries(flags), ContextMenuWidth, at);
        return;
    }
    const MacroItemId id = ItemOf(item);
    const MacroTreeItem *clicked = m_tree.item(id);
    if (!clicked)
        return;
    m_tree.selected = id;
    openSelected();
    const uint32_t cut = m_macroDir != 0 ? CutId : 0;
    // Cut is offered only with folders; paste only on folders.
    const uint32_t flags = clicked->kind == MacroItemKind::Macro ? MacroMenu | cut : FolderMenu | cut | paste;
    ShowMenu(this, flags, ContextMenuEntries(flags), ContextMenuWidth, at);
}

void CMacroDlg::menuCommand(uint32_t id, uint32_t flags)
{
    if (IsRecording()) {
        m_prompts.library.message(Text(Tc::macro_msg17));
        return;
    }
    // Insert choices are checked before the switch, since their ids are told apart by the flags.
    if (IsInsertChoice(id, flags)) {
        m_eventEditor.Insert(InsertAction(id), CurrentMacro());
        return;
    }
    switch (id) {
    case EditEventId:
        m_eventEditor.EditSelected();
        return;
    case DeleteEventId:
        m_eventEditor.DeleteSelected();
        return;
    case AddReleasesId:
        m_eventEditor.AddMissingReleases();
        return;
    case UndoId:
    case RedoId:
        undoChange(id == RedoId);
        return;
    case TestPlayId:
        if (const StMacro *macro = CurrentMacro())
            m_player.Start(*macro);
        return;
    case StopPlayId:
        m_player.Stop();
        return;
    case NewMacroId:
    case NewFolderId:
    case DeleteId:
    case ExportId:
    case ImportId:
    case RenameId:
    case ImportFolderId:
    case ExportFolderId:
    case DuplicateId:
    case PasteId:
        libraryCommand(id);
        return;
    case CutId:
        // Cutting only remembers the item; pasteCutItem moves it.
        m_cutItem = m_tree.selected;
        return;
    default:
        return;
    }
}

void CMacroDlg::libraryCommand(uint32_t id)
{
    MacroLibrary &library = *m_library;
    // Set on every command, so the library sees the current permission.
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
        // A successful delete leaves nothing selected.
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
    case DuplicateId:
        made = library.Duplicate();
        break;
    case PasteId:
        pasteCutItem();
        break;
    default:
        // Unknown ids return before the tree is mirrored.
        return;
    }
    // Every handled command re-mirrors the tree, since any of them may change it.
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

void CMacroDlg::undoChange(bool redo)
{
    StMacro *macro = CurrentMacro();
    // Undo and Redo report false when there is nothing to apply; then nothing changes.
    if (!macro || !(redo ? m_history.Redo(*macro) : m_history.Undo(*macro)))
        return;
    showMacro(*macro, true);
    // The flags are set directly instead of through saveCurrent, so restoring a state is not
    // itself recorded as a new undo step.
    macro->MacroFlags |= MacroFlagsDirty;
    m_library->Flush_Dirty_Macro(m_tree.selected);
}

uint32_t CMacroDlg::undoMenuItems()
{
    const StMacro *macro = CurrentMacro();
    if (!macro)
        return 0;
    // Only the menu flags for steps the history holds for this macro.
    return (m_history.CanUndo(macro->MacroId) ? UndoId : 0) | (m_history.CanRedo(macro->MacroId) ? RedoId : 0);
}

// Moves the item cut into the folder selected, or the folder of the macro selected (the top
// level when none is), keeping its ids.
void CMacroDlg::pasteCutItem()
{
    const MacroTreeItem *target = m_tree.item(m_tree.selected);
    // The target folder is the selected folder itself, the parent of a selected macro, or the top
    // level with nothing selected.
    const MacroItemId folder = !target ? TopLevel : target->kind == MacroItemKind::Folder ? m_tree.selected : target->parent;
    if (!m_tree.holds(m_cutItem) || m_cutItem == TopLevel)
        return;
    // The library moves the selected item, so the cut item is selected first; the cut is forgotten
    // only when the move succeeds.
    m_tree.selected = m_cutItem;
    if (m_library->Move(folder))
        m_cutItem = NoItem;
}

void CMacroDlg::deleteKey(uintptr_t control)
{
    if (IsRecording())
        return;
    if (control == EventListId) {
        m_eventEditor.DeleteSelected();
        return;
    }
    // In the tree, Delete acts only when an item is selected.
    if (control == MacroTreeId && m_tree.item(m_tree.selected))
        libraryCommand(DeleteId);
}

// ---- messages and painting ----

bool CMacroDlg::event(QEvent *event)
{
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode)
        return true;  // no help
    if (event->type() == QEvent::WindowDeactivate)
        m_recorder.KeyboardLost();  // the releases of keys still down go to another window
    if (event->type() != WinMessage::eventType())
        return QDialog::event(event);
    auto *message = static_cast<WinMessage *>(event);
    // The item pointer is only meaningful for the tree messages that send one.
    auto *item = reinterpret_cast<QTreeWidgetItem *>(message->lParam);
    switch (message->msg) {
    case Msg::Close:
        done(ResultCancel);
        break;
    case Msg::KeyCapture:
        // The message result is 1 when the recorder took the key.
        message->result = RecordKey(int(message->wParam), int(message->lParam)) ? 1 : 0;
        break;
    case Msg::TreeDoubleClick:
        CloseSkinnedMenu();
        if (!IsRecording() && message->wParam == EventListId && item && m_eventList.FindRecord(item))
            m_eventEditor.EditSelected();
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
    case Msg::TreeDropped:
        // The item dragged goes into the folder dropped on (the top level off any item), as a
        // cut and paste would take it.
        if (!IsRecording() && message->wParam == MacroTreeId) {
            m_cutItem = m_tree.selected;
            // The drop target becomes the selection for the paste, and the cut is forgotten
            // afterwards whether or not the move succeeded.
            m_tree.selected = item ? m_mirror.ItemOf(item) : NoItem;
            libraryCommand(PasteId);
            m_cutItem = NoItem;
        }
        break;
    case Msg::MenuChoice:
        CloseSkinnedMenu();
        menuCommand(uint32_t(message->wParam), uint32_t(message->lParam));
        message->result = 1;
        break;
    default:
        break;
    }
    // Every WinMessage event counts as handled, including ones with an unknown message.
    return true;
}

std::vector<CMacroDlg::PaintedText> CMacroDlg::PaintedTexts() const
{
    const AppOptions &options = Options();
    std::vector<PaintedText> texts;
    const auto above = [](const QRect &list, const QString &text) {
        // A label 20 pixels high above the list, starting 2 pixels in and 138 pixels wide.
        return PaintedText{text, Edges(list.left() + 2, list.top() - 20, list.left() + 140, list.top())};
    };
    const QRect macroList = RectOf(options.rcMacroList);
    texts.push_back(above(macroList, Text(Tc::macro_list)));
    texts.push_back(above(RectOf(options.rcKeyList), Text(Tc::macro_key_list)));
    texts.push_back({Text(Tc::macro_msg9),
                     Edges(macroList.left(), BottomOf(macroList) + 10, macroList.left() + 400, BottomOf(macroList) + 30)});
    // Labels that depend on a button are placed only once it exists; beside skips any button not
    // yet created in the same way.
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
    if (const QRect hint = m_loop.HintRect(); !hint.isEmpty())
        texts.push_back({MacroLoopOptions::HintText(), hint});
    return texts;
}

void CMacroDlg::Render(QPainter &painter) const
{
    // The background is stretched to the dialog's size.
    painter.drawImage(QRect(QPoint(0, 0), size()), m_background);
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    for (const PaintedText &text : PaintedTexts())
        DrawWrappedText(painter, text.rect, text.text, WrapPlacement::Top);
}

void CMacroDlg::paintEvent(QPaintEvent *)
{
    // Drawn over white offscreen, then copied to the window in one step.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::white, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CMacroDlg::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    // A left press anywhere on the background moves the frameless window through the system.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void RunMacroEditor(QWidget *owner, const std::function<bool(uint32_t macroId)> &inUse)
{
    CMacroDlg dialog(owner);
    dialog.SetInUseCheck([&dialog, inUse](uint32_t macroId) {
        // With no callback, or a macro not in use, the action is allowed; otherwise a message is
        // shown and the action is refused.
        if (!inUse || !inUse(macroId))
            return true;
        // Say which macro and where it is assigned, when the profiles tell.
        const QString place = MacroUsePlace(SettingsStore::instance().profileList(), macroId);
        // When no place is found, the general message is shown instead.
        ShowMessage(&dialog, place.isEmpty() ? Text(Tc::macro_msg18)
                                             : Text(Tx::macro_in_use).arg(MacroNameOf(macroId).value_or(QString()), place));
        return false;
    });
    // Run is synchronous, so the dialog captured by reference outlives every call of the check.
    dialog.Run();
}
