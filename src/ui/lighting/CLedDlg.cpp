/*
 * Builds the lighting panel's controls over a background cut from the main window's picture and
 * loads a profile's lighting mode, sliders, game group and paint colour into them. Every user
 * change is written straight back into the settings store's current profile, after which the edit
 * handler is called with the apply flags. Input arrives as WinMessage events (menu choices, slider
 * moves, key clicks, swatch clicks) and through the picture's paint hooks, and each handler
 * fetches the current profile afresh. m_lightingView and the ShowLED option decide what is shown.
 * showMode keeps the sliders, labels, group list, swatch and the picture's key colours in step,
 * and switchView also tells the parent window and the preview animator.
 */
#include "ui/lighting/CLedDlg.h"

#include "WinMessage.h"
#include "apply/LightingApply.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/CMsgDlg.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SliderMath.h"
#include "controls/SwallowedKeys.h"
#include "settings/SettingsStore.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/lighting/CColorChooserDlg.h"
#include "ui/lighting/PaintMenu.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>

namespace {
const QPoint LightingBoxAt(5, 23);
const QPoint FunctionBoxAt(5, 3);
const QPoint ModeListAt(29, 39);
const QPoint GroupListAt(15, 87);
const QRect StepSliderRect(15, 145, 180, 18);
const QRect PercentSliderRect(15, 87, 180, 18);
const QRect StepLabelRect(205, 143, 25, 20);
const QRect PercentLabelRect(205, 85, 30, 20);
const QRect SwatchRect(15, 152, 20, 20);
const QRect FunctionTextRect(29, 1, 190, 16);
const QRect LightingTextRect(29, 21, 190, 16);
const QRect StepTitleRect(15, 121, 220, 20);
const QRect PercentTitleRect(15, 63, 220, 20);
const QRect GroupTitleRect(15, 63, 220, 20);
const QRect SwatchTitleRect(15, 128, 220, 20);
constexpr int StepCount = 4;
constexpr int PercentCount = 5;
constexpr uint32_t SwatchFrameColor = 0x969696;
constexpr uint32_t SwatchSelectedFrameColor = 0x1513BD;

// May be null; the callers here treat null as "no profile" and do nothing with it.
ProfileRecord *currentProfile()
{
    return SettingsStore::instance().currentProfile();
}

// KeyCount forced into 0..MaxKeys; every key-index check and colour helper in this file uses this
// count rather than KeyCount itself.
int layoutKeyCount()
{
    return std::clamp(KeyCount, 0, MaxKeys);
}

// The panel font, made smaller where the widest value would not fit a value label.
QFont valueFont(QFont font)
{
    // Shrinks one pixel at a time until the widest percentage text fits the 30 px label or the
    // size reaches 8. For example, if the text is 34 px wide at 14 px, it tries 13, then 12, and
    // stops at the first size that fits. A font sized in points reports a pixel size of -1 and is
    // returned unchanged.
    const QString widest = PercentValueText(PercentCount);
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(widest) > PercentLabelRect.width())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// A slider's value: its position while that lies in its range, else 0.
uint32_t sliderValue(const CPngSlider &thumb)
{
    // Out-of-range positions become 0, so state() never hands on a negative position cast to an
    // unsigned value.
    const int pos = thumb.Pos();
    return pos >= thumb.Min() && pos <= thumb.Max() ? uint32_t(pos) : 0;
}
}  // namespace

