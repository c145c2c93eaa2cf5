#pragma once
// CGestDlg: the gesture page of the main window. Seven picture buttons, one per gesture slot, and
// a display button that shows the function of the selected slot and opens the menu of functions
// a gesture can carry. A choice is written at once into that slot of the current profile (the
// slot keeps its matrix position); nothing is applied to the keyboard here.
//
// How the main window hosts it (only with the Gest option):
//   auto *page = new CGestDlg(this, MainImage(), CGestDlg::PageRect(width()));
//   page->SetKeyPicker(picker);   // the key function picker, for macro gestures
//   page->hide();                 // the gesture-page button shows it
//   SetGesturePanel(page);        // RefreshViews() then calls Refresh()
#include "config/KeyInfo.h"
#include "controls/CPngBtn.h"
#include "ui/keys/CKeyFunPickDlg.h"
#include "ui/main/CVarkelDlg.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>

class CGestDlg : public QWidget, public MainPanel {
    Q_OBJECT
public:
    static constexpr int SlotCount = GestureCount;
    // The key index the picker is called with for a gesture: a gesture slot is no key of the
    // layout, so the picker opens in its macro-only mode (no restore of a key default). The
    // record handed in is all zero.
    static constexpr int MacroOnlyKeyIndex = PickerMacroOnlyIndex;
    // Where the menu opens above instead of below the display button.
    static constexpr int MenuUpwardHeight = 340;

    // The page's rectangle in the main window of the given width: from 10 pixels right of the
    // lighting panel and the top of the keyboard picture to 10 pixels inside the right edge and
    // 10 pixels above the OK button (options rcKB and ptApplyBtn).
    static QRect PageRect(int mainWidth);
    // The slot cells (slot 1..7) and the display cell, in page pixels.
    static QRect SlotCell(int slot);
    static QRect DisplayCell();
    // Top-left corner of the function menu for a display button at buttonOnScreen: below the
    // button, or MenuUpwardHeight pixels above its top when the menu would pass the bottom of
    // the usable screen area.
    static QPoint MenuPosition(const QRect &buttonOnScreen, const QRect &availableArea);
    // Decodes the page's pictures into the skin cache, where building the page finds them: the
    // main window has it done on another thread while it lays out what its first paint shows.
    static void DecodePictures();

    // The page at pageRect of the main window; its background is that part of mainImage.
    // Slot images come from skins/Gest/gest<i>_{nr,ov,dn}.png; a slot whose images are missing
    // has no button. No slot is selected at first.
    CGestDlg(QWidget *parent, const QImage &mainImage, const QRect &pageRect);
    ~CGestDlg() override;

    // The key function picker, asked with MacroOnlyKeyIndex when the user chooses "macro".
    void SetKeyPicker(CVarkelDlg::KeyPicker picker) { m_picker = std::move(picker); }

    // MainPanel.
    QWidget *widget() override { return this; }
    // With a profile, the display shows the selected slot's label (or nothing without a slot).
    void Refresh(ProfileRecord *current) override;
    // Nothing to store: a choice is written into the profile when it is made.
    void WriteBack(ProfileRecord &) override {}
    // Nothing to do: the page has no per-key settings.
    void KeyClicked(int) override {}

    // The selected slot 1..7, or 0 when none is.
    int SelectedSlot() const { return m_selected; }
    CPngBtn &SlotButton(int slot) { return m_slots[size_t(slot - 1)]; }
    CPngBtn &DisplayButton() { return m_display; }
    // Paints the whole page at (0,0) into any painter.
    void Render(QPainter &painter) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void createButtons();
    void showSlotTips(const ProfileRecord &profile);
    void slotPressed(int slot);
    void displayPressed();
    void menuChosen(uint32_t funid);
    bool askCombination(uint32_t &combination);
    bool askMacro(KeyInfo &picked);

    QImage m_background;
    QFont m_font;
    std::array<CPngBtn, SlotCount> m_slots;
    CPngBtn m_display;
    int m_selected = 0;
    CVarkelDlg::KeyPicker m_picker;
};
