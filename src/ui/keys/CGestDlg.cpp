/*
 * The gesture page of the main window: gesture slot buttons in two rows, a combo-style display of
 * the selected slot's function, and a hint line. Pressing a slot latches it and makes it the
 * selection. Pressing the display opens a skinned menu of gesture functions; the choice comes back
 * as a WinMessage event. It may then ask for a key combination or a macro and is written into the
 * current profile's gesture record through AssignGesture. The page fetches the current profile
 * from the store each time it needs it.
 */
#include "ui/keys/CGestDlg.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyNames.h"
#include "controls/CComboBtn.h"
#include "controls/CMsgDlg.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SwallowedKeys.h"
#include "macro/MacroList.h"
#include "settings/CombinationRule.h"
#include "settings/GestureAssignment.h"
#include "settings/SettingsStore.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {
constexpr int LightingPanelRight = 261;  // the lighting panel's cell is (19,284)-(261,536)
constexpr int PageMargin = 10;
constexpr int SlotSize = 100;
constexpr int SlotGapX = 40;
constexpr int SlotGapY = 30;
// Top-left corner of slot 1 in page coordinates; slots are SlotSize squares with SlotGapX and
// SlotGapY between them.
constexpr QPoint FirstSlotAt(80, 20);
constexpr int SlotsInFirstRow = 4;
constexpr QSize DisplaySize(193, 27);
// Spans 300 by 35 pixels.
const QRect HintRect(QPoint(100, 280), QPoint(399, 314));

SettingsStore &store()
{
    return SettingsStore::instance();
}

QString slotImage(int slot, const char *state)
{
    return QStringLiteral("Gest/gest%1_%2.png").arg(slot).arg(QLatin1String(state));
}
}  // namespace

// The page lies right of the lighting panel and above the Apply button, PageMargin clear of each:
// a 900-pixel-wide main window gives x from 271 to 889.
QRect CGestDlg::PageRect(int mainWidth)
{
    const AppOptions &options = Options();
    return QRect(QPoint(LightingPanelRight + PageMargin, options.rcKB.top),
                 QPoint(mainWidth - PageMargin - 1, options.ptApplyBtn.y - PageMargin - 1));
}

// Slots count from 1; the first four fill row 0 and the rest row 1. Slot 6: row 1, column 1, so
// its cell starts at (220,150).
QRect CGestDlg::SlotCell(int slot)
{
    const int row = slot > SlotsInFirstRow ? 1 : 0;
    const int column = row == 0 ? slot - 1 : slot - 1 - SlotsInFirstRow;
    return QRect(FirstSlotAt + QPoint(column * (SlotSize + SlotGapX), row * (SlotSize + SlotGapY)),
                 QSize(SlotSize, SlotSize));
}

// The display sits under slot 5, whose cell spans (80,150)-(179,249), so the display starts at
// (100,310).
QRect CGestDlg::DisplayCell()
{
    const QRect fifth = SlotCell(SlotsInFirstRow + 1);
    return QRect(QPoint(fifth.left() + 20, fifth.bottom() + 1 + 60), DisplaySize);
}

QPoint CGestDlg::MenuPosition(const QRect &buttonOnScreen, const QRect &availableArea)
{
    const int below = buttonOnScreen.bottom() + 1;
    const int areaEnd = availableArea.top() + availableArea.height();
    // The menu opens below the button unless MenuUpwardHeight pixels would pass the bottom of the
    // available area; then its top is placed that far above the button's top.
    return {buttonOnScreen.left(), below + MenuUpwardHeight > areaEnd ? buttonOnScreen.top() - MenuUpwardHeight : below};
}

CGestDlg::CGestDlg(QWidget *parent, const QImage &mainImage, const QRect &pageRect)
    : QWidget(parent), m_background(CropImage(mainImage, pageRect)), m_font(SkinFont(14, 400))
{
    // The background is the part of the main skin image under this page, and buttons take their
    // backdrop from it at their own points.
    setGeometry(pageRect);
    createButtons();
}

CGestDlg::~CGestDlg() = default;