CLedDlg::CLedDlg(QWidget *mainWindow, const QImage &mainImage, CKBColorDlg *picture)
    : QWidget(mainWindow), m_picture(picture), m_background(CropImage(mainImage, PanelRect)),
      m_font(SkinFont(14, 400))
{
    // paintEvent covers the whole panel with one frame, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(PanelRect);
    createControls();
    fillLists();
    // Empty controls hide the sliders, labels, group list and swatch until a profile is loaded.
    showControls({});
    if (m_picture) {
        // The picture may outlive the panel: the hooks do nothing once it is gone.
        QPointer<CLedDlg> self(this);
        m_picture->SetPaintHooks({[self] { return self ? self->paintBrush() : std::nullopt; },
                                  [self](const std::vector<int> &, bool) {
                                      if (self)
                                          self->strokeFinished();
                                  },
                                  [self](int key, QPoint at) {
                                      if (self)
                                          self->openPaintMenu(key, at);
                                  }});
        // Created only when there is a picture; m_preview is used only behind m_picture checks
        // (showMode, switchView).
        m_preview = new PreviewAnimator(*m_picture, [self] {
            return self ? self->previewSettings() : std::nullopt;
        });
    }
    // With ShowLED 0 the boxes and mode list stay hidden for the panel's life; switchView applies
    // the same option to the mode list.
    if (Options().ShowLED == 0) {
        m_lightingBox.hide();
        m_functionBox.hide();
        m_modeList.hide();
    }
}

void CLedDlg::createControls()
{
    // The lighting box starts ticked and the function box not, matching m_lightingView's initial
    // true.
    createBox(m_lightingBox, LightingBoxAt, true);
    createBox(m_functionBox, FunctionBoxAt, false);
    createList(m_modeList, ModeListAt);
    createList(m_groupList, GroupListAt);
    const QImage thumb = LoadSkinImage(QStringLiteral("slider.png"));
    // The success flags, not visibility, tell later code whether a slider exists.
    m_hasStepSlider = createSlider(m_stepSlider, thumb, StepCount, StepSliderId, StepSliderRect);
    m_hasPercentSlider = createSlider(m_percentSlider, thumb, PercentCount, PercentSliderId, PercentSliderRect);
    createLabel(m_stepLabel, StepLabelRect);
    createLabel(m_percentLabel, PercentLabelRect);
    m_swatch.setGeometry(SwatchRect);
    m_swatch.SetFrameColor(SwatchFrameColor);
    m_swatch.SetSelectedFrameColor(SwatchSelectedFrameColor);
    m_swatch.SetIndex(SwatchIndex);

    // An open skinned menu is closed before the view changes so that it does not outlive the
    // controls it belongs to.
    connect(&m_lightingBox, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        SwitchView(true);
    });
    connect(&m_functionBox, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        SwitchView(false);
    });
    connect(&m_modeList, &QAbstractButton::clicked, this, &CLedDlg::modeChosen);
    connect(&m_groupList, &QAbstractButton::clicked, this, &CLedDlg::groupChosen);
}

// A check box: latched is ticked. Without its images the box stays hidden.
void CLedDlg::createBox(CPngBtn &box, QPoint at, bool on)
{
    PngButtonSetup setup;
    setup.parentBackground = &m_background;
    setup.backgroundPoint = at;
    setup.tooltip = Options().BtnTips != 0;
    const QString normal = QStringLiteral("check_nr.png");
    // Unticked states share check_nr.png and the ticked state uses check_dn.png. The box is
    // latched even when hidden, so the pair's state stays consistent.
    if (!CreatePngButton(box, this, normal, normal, QStringLiteral("check_dn.png"), setup, at.x(), at.y()))
        box.hide();
    box.SetLatched(on);
}

void CLedDlg::createList(CComboBtn &list, QPoint at)
{
    PngButtonSetup setup;
    setup.parentBackground = &m_background;
    setup.backgroundPoint = at;
    setup.tooltip = Options().BtnTips != 0;
    const QString image = QStringLiteral("combo_nr.png");
    if (!CreatePngButton(list, this, image, image, image, setup, at.x(), at.y()))
        list.hide();
    list.SetMenuWidth(MenuWidth);
    list.SetFont(m_font);
}

