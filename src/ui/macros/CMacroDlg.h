#pragma once
// CMacroDlg: the modal macro editor. Left the macro library as a tree (folders and macros), in
// the middle the events of the open macro, right a column of options: record, automatic delay,
// the loop mode and count, insert and new macro. Right-clicks open skinned menus with the
// library and event commands. Every change is written to the macro's file at once.
//
// The library commands work on a MacroTree and the events on a MacroEventList; the two lists on
// screen mirror them. The current macro is the record of the macro selected in the tree; the
// event list shows it, or is empty when no macro is selected.
#include "controls/CPngBtn.h"
#include "controls/CTreeCtrlEx.h"
#include "macro/MacroEventList.h"
#include "macro/MacroLibrary.h"
#include "macro/MacroRecorder.h"
#include "macro/MacroTree.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// Everything the editor asks the user: the library's questions plus a number (a delay) and a
// key (an inserted or edited key event).
struct MacroEditorPrompts {
    MacroLibraryPrompts library;
    std::function<std::optional<int>(const QString &prompt)> askNumber;
    std::function<std::optional<CapturedKey>(const QString &prompt)> captureKey;
};
// The editor's own boxes over owner: the skinned message dialog, and the system file dialogs
// for macro files ("mck (*.mck)") and folders.
MacroEditorPrompts SkinnedMacroPrompts(QWidget *owner);

class CMacroDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultCancel = 2;
    static constexpr int MacroTreeId = 261;
    static constexpr int EventListId = 262;
    static constexpr int LoopEditId = 263;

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
    };
    static constexpr uint32_t TopMenuWithFolders = 787;
    static constexpr uint32_t TopMenu = 17;
    static constexpr uint32_t MacroMenu = 44;
    static constexpr uint32_t FolderMenu = 823;
    static constexpr uint32_t EventMenu = 1088;
    static constexpr uint32_t InsertMenu = 0x8000;
    // Insert ids carry 0x80 in the low 16 bits and the action code in bits 16..23.
    static constexpr uint32_t InsertMark = 0x80;
    static constexpr uint16_t InsertPress = 0xF7, InsertRelease = 0xF8, InsertDelay = 0xF9;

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

    explicit CMacroDlg(QWidget *parent = nullptr);
    ~CMacroDlg() override;

    // Set before the dialog opens. allowed answers whether a macro may be deleted and shows its
    // own message when not; without one every delete is allowed.
    void SetInUseCheck(std::function<bool(uint32_t macroId)> allowed) { m_deleteAllowed = std::move(allowed); }
    void SetPrompts(MacroEditorPrompts prompts);
    void SetTickSource(TickSource ticks) { m_ticks = std::move(ticks); }

    // Loads the skin, creates the controls and reads the macro folder into the tree; false
    // (the dialog already ended) when the background picture is missing.
    bool Initialise();
    int Run();

    // What the controls do, callable from tests as from the controls.
    void RecordClicked();
    void AutoDelayClicked();
    void RadioAClicked();
    void RadioBClicked();
    void InsertClicked();
    void NewMacroClicked();
    void CloseClicked();
    // The recorder's key message: code and up flag (0x80 for a release). Ignored while idle.
    bool RecordKey(int code, int upFlag);

    bool IsRecording() const { return m_recording; }
    // The record of the selected macro, or none.
    StMacro *CurrentMacro();
    const MacroTree &Tree() const { return m_tree; }
    const MacroEventList &Events() const { return m_events; }
    // The item of the tree control that mirrors a model item, and back.
    QTreeWidgetItem *WidgetOf(MacroItemId id) const;
    MacroItemId ItemOf(const QTreeWidgetItem *item) const;
    // The loop option shown: 0 repeat count (A), 2 toggle (B), 1 the third mode, -1 none.
    int LoopChoice() const { return m_loopChoice; }

    CPngBtn &RecordButton() { return m_record; }
    CPngBtn &AutoDelayBox() { return m_autoDelay; }
    CPngBtn &RadioA() { return m_radioA; }
    CPngBtn &RadioB() { return m_radioB; }
    CPngBtn &InsertButton() { return m_insert; }
    CPngBtn &NewMacroButton() { return m_newMacro; }
    CPngBtn &CloseButton() { return m_close; }
    CTreeCtrlEx &MacroTreeCtrl() { return m_macroTree; }
    CTreeCtrlEx &EventListCtrl() { return m_eventList; }
    QLineEdit *LoopEdit() const { return m_loopEdit; }

    struct PaintedText {
        QString text;
        QRect rect;
        bool operator==(const PaintedText &) const = default;
    };
    std::vector<PaintedText> PaintedTexts() const;
    void Render(QPainter &painter) const;

public slots:
    void reject() override;
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createButtons();
    void createLoopEdit();
    void createLists();
    bool refusedWhileRecording(const CPngBtn *button);

    // The library and its mirror.
    void loadTree();
    void mirrorTree();
    void takeSelectionFromWidget();
    void onListItemClick(uintptr_t control, QTreeWidgetItem *item);
    void openSelected();
    void moveSelection(CTreeCtrlEx &list, bool down);

    // The open macro.
    void showMacro(const StMacro &macro, bool withEvents);
    void saveCurrent(uint32_t bits);
    void clearEvents();
    void mirrorEvents(int select);
    int selectedEvent() const;
    void setLoopChoice(int choice);
    void setLoopEditShown(bool shown);
    void onLoopTextChanged(const QString &text);

    // Recording.
    void startRecording();
    void stopRecording();
    bool recordKeyEvent(QKeyEvent *event);
    bool idleKeyEvent(QKeyEvent *event);

    // Menus and their commands.
    void contextMenu(uintptr_t control, QTreeWidgetItem *item);
    void showMenu(uint32_t flags, const std::vector<MenuEntry> &entries, int width, const QPoint &at);
    void menuCommand(uint32_t id, uint32_t flags);
    void libraryCommand(uint32_t id);
    void insertEvent(uint16_t action);
    void editEvent();
    void deleteEvent();
    void deleteKey(uintptr_t control);
    void afterEventChange(ListChange change, int select);

    MacroTree m_tree;
    MacroEventList m_events;
    MacroEditorPrompts m_prompts;
    std::optional<MacroLibrary> m_library;
    std::function<bool(uint32_t)> m_deleteAllowed;
    TickSource m_ticks = SteadyTicks;
    std::unordered_map<MacroItemId, QTreeWidgetItem *> m_widgets;
    std::unordered_map<const QTreeWidgetItem *, MacroItemId> m_items;

    bool m_recording = false;
    bool m_promptsSet = false;
    int m_loopChoice = -1;
    const int m_macroDir;
    const int m_mouseKeys;

    QImage m_background;
    QImage m_upImage, m_downImage, m_delayImage;
    QFont m_font;
    CPngBtn m_close, m_record, m_autoDelay, m_radioB, m_radioA, m_insert, m_newMacro;
    CTreeCtrlEx m_macroTree, m_eventList;
    QLineEdit *m_loopEdit = nullptr;
};

// Runs the editor modally over owner; inUse tells whether a macro may not be deleted (the
// editor then says so with its message). Matches the main window's macro editor hook.
void RunMacroEditor(QWidget *owner, const std::function<bool(uint32_t macroId)> &inUse);
