#pragma once
// CVarkelDlg: the program's one main window, a frameless window shaped and painted from skin
// images. It hosts the keyboard picture, the lighting panel and the gesture page, carries the
// profile buttons, the macro, restore, OK, Cancel and Apply buttons, loads the profiles, assigns
// key functions and starts applies. In the background it keeps the tray icon, the rules for
// showing and hiding, hot-plug notices, the automatic profile switch and the teardown.
#include "config/KeyInfo.h"
#include "controls/CPngBtn.h"
#include "device/CUSBDriver.h"
#include "platform/DeviceMonitor.h"
#include "platform/WindowRegistry.h"
#include "settings/UnappliedEdits.h"
#include "ui/main/KeyEditor.h"
#include "ui/main/KeyboardLink.h"
#include "ui/main/LayerSwitch.h"
#include "ui/main/MacroFolderAtStart.h"
#include "ui/main/MainButtons.h"
#include "ui/main/MainTray.h"
#include "ui/main/ProfileRow.h"
#include "ui/profiles/ProfileCommands.h"
#include "ui/profiles/ProfileMenus.h"
#include "ui/profiles/ProfileSwitcher.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class CKBColorDlg;
class QMenu;
class TrayHost;
struct ProfileRecord;

// A child panel of the main window (the lighting panel, the gesture page).
class MainPanel {
public:
    virtual ~MainPanel() = default;
    virtual QWidget *widget() = 0;
    // Shows the settings of the current profile (none before the profiles are loaded).
    virtual void Refresh(ProfileRecord *current) = 0;
    // Stores what the panel shows into the profile, before an apply.
    virtual void WriteBack(ProfileRecord &profile) = 0;
    // A key of the picture was clicked while the picture shows the lighting view.
    virtual void KeyClicked(int keyIndex) = 0;
};

class CVarkelDlg : public QWidget {
    Q_OBJECT
public:
    using KeyPicker = KeyEditor::KeyPicker;
    // The macro editor, run modally; inUse tells whether a macro may not be deleted.
    using MacroEditor = std::function<void(QWidget *owner, const std::function<bool(uint32_t macroId)> &inUse)>;
    using ProcessSource = ProfileSwitcher::ProcessSource;

    static constexpr int TimerPeriodMs = 1300;
    static constexpr int ConfigCommand = 24576;
    static constexpr int ExitCommand = 24577;

    explicit CVarkelDlg(TrayHost &tray, QWidget *parent = nullptr);
    ~CVarkelDlg() override;

    // Shown, or hidden in the tray from the start as with TrayIcon 1 (the --tray switch).
    enum class Start { Shown, InTray };

    // Builds the window and finds the keyboard; false when the program is to end (skins
    // missing, or no keyboard without the Suwnd option), after telling the user. A tray start
    // without the keyboard goes on in the tray without a box; when no tray host comes within
    // the tray start's wait, the window shows, or the program ends quietly when it may not
    // show (no keyboard, no Suwnd).
    bool Initialise(Start start = Start::Shown);
    // The teardown, once the application loop has returned.
    void Teardown();
    // The macros of the folder read at the start into the macro list, after waiting for the read
    // when it still runs (see MacroFolderAtStart); the window shows without waiting for it
    // unless the current profile names a macro.
    void TakeMacroFolder() { m_macroFolder.take(); }

    void LoadProfiles();
    void SelectProfile(uint32_t id);
    // The right click on profile button n: opens the profile menu for
    // it, owned by the lighting panel.
    void OpenProfileMenu(int n);
    // "More profiles...": the profile list window, modal over this one.
    void OpenProfileList();
    // A choice of the profile menus as the lighting panel hands it on: flags ProfileMenuFlags,
    // itemId a ProfileCommand or a profile id. A command acts on the profile whose menu was
    // opened (the current profile when none was), even if the switch selected another since.
    void ProfileMenuChosen(intptr_t flags, uintptr_t itemId);
    void RefreshViews();
    void CloseTopWindows();
    void ShowMain();
    void ShowBalloon(const QString &text);
    // A hot-plug notice for a device node, as the device monitor delivers it: reconnects the
    // keyboard (tried again after ArrivalWait while it cannot be opened yet, ArrivalTries times
    // in all), or shows the balloon when it leaves; the status line follows. An arrival during
    // a report sequence is handed in again after ArrivalRetryDelay.
    void DeviceChanged(DeviceEventKind kind, const QString &devicePath);
    // The close request of the close button and Cancel: hide into the tray, or end.
    void CloseRequest();
    // Apply, OK, restore: true when the apply was started.
    bool Apply();
    void Ok();
    void Restore();
    // Assigns a picked function to key k of the current profile (the picker's OK).
    void AssignKey(int k, const KeyFunc &chosen);
    // One tick of the automatic profile switch.
    void SwitchTick();
    // The tray menu: the profiles (as a sub-menu, the current one checked), config and exit.
    QMenu *TrayMenu();
    // The tray menu's choice of a profile: applied and selected as the automatic switch does;
    // tried again later while the keyboard or a modal window is busy.
    void TrayProfileChosen(uint32_t id);