bool CLedDlg::createSlider(CPngSliderBar &slider, const QImage &thumb, int steps, int id, const QRect &rect)
{
    // On failure the slider is hidden and false returned; otherwise its thumb gets the standard
    // tick positions for steps.
    if (!CreateSliderBar(slider, this, m_background, thumb, steps, id, nullptr, rect, rect)) {
        slider.hide();
        return false;
    }
    const std::vector<int> positions = SliderMath::StandardScalePositions(steps);
    slider.Thumb().SetScalePos(positions);
    return true;
}

// A value label: the background under it in every state, the text in Btn_txt_clr_nr.
void CLedDlg::createLabel(CPngBtn &label, const QRect &rect)
{
    PngButtonSetup setup;
    setup.tooltip = Options().BtnTips != 0;
    // All three states draw the panel background at rect, so the label blends in whatever its
    // state.
    if (!CreatePngButtonFromImages(label, this, m_background, m_background, m_background, &rect, setup)) {
        label.hide();
        return;
    }
    const QColor text = ColorFromRef(Options().Btn_txt_clr_nr);
    label.SetTextColors(text, text, text);
    label.SetFont(valueFont(m_font));
}

void CLedDlg::fillLists()
{
    // Only modes LedMask allows are listed; each item id is the mode number, so SelectId and
    // SelectedId speak in mode numbers.
    for (const LedModeEntry &entry : LedModeEntries(Options().LedMask))
        m_modeList.AddItem(0, uint32_t(entry.mode), entry.text);
    const QStringList groups = GameGroupEntries();
    // A group's item id is its index in GameGroupEntries.
    for (int group = 0; group < groups.size(); ++group)
        m_groupList.AddItem(0, uint32_t(group), groups[group]);
}

void CLedDlg::Refresh(ProfileRecord *current)
{
    // A null profile leaves the panel as it was.
    if (current)
        load(*current);
}

void CLedDlg::load(const ProfileRecord &profile)
{
    // A mode the list does not offer (masked by LedMask, or outside 0..17) leaves the list
    // showing none, so that write back keeps the stored mode rather than a stale choice. The
    // group list always shows the profile's group for the same reason.
    if (!m_modeList.SelectId(profile.lightingMode))
        m_modeList.SelectIndex(-1);
    m_groupList.SelectId(GameGroupOf(profile));
    // Sliders move only when the profile has a record for its mode; the labels follow through
    // switchView's showMode.
    if (const ModeRecord *record = ModeOf(profile, profile.lightingMode))
        moveSliders(*record);
    // The view the user chose stays only while ShowLED allows it. For example, a user in the
    // function view stays there after Refresh, and with ShowLED 0 the panel always falls back to
    // the function view.
    switchView(&profile, m_lightingView && Options().ShowLED != 0);  // the view the user chose stays
}

void CLedDlg::showMode(const ProfileRecord &profile, int mode)
{
    const ModeRecord *record = ModeOf(profile, mode);
    // Without a record for mode, the labels and sliders keep their previous values.
    if (record) {
        m_stepLabel.SetText(StepValueText(int(record->step)));
        m_percentLabel.SetText(PercentValueText(int(record->percent)));
    }
    showControls(ControlsOfMode(mode, Options()));
    if (record)
        moveSliders(*record);
    KeyColors colors{};
    // Only the custom mode gives the picture the group's key colours; every other mode hands it an
    // all-zero colour set, and the preview is then resynced.
    if (mode == CustomLightingMode) {
        const int group = GameGroupOf(profile);
        m_groupList.SelectId(group);
        // The swatch shows this group's paint colour, not one left from another profile.
        m_swatch.SetColor(profile.groupPaintColours[group]);
        colors = GroupKeyColors(profile, group, layoutKeyCount());
    }
    if (m_picture) {
        m_picture->SetAllColors(colors);
        m_preview->Sync();
    }
    update();
}

