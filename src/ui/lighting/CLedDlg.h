#pragma once
// CLedDlg: the lighting panel inside the main window. Two check boxes, acting as one radio
// pair, switch the keyboard picture between the lighting view and the function view; in the
// lighting view the panel offers the lighting mode, the mode's step and percentage sliders and,
// in the custom mode, the game group and the paint colour, and paints the keys the user clicks
// on the picture, the keys dragged over and those of a band pulled on it, and offers the group
// painting menu of a right click on it. Every change is written into the current profile at
// once and handed to the edit handler (the window stores and applies it with the ApplyNow
// option); a drag counts as one change. Outside the custom mode the picture plays a preview of
// the mode chosen.
//
// Wiring into the main window (its layout, after the keyboard picture and before the profiles
// are loaded):
//     auto *lighting = new CLedDlg(this, m_main, m_picture);  // places itself at PanelRect
//     SetLightingPanel(lighting);
// The main window then calls Refresh when the profile changes, WriteBack before an apply and
// KeyClicked for a key click (1153) while the picture shows the lighting view, and handles the
// panel's 1430 (wParam 1: lighting view on). The panel owns the profile menus: it closes the
// menu, answers their choice (1143) with 1 and hands it to SetMenuChoiceHandler's handler.
#include "controls/CComboBtn.h"
#include "controls/CPngBtn.h"
#include "controls/CPngSliderBar.h"
#include "settings/LightingModel.h"
#include "ui/lighting/CColorBtnDlg.h"
#include "ui/lighting/PreviewAnimator.h"
#include "ui/main/CVarkelDlg.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CKBColorDlg;

class CLedDlg : public QWidget, public MainPanel {
    Q_OBJECT
public:
    // The panel's place in the main window: (19,284)-(261,536).
    static inline const QRect PanelRect{19, 284, 242, 252};
    static constexpr int StepSliderId = 148;
    static constexpr int PercentSliderId = 149;
    static constexpr int SwatchIndex = 272;
    static constexpr int MenuWidth = 133;

    // A child of mainWindow at PanelRect; its background is cut from mainImage there. picture
    // is the keyboard picture whose view and key colours the panel drives (none: the panel
    // leaves the picture alone).
    CLedDlg(QWidget *mainWindow, const QImage &mainImage, CKBColorDlg *picture);

    // MainPanel. Refresh loads the lighting settings of current (none: nothing happens); the
    // panel's own actions then work on the settings store's current profile.
    QWidget *widget() override { return this; }
    void Refresh(ProfileRecord *current) override;
    void WriteBack(ProfileRecord &profile) override;
    void KeyClicked(int keyIndex) override;

    // A choice of a menu the panel owns: lParam the menu's flags, wParam the item id.
    using MenuChoiceHandler = std::function<void(intptr_t flags, uintptr_t itemId)>;
    void SetMenuChoiceHandler(MenuChoiceHandler handler) { m_menuChoice = std::move(handler); }
    // A change written into the current profile: flags the parts of an apply it needs.
    using EditHandler = std::function<void(uint32_t flags)>;
    void SetEditHandler(EditHandler handler) { m_edited = std::move(handler); }

    // Switches between the lighting view (on) and the function view, as the two boxes do.
    void SwitchView(bool on);
    bool LightingView() const { return m_lightingView; }

    CPngBtn &LightingBox() { return m_lightingBox; }
    CPngBtn &FunctionBox() { return m_functionBox; }
    CComboBtn &ModeList() { return m_modeList; }
    CComboBtn &GroupList() { return m_groupList; }
    CPngSliderBar &StepSlider() { return m_stepSlider; }
    CPngSliderBar &PercentSlider() { return m_percentSlider; }
    CPngBtn &StepValueLabel() { return m_stepLabel; }
    CPngBtn &PercentValueLabel() { return m_percentLabel; }
    CColorBtnDlg &Swatch() { return m_swatch; }

    // Paints the whole panel at (0,0) into any painter.
    void Render(QPainter &painter) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createBox(CPngBtn &box, QPoint at, bool on);
    void createList(CComboBtn &list, QPoint at);
    bool createSlider(CPngSliderBar &slider, const QImage &thumb, int steps, int id, const QRect &rect);
    void createLabel(CPngBtn &label, const QRect &rect);
    void fillLists();

    void load(const ProfileRecord &profile);
    void showMode(const ProfileRecord &profile, int mode);
    void showControls(const ModeControls &controls);
    void moveSliders(const ModeRecord &record);
    void switchView(const ProfileRecord *profile, bool on);
    LightingPanelState state() const;
    void writeBackAndTell(uint32_t flags);
    std::optional<PreviewSettings> previewSettings() const;

    void modeChosen();
    void groupChosen();
    void swatchClicked();
    std::optional<uint32_t> paintBrush() const;
    void strokeFinished();
    void openPaintMenu(int key, QPoint screenPoint);
    void paintMenuChosen(uintptr_t itemId);
    bool copyGroup(int to);
    void sliderMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    void setSliderLabel(int sliderId, int position);

    CKBColorDlg *m_picture;
    PreviewAnimator *m_preview = nullptr;  // a child of the picture; set with the picture
    QImage m_background;
    QFont m_font;
    CPngBtn m_lightingBox{this};
    CPngBtn m_functionBox{this};
    CComboBtn m_modeList{this};
    CComboBtn m_groupList{this};
    CPngSliderBar m_stepSlider{this};
    CPngSliderBar m_percentSlider{this};
    CPngBtn m_stepLabel{this};
    CPngBtn m_percentLabel{this};
    CColorBtnDlg m_swatch{this};
    bool m_hasStepSlider = false;
    bool m_hasPercentSlider = false;
    bool m_lightingView = true;
    int m_menuKey = -1;  // the key the paint menu was opened over
    MenuChoiceHandler m_menuChoice;
    EditHandler m_edited;
};
