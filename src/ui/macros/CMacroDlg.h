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
#include "macro/MacroUndoHistory.h"
#include "ui/macros/MacroEditorMenus.h"
#include "ui/macros/MacroEditorPrompts.h"
#include "ui/macros/MacroEventEditor.h"
#include "ui/macros/MacroLoopOptions.h"
#include "ui/macros/MacroRecordingBridge.h"
#include "ui/macros/MacroSizeMeter.h"
#include "ui/macros/MacroSkippedNote.h"
#include "ui/macros/MacroTestPlayer.h"
#include "ui/macros/MacroTreeFilter.h"
#include "ui/macros/MacroTreeMirror.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <vector>

class CMacroDlg : public QDialog, public MacroEditorMenus {
    Q_OBJECT
public:
    static constexpr int ResultCancel = 2;
    static constexpr int MacroTreeId = 261;
    static constexpr int EventListId = 262;
    static constexpr int LoopEditId = 263;

    explicit CMacroDlg(QWidget *parent = nullptr);
    ~CMacroDlg() override;

    // Set before the dialog opens. allowed answers whether a macro may be deleted and shows its
    // own message when not; without one every delete is allowed.
    void SetInUseCheck(std::function<bool(uint32_t macroId)> allowed) { m_deleteAllowed = std::move(allowed); }
    void SetPrompts(MacroEditorPrompts prompts);
    void SetTickSource(TickSource ticks) { m_recorder.SetTickSource(std::move(ticks)); }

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

    bool IsRecording() const { return m_recorder.IsRecording(); }
    // The record of the selected macro, or none.
    StMacro *CurrentMacro();
    const MacroTree &Tree() const { return m_tree; }
    const MacroEventList &Events() const { return m_events; }
    // The item of the tree control that mirrors a model item, and back.
    QTreeWidgetItem *WidgetOf(MacroItemId id) const { return m_mirror.WidgetOf(id); }
    MacroItemId ItemOf(const QTreeWidgetItem *item) const { return m_mirror.ItemOf(item); }
    // The loop option shown: 0 repeat count (A), 2 toggle (B), 1 the third mode, -1 none.
    int LoopChoice() const { return m_loop.Choice(); }

    CPngBtn &RecordButton() { return m_record; }
    CPngBtn &AutoDelayBox() { return m_autoDelay; }
    CPngBtn &RadioA() { return m_radioA; }
    CPngBtn &RadioB() { return m_radioB; }
    CPngBtn &InsertButton() { return m_insert; }
    CPngBtn &NewMacroButton() { return m_newMacro; }
    CPngBtn &CloseButton() { return m_close; }
    CTreeCtrlEx &MacroTreeCtrl() { return m_macroTree; }
    CTreeCtrlEx &EventListCtrl() { return m_eventList; }
    MacroSizeMeter &SizeMeter() { return m_meter; }
    MacroTestPlayer &TestPlayer() { return m_player; }
    MacroSkippedNote &SkippedNote() { return m_skippedNote; }
    MacroTreeFilter &Filter() { return m_filter; }
    QLineEdit *LoopEdit() const { return m_loop.Edit(); }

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
    void createLists();
    bool refusedWhileRecording(const CPngBtn *button);

    // The library and its mirror.
    void loadTree();
    void mirrorTree()
    {
        m_mirror.Mirror();
        m_filter.Apply();
    }
    void onListItemClick(uintptr_t control, QTreeWidgetItem *item);
    void openSelected();
    void moveSelection(CTreeCtrlEx &list, bool down);

    // The open macro.
    void showMacro(const StMacro &macro, bool withEvents);
    void saveCurrent(uint32_t bits);
    void clearEvents()
    {
        m_player.Stop();
        m_eventEditor.Clear();
    }
    void closeMacro();

    // Recording.
    void startRecording();
    void stopRecording();
    bool idleKeyEvent(QKeyEvent *event);

    // Menus and their commands.
    void contextMenu(uintptr_t control, QTreeWidgetItem *item);
    void menuCommand(uint32_t id, uint32_t flags);
    void libraryCommand(uint32_t id);
    void pasteCutItem();
    // Undoes (or redoes) the open macro's last change, shown and saved.
    void undoChange(bool redo);
    uint32_t undoMenuItems();
    uint32_t shortcutCommand(const QKeyEvent &event) const;
    void deleteKey(uintptr_t control);

    MacroTree m_tree;
    MacroEventList m_events;
    MacroEditorPrompts m_prompts;
    std::optional<MacroLibrary> m_library;
    std::function<bool(uint32_t)> m_deleteAllowed;
    MacroItemId m_cutItem = NoItem;  // taken by Cut, moved by the next Paste

    const int m_macroDir;
    const int m_mouseKeys;

    QImage m_background;
    QFont m_font;
    CPngBtn m_close, m_record, m_autoDelay, m_radioB, m_radioA, m_insert, m_newMacro;
    CTreeCtrlEx m_macroTree, m_eventList;
    MacroTreeMirror m_mirror{m_tree, m_macroTree};
    MacroEventEditor m_eventEditor{m_events, m_eventList, m_prompts};
    MacroSizeMeter m_meter{this};
    MacroTreeFilter m_filter{m_tree, m_mirror, m_macroTree};
    MacroUndoHistory m_history;
    MacroSkippedNote m_skippedNote{this};
    MacroTestPlayer m_player{[this](int keyEvent) { m_eventEditor.ShowPlaying(keyEvent); }};
    MacroRecordingBridge m_recorder{m_events};
    MacroLoopOptions m_loop{m_radioA, m_radioB};
};

// Runs the editor modally over owner; inUse tells whether a macro may not be deleted (the
// editor then says so with its message). Matches the main window's macro editor hook.
void RunMacroEditor(QWidget *owner, const std::function<bool(uint32_t macroId)> &inUse);