void CLedDlg::showControls(const ModeControls &controls)
{
    // A value label goes with its slider: without the slider it is not shown either.
    const bool step = m_hasStepSlider && controls.step;
    const bool percent = m_hasPercentSlider && controls.percent;
    m_stepSlider.setVisible(step);
    // A label that failed to be created stays hidden even when its slider is shown.
    m_stepLabel.setVisible(m_stepLabel.IsCreated() && step);
    m_percentSlider.setVisible(percent);
    m_percentLabel.setVisible(m_percentLabel.IsCreated() && percent);
    m_groupList.setVisible(m_groupList.IsCreated() && controls.custom);
    m_swatch.setVisible(controls.custom);
}

void CLedDlg::moveSliders(const ModeRecord &record)
{
    if (m_hasStepSlider)
        m_stepSlider.Thumb().SetPos(int(record.step), false);
    if (m_hasPercentSlider)
        m_percentSlider.Thumb().SetPos(int(record.percent), false);
}

void CLedDlg::SwitchView(bool on)
{
    // Uses the store's current profile; when there is none, switchView hides every mode control.
    switchView(currentProfile(), on);
}

void CLedDlg::switchView(const ProfileRecord *profile, bool on)
{
    m_lightingView = on;
    m_lightingBox.SetLatched(on);
    m_functionBox.SetLatched(!on);
    // Tells the parent window of the view: wParam 1 for the lighting view, 0 for the function
    // view.
    SendWinMessage(parentWidget(), Msg::LightingView, on ? 1 : 0);
    const bool shown = on && Options().ShowLED != 0;
    // The mode list shows only in the lighting view, and only when ShowLED allows it.
    m_modeList.setVisible(m_modeList.IsCreated() && shown);
    if (shown && profile)
        showMode(*profile, profile->lightingMode);
    else
        showControls({});
    update();
    if (!m_picture)
        return;
    m_picture->SetViewState(on ? CKBColorDlg::ViewLighting : CKBColorDlg::ViewFunctions);
    // The function view clears the key colours; for the lighting view showMode has already set
    // them.
    if (!on)
        m_picture->SetAllColors(KeyColors{});
    // Sync lets the animator read previewSettings again for the new view.
    m_preview->Sync();
}

// The mode the list shows with the sliders' present positions, outside the custom mode and
// only in the lighting view.
std::optional<PreviewSettings> CLedDlg::previewSettings() const
{
    const ProfileRecord *profile = currentProfile();
    const int mode = m_modeList.SelectedId();
    // IsLightingMode also turns away the -1 the mode list reports when it shows no mode.
    if (!profile || !m_lightingView || Options().ShowLED == 0 || mode == CustomLightingMode || !IsLightingMode(mode))
        return std::nullopt;
    ModeRecord record = *ModeOf(*profile, mode);
    const LightingPanelState panel = state();
    // A missing slider keeps the stored value. For example, a stored percent of 5 with the thumb
    // at 3 previews at 3 without writing anything.
    record.step = panel.step.value_or(record.step);
    record.percent = panel.percent.value_or(record.percent);
    const ModeControls controls = ControlsOfMode(mode, Options());
    return PreviewSettingsOf(mode, record, m_hasStepSlider && controls.step, m_hasPercentSlider && controls.percent);
}

LightingPanelState CLedDlg::state() const
{
    LightingPanelState state;
    // -1 when the list shows no mode, as load leaves it for a mode the list does not offer.
    state.mode = m_modeList.SelectedId();
    // step and percent are set only for sliders that exist and stay empty otherwise.
    if (m_hasStepSlider)
        state.step = sliderValue(m_stepSlider.Thumb());
    if (m_hasPercentSlider)
        state.percent = sliderValue(m_percentSlider.Thumb());
    state.lightingView = m_lightingView;
    state.group = m_groupList.SelectedId();
    return state;
}