void CGestDlg::DecodePictures()
{
    // Loads the three state pictures of each slot and the display's hover picture.
    for (int slot = 1; slot <= SlotCount; ++slot)
        for (const char *state : {"nr", "ov", "dn"})
            LoadSkinImage(slotImage(slot, state));
    LoadSkinImage(QStringLiteral("combo_ov.png"));
}

void CGestDlg::createButtons()
{
    PngButtonSetup setup;
    setup.parentBackground = &m_background;
    setup.tooltip = Options().BtnTips != 0;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        CPngBtn &button = SlotButton(slot);
        const QPoint at = SlotCell(slot).topLeft();
        setup.backgroundPoint = at;
        if (!CreatePngButton(button, this, slotImage(slot, "nr"), slotImage(slot, "ov"), slotImage(slot, "dn"),
                             setup, at.x(), at.y()))
            button.hide();
        connect(&button, &QAbstractButton::clicked, this, [this, slot] { slotPressed(slot); });
    }
    const QPoint at = DisplayCell().topLeft();
    setup.backgroundPoint = at;
    const QString comboNr = QStringLiteral("combo_nr.png");
    // The display uses the same picture for its normal and pressed states.
    if (!CreatePngButton(m_display, this, comboNr, QStringLiteral("combo_ov.png"), comboNr, setup, at.x(), at.y()))
        m_display.hide();
    // The label keeps clear of the picture's drop-down arrow, as in the lists.
    m_display.SetTextRect(QRect(CComboBtn::TextPadding, 0,
                                m_display.width() - CComboBtn::ArrowWidth - 2 * CComboBtn::TextPadding - 1,
                                m_display.height()));
    connect(&m_display, &QAbstractButton::clicked, this, &CGestDlg::displayPressed);
}

void CGestDlg::Refresh(ProfileRecord *current)
{
    // Without a current profile the page keeps what it shows.
    if (!current)
        return;
    // Slot numbers count from 1 and gesture records from 0; with no slot selected the display is
    // blank.
    m_display.SetText(m_selected ? GestureDisplayLabel(current->gestures[m_selected - 1].normal, MacroNameOf)
                                 : QString());
    showSlotTips(*current);
}

// Each slot's tooltip says its function, so that the page shows all seven without a click.
void CGestDlg::showSlotTips(const ProfileRecord &profile)
{
    for (int slot = 1; slot <= SlotCount; ++slot)
        SlotButton(slot).SetTooltip(GestureDisplayLabel(profile.gestures[slot - 1].normal, MacroNameOf));
}

void CGestDlg::slotPressed(int slot)
{
    // Closes any menu opened for the previous selection before the selection changes.
    CloseSkinnedMenu();
    for (int n = 1; n <= SlotCount; ++n)
        SlotButton(n).SetLatched(n == slot);
    m_selected = slot;
    // Without a current profile the latch and selection still change, but the display keeps its
    // text.
    if (const ProfileRecord *profile = store().currentProfile())
        m_display.SetText(GestureDisplayLabel(profile->gestures[slot - 1].normal, MacroNameOf));
}

void CGestDlg::displayPressed()
{
    CloseSkinnedMenu();
    // Without a selected slot a message is shown instead of the menu.
    if (!m_selected) {
        ShowMessage(this, Text(Tc::msg10));
        return;
    }
    std::array<MenuExItem, GestureMenuSize> items;
    for (size_t n = 0; n < items.size(); ++n) {
        const GestureMenuEntry &entry = GestureMenu[n];
        // Entries whose parent is GestureMenuTop become top-level items; each item's id is the
        // entry's funid.
        items[n] = MakeMenuItem(entry.parent == GestureMenuTop ? MENUEX_TOP_LEVEL : entry.parent, int(entry.funid),
                                Text(entry.text));
    }
    const QRect onScreen(m_display.mapToGlobal(QPoint(0, 0)), m_display.size());
    // Falls back to the primary screen; with no screen at all the available area is an empty
    // rectangle.
    const QScreen *screen = m_display.screen() ? m_display.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const AppOptions &options = Options();
    // The menu ticks the slot's present function, read from this page.
    const ProfileRecord *profile = store().currentProfile();
    setProperty(MENUEX_CURRENT_ID_PROPERTY,
                profile ? QVariant(int(profile->gestures[m_selected - 1].normal.funid)) : QVariant());
    ShowSkinnedMenu(this, 0, m_display.width() - 1, MenuPosition(onScreen, available), options.Menu_txt_clr_nr,
                    options.Menu_txt_clr_ov, options.Menu_txt_clr_dn, 0, items);
}