    void SetKeyPicker(KeyPicker picker) { m_keys.setPicker(std::move(picker)); }
    // The picker of a key's Fn layer (the key function picker in its Fn layer unless set).
    void SetFnKeyPicker(KeyPicker picker) { m_keys.setFnPicker(std::move(picker)); }
    void SetMacroEditor(MacroEditor editor) { m_macroEditor = std::move(editor); }
    void SetLightingPanel(MainPanel *panel)
    {
        m_lighting = panel;
        m_keys.setLighting(panel);
    }
    void SetGesturePanel(MainPanel *panel) { m_gesture = panel; }
    void SetProcessSource(ProcessSource source) { m_switcher.setProcessSource(std::move(source)); }
    void SetProfileCommandHooks(ProfileCommandHooks hooks) { m_profileHooks = std::move(hooks); }
    // How long a tray start waits for a notification area before it shows the window.
    void SetTrayStartWait(std::chrono::milliseconds wait) { m_trayStartWait = wait; }

    bool ShowAllowed() const { return m_showAllowed; }
    bool TrayPresent() const;
    CUSBDriver &Driver() { return m_driver; }
    CKBColorDlg *Picture() const { return m_picture; }
    MainPanel *LightingPanel() const { return m_lighting; }
    // The current profile as named under the profile buttons (tc_msg34 and its label) when no
    // button stands for it; empty otherwise. CurrentProfileTextRect is where it is drawn.
    QString CurrentProfileText() const;
    // The line under the keyboard's picture: whether the keyboard can be written, and the
    // profile on it. StatusTextRect is where it is drawn.
    QString StatusText() const { return m_link.status(); }
    QRect StatusTextRect() const;
    static QRect CurrentProfileTextRect();
    CPngBtn &ProfileButton(int n) { return m_buttons.profiles[size_t(n)]; }
    CPngBtn &OkButton() { return m_buttons.ok; }
    CPngBtn &CancelButton() { return m_buttons.cancel; }
    CPngBtn &ApplyButton() { return m_buttons.apply; }
    CPngBtn &RestoreButton() { return m_buttons.restore; }
    CPngBtn &MacroButton() { return m_buttons.macro; }
    CPngBtn &CloseButton() { return m_buttons.close; }
    CPngBtn &KeyboardPageButton() { return m_buttons.keyboardPage; }
    CPngBtn &GesturePageButton() { return m_buttons.gesturePage; }
    LayerSwitch &Layers() { return m_layers; }
    const QImage &MainImage() const { return m_main; }
    QRect HintRect() const { return m_hintRect; }
    // Paints the whole window at (0,0) into any painter.
    void Render(QPainter &painter) const;

    void setVisible(bool visible) override;

signals:
    // The program is to end: the exit command, a close request without a tray, message 1045 or
    // a window-manager close. The application loop ends on it.
    void programEnds();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool layout();
    void connectButtons();
    void createPicture(const QRect &rect);
    void createGesturePage();
    void startBackground();
    bool findKeyboard();
    bool goOnWithoutKeyboard(Start start, bool intoTray);
    void handleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, intptr_t &result);
    void lightingView(bool on);
    void runCommand(int command);
    void showPage(bool keyboard);
    void openMacroEditor();
    void endProgram();
    bool runProgressApply();
    bool saveStores();
    bool readyToApply();
    void refreshPicture();
    void bindProfileButtons();
    void showProfileLabels();
    void profileCommandDone(ProfileCommandOutcome outcome);
    void switchedTo(uint32_t id);
    void dropUnappliedEdits();
    void trayLeft();
    // Reads the keyboard's state and the profile on it again for the status line.
    void refreshStatus();
    bool settleUnappliedEdits(const ProfileRecord *profile);
    void chooseProfile(uint32_t id);
    void edited(uint32_t flags);
    void noTrayCame();

    TrayHost &m_tray;
    CUSBDriver m_driver;
    ProfileSwitcher m_switcher;  // the automatic switch and the tray's choices
    KeyboardLink m_link;  // hot-plug notices and the status line
    UnappliedEdits m_unapplied;
    ProfileMenus m_menus;
    MainTray m_trayIcon;
    std::chrono::milliseconds m_trayStartWait = TrayWatch::StartWait;
    QImage m_main;
    QIcon m_icon;
    MainButtons m_buttons;
    ProfileRow m_row;  // the profile buttons and the "Current:" line
    KeyEditor m_keys;  // what a click on a key does
    LayerSwitch m_layers;  // the function view's Normal | Fn switch
    CKBColorDlg *m_picture = nullptr;  // a child widget
    MainPanel *m_lighting = nullptr;
    MainPanel *m_gesture = nullptr;
    QRect m_hintRect;
    QFont m_font;
    bool m_showAllowed = true;
    bool m_workerStarted = false;
    QTimer m_timer;
    QTimer m_reloadRetry;
    MacroFolderAtStart m_macroFolder;
    DeviceMonitor *m_monitor = nullptr;  // a child object
    ProfileCommandHooks m_profileHooks;
    MacroEditor m_macroEditor;
    bool m_tornDown = false;
};