void CLedDlg::WriteBack(ProfileRecord &profile)
{
    LightingPanelState panel = state();
    KeyColors colors{};
    if (m_picture) {
        colors = m_picture->Colors();
        // Points at the local copy, which lives only until WriteBackLighting returns.
        panel.pictureColors = &colors;
    }
    WriteBackLighting(profile, panel, layoutKeyCount());
}

void CLedDlg::writeBackAndTell(uint32_t flags)
{
    ProfileRecord *profile = currentProfile();
    // Without a profile nothing is written and the edit handler is not called.
    if (!profile)
        return;
    WriteBack(*profile);
    if (m_edited)
        m_edited(flags);
}

void CLedDlg::KeyClicked(int keyIndex)
{
    const ProfileRecord *profile = currentProfile();
    // Clicks outside the layout, outside the lighting view or without a picture are ignored.
    if (!profile || !m_picture || !m_lightingView || keyIndex < 0 || keyIndex >= layoutKeyCount())
        return;
    // Outside the custom mode a click shows a hint instead of painting.
    if (profile->lightingMode != CustomLightingMode) {
        m_picture->ShowHint(keyIndex, Text(Tx::key_hint));
        return;
    }
    // The key's new colour comes from PaintedColor, given its present colour and the swatch
    // colour; one write back follows with LedChange.
    m_picture->SetKeyColor(keyIndex, PaintedColor(m_picture->Entry(keyIndex).colour, m_swatch.Color()));
    writeBackAndTell(LightingApply::LedChange);
}

// The picture paints while dragging only in the custom mode of the lighting view, with the
// paint colour of the swatch.
std::optional<uint32_t> CLedDlg::paintBrush() const
{
    const ProfileRecord *profile = currentProfile();
    // nullopt makes the picture stop painting while dragging; the picture asks again at its own
    // time, so a mode or view change takes effect immediately.
    if (!profile || !m_lightingView || profile->lightingMode != CustomLightingMode)
        return std::nullopt;
    return m_swatch.Color();
}

// A drag ended: the picture shows every key it painted or erased, and one write back stores them
// all with one apply.
void CLedDlg::strokeFinished()
{
    CloseSkinnedMenu();
    // Asked again because the mode or view may have changed during the drag.
    if (paintBrush()) {
        writeBackAndTell(LightingApply::LedChange);
        return;
    }
    // Painting ended meanwhile: the picture goes back to what is stored.
    const ProfileRecord *profile = currentProfile();
    if (m_picture && profile)
        m_picture->SetAllColors(m_lightingView ? ProfileKeyColors(*profile, layoutKeyCount()) : KeyColors{});
}

void CLedDlg::openPaintMenu(int key, QPoint screenPoint)
{
    CloseSkinnedMenu();
    const ProfileRecord *profile = currentProfile();
    if (!profile || !m_picture || !paintBrush())
        return;
    // A right click off any key still opens the menu with m_menuKey -1, which counts as unpainted.
    m_menuKey = key >= 0 && key < layoutKeyCount() ? key : -1;
    const bool painted = m_menuKey >= 0 && m_picture->Entry(m_menuKey).colour != 0;
    PaintMenu::Show(this, screenPoint, PaintMenu::Items(painted, GameGroupOf(*profile)));
}