void CGestDlg::menuChosen(uint32_t funid)
{
    CloseSkinnedMenu();
    const GestureInput input = GestureInputFor(funid);
    // Funids outside the gesture menu, a missing selection or a missing profile end here without a
    // change.
    if (!store().currentProfile() || !m_selected || input == GestureInput::NotInMenu)
        return;
    uint32_t combination = 0;
    KeyInfo picked{};
    // Cancelling either dialog leaves the profile untouched.
    if (input == GestureInput::Combination && !askCombination(combination))
        return;
    if (input == GestureInput::Macro && !askMacro(picked))
        return;
    const std::optional<KeyInfo> record = BuildGestureRecord(funid, combination, &picked);
    // The profiles may have been reloaded while a dialog was open: take the current one now.
    ProfileRecord *profile = store().currentProfile();
    if (!record || !profile)
        return;
    // The slot index is 0-based here. A macro limit is reported to the user, and any result but
    // Assigned leaves the display as it was.
    const GestureAssignment assigned = AssignGesture(*profile, m_selected - 1, *record, MacroList::instance());
    if (assigned == GestureAssignment::MacroLimit)
        ShowMessage(this, Text(Tc::page5));
    if (assigned != GestureAssignment::Assigned)
        return;
    m_display.SetText(FunctionLabel(record->normal, MacroNameOf));
    showSlotTips(*profile);
}

// Asks until the user types a combination the keyboard can play, types nothing or cancels.
bool CGestDlg::askCombination(uint32_t &combination)
{
    // The loop repeats only for modifiers typed without a key; any other combination is packed and
    // accepted, and a packed value of 0 counts as nothing typed.
    for (;;) {
        CMsgDlg dialog(this);
        dialog.SetMode(4);
        dialog.SetMessageText(Text(Tc::combo_tips));
        if (dialog.Run() != CMsgDlg::ResultOk)
            return false;
        const KeyCombo combo = dialog.ComboResult();
        if (CheckNewCombination(combo.modifiers, combo.key, combo.key2) != CombinationFault::ModifiersWithoutKey) {
            combination = PackCombination(combo.modifiers, combo.key, combo.key2);
            return combination != 0;
        }
        ShowMessage(this, Text(Tx::combo_needs_key));
    }
}

bool CGestDlg::askMacro(KeyInfo &picked)
{
    // Without a picker callback no macro can be chosen, so the menu choice is dropped.
    return m_picker && m_picker(this, MacroOnlyKeyIndex, picked);
}

bool CGestDlg::event(QEvent *event)
{
    // Every WinMessage is consumed here; only a MenuChoice acts, and its wParam carries the chosen
    // funid.
    if (event->type() == WinMessage::eventType()) {
        const auto *message = static_cast<WinMessage *>(event);
        if (message->msg == Msg::MenuChoice)
            menuChosen(uint32_t(message->wParam));
        return true;
    }
    return QWidget::event(event);
}

void CGestDlg::Render(QPainter &painter) const
{
    if (!m_background.isNull())
        painter.drawImage(rect(), m_background);
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    // The hint is cut with an ellipsis to the width of HintRect so that it stays on one line.
    const QString hint = painter.fontMetrics().elidedText(Text(Tc::msg24), Qt::ElideRight, HintRect.width());
    painter.drawText(HintRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hint);
}

void CGestDlg::paintEvent(QPaintEvent *)
{
    // Renders into an offscreen image at the widget's device pixel ratio, then draws it in a
    // single call.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::transparent, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CGestDlg::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    // A left press on the page's empty area drags the whole window through a system move.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void CGestDlg::keyPressEvent(QKeyEvent *event)
{
    // Swallowed keys never reach the default QWidget handling.
    if (!IsSwallowedKey(event))
        QWidget::keyPressEvent(event);
}

void CGestDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsSwallowedKey(event))
        QWidget::keyReleaseEvent(event);
}
