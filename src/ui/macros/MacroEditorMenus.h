#pragma once
// MacroEditorMenus: the macro editor's context and insert menus — their item ids, the flag words
// that say which items a menu offers, the items in menu order, and showing one through the
// skinned menu library. A choice comes back to the owner as a MenuChoice message.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

class QKeyEvent;
class QObject;

struct MacroEditorMenus {
    // Menu item ids; a context menu's flag word is the sum of the ids it offers.
    enum MenuId : uint32_t {
        NewMacroId = 1,
        NewFolderId = 2,
        DeleteId = 4,
        ExportId = 8,
        ImportId = 16,
        RenameId = 32,
        EditEventId = 64,
        ImportFolderId = 256,
        ExportFolderId = 512,
        DeleteEventId = 1024,
        DuplicateId = 2048,
        CutId = 4096,   // takes the item, to be moved by a paste
        PasteId = 8192, // offered while an item is taken: moves it into the folder clicked
        AddReleasesId = 16384, // offered while keys are left down at the end of the events
        UndoId = 32768,        // offered while the open macro has a change to undo
        RedoId = 65536,        // offered while it has one to redo
        TestPlayId = 131072,   // shows what the keyboard would play, in time, on the list
        StopPlayId = 262144,
    };
    static constexpr uint32_t TopMenuWithFolders = 787;
    static constexpr uint32_t TopMenu = 17;
    static constexpr uint32_t MacroMenu = 44 | DuplicateId;
    static constexpr uint32_t FolderMenu = 823;
    static constexpr uint32_t EventMenu = 1088;
    static constexpr uint32_t InsertMenu = 0x8000;
    // Insert ids carry 0x80 in the low 16 bits and the action code in bits 16..23.
    static constexpr uint32_t InsertMark = 0x80;
    static constexpr uint16_t InsertPress = 0xF7, InsertRelease = 0xF8, InsertDelay = 0xF9;
    static constexpr int ContextMenuWidth = 150;
    static constexpr int InsertMenuWidth = 124;

    struct MenuEntry {
        uint32_t id;
        QString text;
        bool operator==(const MenuEntry &) const = default;
    };
    // The items of a context menu with that flag word, in menu order.
    static std::vector<MenuEntry> ContextMenuEntries(uint32_t flags);
    // The insert menu: key press, key release, delay, then the mouse actions whose bit is set
    // in mouseKeys (the MacroHasMsKey option, bit n for code 0xF0 + n).
    static std::vector<MenuEntry> InsertMenuEntries(int mouseKeys);
    // Whether a chosen id (from a menu with that flag word) is an insert command, and its action.
    static bool IsInsertChoice(uint32_t id, uint32_t flags) { return flags == InsertMenu || (id & 0xFFFF) == InsertMark; }
    static uint16_t InsertAction(uint32_t id) { return uint16_t((id >> 16) & 0xFF); }

    // What the tree's selection allows a key to do.
    struct ShortcutState {
        bool macroSelected = false;
        bool anySelected = false;
        bool folders = false;       // sub-folders are used
        bool pastePending = false;  // an item was cut
    };
    // The command of a key press: Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+D duplicate
    // (a macro), with folders Ctrl+X cut (an item) and Ctrl+V paste (after a cut); 0 for others.
    static uint32_t ShortcutCommand(const QKeyEvent &event, const ShortcutState &state);

    // Shows the entries as a skinned menu at a screen point; the choice goes to owner.
    static void ShowMenu(QObject *owner, uint32_t flags, const std::vector<MenuEntry> &entries, int width,
                         const QPoint &at);
};