void CLedDlg::paintMenuChosen(uintptr_t itemId)
{
    const std::optional<PaintMenu::Choice> choice = PaintMenu::Decode(itemId);
    ProfileRecord *profile = currentProfile();
    // paintBrush is checked again because the mode may have left custom while the menu was open.
    if (!choice || !profile || !m_picture || !paintBrush())
        return;
    const int group = GameGroupOf(*profile);
    switch (choice->action) {
    case PaintMenu::Action::PickColour: {
        const uint32_t colour = m_picture->Entry(m_menuKey).colour;  // no entry: colour 0
        // An unpainted key's 0 means no colour, so it is not picked up as the paint colour.
        if (colour == 0)
            return;
        // Stored in the profile directly as well as on the swatch; the write back below then
        // applies it.
        profile->groupPaintColours[group] = colour;
        m_swatch.SetColor(colour);
        break;
    }
    case PaintMenu::Action::FillAll:
    case PaintMenu::Action::ClearAll:
        // FillAll paints every key of the group with the swatch colour and ClearAll with 0; the
        // picture is then reloaded from the profile.
        FillGroupKeys(*profile, group, choice->action == PaintMenu::Action::FillAll ? m_swatch.Color() : 0,
                      layoutKeyCount());
        m_picture->SetAllColors(GroupKeyColors(*profile, group, layoutKeyCount()));
        break;
    case PaintMenu::Action::CopyGroup:
        if (!copyGroup(choice->group))
            return;
        break;
    }
    // Each action that gets here ends in exactly one write back and one LedChange notification.
    writeBackAndTell(LightingApply::LedChange);
}

// Copies the current group into group to, asking first when to has painted keys. While the box
// is open the profiles may be read again: the copy goes only to the same profile and group.
bool CLedDlg::copyGroup(int to)
{
    const ProfileRecord *asked = currentProfile();
    if (!asked)
        return false;
    const uint32_t id = asked->profileId;
    const int from = GameGroupOf(*asked);
    // Copying a group onto itself does nothing.
    if (to == from)
        return false;
    // Asks only when the target already has painted keys. The box shows the group 1-based, so for
    // example to = 2 appears as group 3.
    if (GroupHasPaintedKeys(*asked, to)
        && AskConfirm(this, Text(Tx::group_painted).arg(to + 1)) != CMsgDlg::ResultOk)
        return false;
    ProfileRecord *profile = currentProfile();
    if (!profile || profile->profileId != id || GameGroupOf(*profile) != from || !paintBrush())
        return false;
    WriteBack(*profile);  // the group as the picture shows it
    // Its result decides whether paintMenuChosen writes back and notifies.
    return CopyGameGroup(*profile, from, to);
}

void CLedDlg::modeChosen()
{
    CloseSkinnedMenu();
    ProfileRecord *profile = currentProfile();
    if (!profile)
        return;
    const int mode = m_modeList.SelectedId();
    // Run before the write back: it moves the sliders to the new mode's stored step and percent,
    // so state() writes those values rather than the old mode's slider positions.
    showMode(*profile, mode);
    ChooseLightingMode(*profile, mode);
    writeBackAndTell(LightingApply::LedChange);
}

void CLedDlg::groupChosen()
{
    CloseSkinnedMenu();
    ProfileRecord *profile = currentProfile();
    // A group ChooseGameGroup refuses changes nothing and sends no notification.
    if (!profile || !ChooseGameGroup(*profile, m_groupList.SelectedId()))
        return;
    if (m_picture)
        m_picture->SetAllColors(GroupKeyColors(*profile, profile->nCurGameGroup, layoutKeyCount()));
    m_swatch.SetColor(PaintColorOf(*profile));
    writeBackAndTell(LightingApply::LedChange);
}

// The swatch opens the colour chooser for the paint colour of the current game group. While
// the chooser is open the profiles may be read again, which replaces every record: the colour
// goes to the profile found again by its id, and the swatch shows it only when that profile and
// group are still the ones shown.
void CLedDlg::swatchClicked()
{
    CloseSkinnedMenu();
    const ProfileRecord *opened = currentProfile();
    if (!opened)
        return;
    const uint32_t id = opened->profileId;
    const int group = GameGroupOf(*opened);
    // The chooser starts from the colour the swatch shows.
    const std::optional<uint32_t> chosen = ChoosePaintColour(this, m_swatch.Color(), id, group);
    const ProfileRecord *profile = currentProfile();
    if (chosen && profile && profile->profileId == id && GameGroupOf(*profile) == group)
        m_swatch.SetColor(*chosen);
}

