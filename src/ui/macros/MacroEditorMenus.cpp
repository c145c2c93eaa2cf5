/*
 * Builds the editor's menu entries from a flags word, maps keyboard shortcuts to the same command
 * ids, and hands the entries to the skinned menu. Each context item's id doubles as its flag bit,
 * so a caller picks items by OR-ing ids into flags. The entries come out in table order,
 * ContextItems first and then ExtraItems. Insert entries use a different encoding: the action or
 * mouse code sits in the high 16 bits above InsertMark, so a single command id says which event to
 * insert.
 */
#include "ui/macros/MacroEditorMenus.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/MenuLibrary.h"
#include "macro/MacroEventList.h"
#include "macro/MacroLimits.h"

#include <QKeyEvent>

namespace {
constexpr int MenuItemHeight = 20;

// Pairs a command id with its text-table key; the id is also the bit that is tested against flags.
struct MenuText {
    uint32_t id;
    Tc text;
};
using Menus = MacroEditorMenus;
// Context menu items in menu order.
constexpr MenuText ContextItems[] = {
    {Menus::NewMacroId, Tc::macro_msg5},     {Menus::NewFolderId, Tc::macro_msg6},
    {Menus::ExportId, Tc::macro_msg4},       {Menus::RenameId, Tc::macro_msg20},
    {Menus::EditEventId, Tc::macro_msg7},    {Menus::DeleteId, Tc::macro_msg10},
    {Menus::DeleteEventId, Tc::macro_msg10}, {Menus::ImportId, Tc::macro_msg3},
    {Menus::ImportFolderId, Tc::macro_msg21}, {Menus::ExportFolderId, Tc::macro_msg22},
};
// Items of this program's own, after those.
constexpr struct {
    uint32_t id;
    Tx text;
} ExtraItems[] = {{Menus::DuplicateId, Tx::duplicate},
                  {Menus::CutId, Tx::cut},
                  {Menus::PasteId, Tx::paste_here},
                  {Menus::AddReleasesId, Tx::add_releases},
                  {Menus::UndoId, Tx::undo},
                  {Menus::RedoId, Tx::redo},
                  {Menus::TestPlayId, Tx::test_play},
                  {Menus::StopPlayId, Tx::stop_play}};

// The action is shifted into the upper half. For example, action 5 gives 0x50000 | InsertMark, and
// a caller can recover the action by shifting right by 16.
uint32_t InsertIdOf(uint16_t action)
{
    return uint32_t(action) << 16 | Menus::InsertMark;
}
}  // namespace

// An id in flags that is in neither table is skipped, and flags of 0 give an empty list.
std::vector<MacroEditorMenus::MenuEntry> MacroEditorMenus::ContextMenuEntries(uint32_t flags)
{
    std::vector<MenuEntry> entries;
    for (const MenuText &item : ContextItems)
        if (flags & item.id)
            entries.push_back({item.id, Text(item.text)});
    for (const auto &item : ExtraItems)
        if (flags & item.id)
            entries.push_back({item.id, Text(item.text)});
    return entries;
}

std::vector<MacroEditorMenus::MenuEntry> MacroEditorMenus::InsertMenuEntries(int mouseKeys)
{
    std::vector<MenuEntry> entries = {{InsertIdOf(InsertPress), Text(Tc::macro_msg14)},
                                      {InsertIdOf(InsertRelease), Text(Tc::macro_msg15)},
                                      {InsertIdOf(InsertDelay), Text(Tc::macro_msg16)}};
    // Bit 0 of mouseKeys stands for MouseCodeFirst, bit 1 for the next code, and so on. Only set
    // bits add an entry, and these come after the three fixed press, release and delay items.
    for (uint16_t code = MouseCodeFirst; code <= MouseCodeLast; ++code)
        if (mouseKeys & (1 << (code - MouseCodeFirst)))
            entries.push_back({InsertIdOf(code), EventKeyText(code)});
    return entries;
}

// Only key presses count, and the modifiers must match exactly, so Ctrl+Alt+Z gives 0.
// Ctrl+Shift+Z is tested first because it would otherwise fail the plain-Ctrl test. Undo and Redo
// ignore state, while Duplicate, Cut and Paste return 0 unless the state allows them.
uint32_t MacroEditorMenus::ShortcutCommand(const QKeyEvent &event, const ShortcutState &state)
{
    if (event.type() != QEvent::KeyPress)
        return 0;
    if (event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && event.key() == Qt::Key_Z)
        return RedoId;
    if (event.modifiers() != Qt::ControlModifier)
        return 0;
    switch (event.key()) {
    case Qt::Key_Z:
        return UndoId;
    case Qt::Key_Y:
        return RedoId;
    case Qt::Key_D:
        return state.macroSelected ? DuplicateId : 0;
    case Qt::Key_X:
        return state.folders && state.anySelected ? CutId : 0;
    case Qt::Key_V:
        return state.folders && state.pastePending ? PasteId : 0;
    default:
        return 0;
    }
}

// Every entry becomes a top-level item with its id as the command. flags goes unchanged to the
// skinned menu along with the option colours for normal, hovered and pressed text.
void MacroEditorMenus::ShowMenu(QObject *owner, uint32_t flags, const std::vector<MenuEntry> &entries, int width,
                                const QPoint &at)
{
    std::vector<MenuExItem> items;
    items.reserve(entries.size());
    for (const MenuEntry &entry : entries)
        items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, int(entry.id), entry.text));
    const AppOptions &options = Options();
    ShowSkinnedMenu(owner, MenuItemHeight, width, at, options.Menu_txt_clr_nr, options.Menu_txt_clr_ov,
                    options.Menu_txt_clr_dn, int(flags), items);
}
