#pragma once
// CKeyFunPickDlg: the modal dialog in which the user chooses the function of one key, on one of
// three pages: a key combination typed on the keyboard plus ticked modifiers, a macro from the
// macro folder tree, or a media function from a drop-down. It can also restore the key's factory
// function. On OK its result is a whole KeyInfo record for the caller to store.
//
// In macro-only mode (the gesture page) only the macro page is offered: the other categories,
// the restore-default and the close region are hidden and no title is drawn.
//
// In the Fn layer the dialog edits the key's Fn layer: the title names the key with Fn, the macro
// page gives way to a list of the keyboard's own functions (a line says why there are no
// macros), restore gives back the Fn-layer default, and OK changes the record's Fn layer only.
#include "config/KeyInfo.h"
#include "controls/CComboBtn.h"
#include "controls/CPngBtn.h"
#include "controls/CTreeCtrlEx.h"
#include "macro/StMacro.h"
#include "settings/PickerResult.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <array>
#include <map>
#include <optional>
#include <vector>

class CKeyFunPickDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int TreeControlId = 17;
    // The check boxes from left to right, and the modifier bit each one stands for.
    enum Box { ShiftBox, CtrlBox, AltBox, WinBox, BoxCount };
    static constexpr std::array<uint8_t, BoxCount> BoxBits{BoxShift, BoxCtrl, BoxAlt, BoxWin};

    explicit CKeyFunPickDlg(QWidget *owner = nullptr);
    ~CKeyFunPickDlg() override;

    // Set by the caller before the dialog opens.
    void SetKeyIndex(int keyIndex) { m_keyIndex = keyIndex; }
    void SetResult(const KeyInfo &record) { m_result = record; }
    void SetMacroOnly(bool on) { m_macroOnly = on; }
    void SetFnLayer(bool on) { m_fnLayer = on; }
    // The record OK stores (the caller's record until then).
    const KeyInfo &Result() const { return m_result; }

    // Loads the background, creates the controls and opens the first page; false (the dialog
    // already ended with Cancel, and logged why) when the background picture is missing.
    bool Initialise();
    // Initialise, then run modally; OK (1) or Cancel (2).
    int Run();

    // Shows the page's controls (1 combination, 2 macro, 3 media; anything else: none) and marks
    // its category button selected. The macro tree is built when it is empty.
    void SwitchPage(int page);
    // Fills the macro tree from the macro folder.
    void BuildMacroTree();
    void Ok();
    void Cancel();
    void RestoreDefault();

    int Page() const { return m_page; }
    bool MacroOnly() const { return m_macroOnly; }
    // Editing a key's Fn layer (macro-only mode has none).
    bool FnLayer() const { return m_fnLayer && !m_macroOnly; }
    const CaptureBytes &Capture() const { return m_capture; }
    uint8_t TickedBoxes() const;
    QString TitleText() const { return m_title; }

    // The controls, for the owner's tests.
    CPngBtn &CategoryButton(int page) { return m_category[size_t(page - 1)]; }
    CPngBtn &ComboDisplay() { return m_display; }
    CComboBtn &MediaDropDown() { return m_media; }
    CComboBtn &KeyboardDropDown() { return m_keyboard; }
    CPngBtn &CheckBox(Box box) { return m_boxes[size_t(box)]; }
    CPngBtn &OkButton() { return m_ok; }
    CPngBtn &CancelButton() { return m_cancel; }
    CPngBtn &CloseRegion() { return m_closeRegion; }
    CPngBtn &RestoreRegion() { return m_restoreRegion; }
    CTreeCtrlEx &MacroTree() { return m_tree; }

    // One text the window draws over its background.
    struct PaintedText {
        QString text;
        QRect rect;
        bool wrapped = false;  // word-wrapped and vertically centred; else one line
        bool operator==(const PaintedText &) const = default;
    };
    // The texts of the current state, in drawing order.
    std::vector<PaintedText> PaintedTexts() const;
    // Paints the whole window at (0,0) into any painter.
    void Render(QPainter &painter) const;

public slots:
    void reject() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createControls();
    void fillMediaList();
    void boxToggled(Box box);
    void mediaChosen();
    void keyboardChosen();
    void fillKeyboardList();
    QString fnTitle() const;
    void captureKey(const QKeyEvent &event);
    bool answerKey(const QKeyEvent &key);
    void refreshDisplay();
    std::optional<uint32_t> selectedMacroId() const;
    void listPickedMacro(uint32_t macroId);

    QImage m_background;
    int m_page = PickerChoice::NoPage;
    int m_keyIndex = -1;
    CaptureBytes m_capture;
    QString m_title;
    QFont m_font;
    KeyInfo m_result{};
    bool m_macroOnly = false;
    bool m_fnLayer = false;
    uint32_t m_mediaFunid = 0;
    uint32_t m_keyboardFunid = 0;
    // Macros of the tree that the macro list did not hold when the tree was built (files added
    // since start-up), by MacroId: one of them chosen is added to the list on OK.
    std::map<uint32_t, StMacro> m_unlisted;

    CPngBtn m_closeRegion, m_restoreRegion;
    std::array<CPngBtn, 3> m_category;
    CPngBtn m_display;
    CComboBtn m_media;
    CComboBtn m_keyboard;  // the keyboard's own functions, in the Fn layer
    CTreeCtrlEx m_tree;
    std::array<CPngBtn, BoxCount> m_boxes;
    CPngBtn m_ok, m_cancel;
};

// Macro-only mode is asked for with a key index outside the layout; the gesture page passes this.
constexpr int PickerMacroOnlyIndex = -1;

// Runs the picker modally over owner for key keyIndex with the key's record; true on OK with
// key set to the record OK stores. A key index outside the layout (PickerMacroOnlyIndex) opens
// the macro-only mode. Matches the main window's key picker hook.
bool RunKeyFunctionPicker(QWidget *owner, int keyIndex, KeyInfo &key);
// The same for the Fn layer of key keyIndex; false without asking for an index outside the layout.
bool RunFnKeyFunctionPicker(QWidget *owner, int keyIndex, KeyInfo &key);