void CLedDlg::setSliderLabel(int sliderId, int position)
{
    // Any id other than the step slider is taken as the percentage slider; sliderMessage lets only
    // the two ids through.
    if (sliderId == StepSliderId)
        m_stepLabel.SetText(StepValueText(position));
    else
        m_percentLabel.SetText(PercentValueText(position));
}

void CLedDlg::sliderMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (lParam != StepSliderId && lParam != PercentSliderId)
        return;
    setSliderLabel(int(lParam), static_cast<int>(wParam));
    // Dragging only updates the label; letting go (SliderChosen) writes back with SliderChange.
    // For example, a drag to 3 shows "3" at once and stores it on release.
    if (msg == Msg::SliderChosen)
        writeBackAndTell(LightingApply::SliderChange);
}

bool CLedDlg::event(QEvent *event)
{
    // Only WinMessage events are handled here; everything else goes to QWidget.
    if (event->type() != WinMessage::eventType())
        return QWidget::event(event);
    auto *message = static_cast<WinMessage *>(event);
    switch (message->msg) {
    case Msg::MenuChoice:
        CloseSkinnedMenu();
        message->result = 1;
        // The paint menu is recognised by its flags; choices from any other menu go to the menu
        // choice handler.
        if (message->lParam == PaintMenu::Flags)
            paintMenuChosen(message->wParam);
        else if (m_menuChoice)
            m_menuChoice(message->lParam, message->wParam);
        break;
    case Msg::SliderChosen:
    case Msg::SliderDragging:
        sliderMessage(message->msg, message->wParam, message->lParam);
        break;
    case Msg::KeyClicked:
        // The unsigned comparison also rejects values too large for int; they become -1, which
        // KeyClicked ignores.
        KeyClicked(message->wParam < uintptr_t(layoutKeyCount()) ? int(message->wParam) : -1);
        break;
    case Msg::SwatchClicked:
        swatchClicked();
        break;
    default:
        break;
    }
    // Every WinMessage is consumed, including unknown ones.
    return true;
}

void CLedDlg::Render(QPainter &painter) const
{
    painter.drawImage(QPoint(0, 0), m_background);
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    auto text = [&](const QRect &rect, Tc key) {
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text(key));
    };
    // A caption is drawn only when its control is visible, so a hidden control leaves no orphan
    // title; isVisibleTo works even before the panel is shown.
    if (m_functionBox.isVisibleTo(this))
        text(FunctionTextRect, Tc::msg20);
    if (m_lightingBox.isVisibleTo(this))
        text(LightingTextRect, Tc::msg1);
    if (m_stepSlider.isVisibleTo(this))
        text(StepTitleRect, Tc::adv_str19);
    if (m_percentSlider.isVisibleTo(this))
        text(PercentTitleRect, Tc::adv_str7);
    // The swatch is shown together with the group list (both follow controls.custom), so its title
    // is drawn with the group's title.
    if (m_groupList.isVisibleTo(this)) {
        text(GroupTitleRect, Tc::msg28);
        text(SwatchTitleRect, Tc::adv_str3);
    }
}

void CLedDlg::paintEvent(QPaintEvent *)
{
    // Renders into a black offscreen frame at the device pixel ratio and then draws it in one go,
    // which suits the opaque paint attribute set in the constructor.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CLedDlg::mousePressEvent(QMouseEvent *event)
{
    // Any press closes an open menu; a left press moves the whole top window. windowHandle may be
    // null, and then nothing moves.
    CloseSkinnedMenu();
    QWindow *window = this->window()->windowHandle();
    if (event->button() == Qt::LeftButton && window)
        window->startSystemMove();
}

void CLedDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys IsSwallowedKey accepts stop here; every other key goes through QWidget's default
    // handling.
    if (!IsSwallowedKey(event))
        QWidget::keyPressEvent(event);
}

void CLedDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsSwallowedKey(event))
        QWidget::keyReleaseEvent(event);
}
