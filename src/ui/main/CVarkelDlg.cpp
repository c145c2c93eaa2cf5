#include "ui/main/CVarkelDlg.h"

#include "WinMessage.h"
#include "base/Version.h"
#include "apply/ApplySetting.h"
#include "apply/ApplyWorker.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "base/UserPrompt.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/CMsgDlg.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SwallowedKeys.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "platform/DeviceMonitor.h"
#include "platform/Paths.h"
#include "settings/ImportedMacros.h"
#include "settings/MacroUse.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "ui/keys/CGestDlg.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/keys/KeyTooltips.h"
#include "ui/lighting/CLedDlg.h"
#include "ui/main/ApplyProgress.h"
#include "ui/main/KeyEditor.h"
#include "ui/main/KeyboardLink.h"
#include "ui/main/MainPicturePreload.h"
#include "ui/main/MainTray.h"
#include "ui/main/ProgramIcon.h"
#include "ui/main/TrayHost.h"
#include "ui/main/WindowShape.h"
#include "ui/profiles/CProfileListDlg.h"
#include "ui/profiles/ProfileCommands.h"
#include "ui/profiles/ProfileMenu.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <future>

namespace {

constexpr int ReloadRetryMs = 100;
const QRect VersionRect(31, 614, 200, 20);  // below the restore panel
const QRect CurrentProfileRect(30, 185, 223, 25);
const char *const TopWindowTitles[] = {"VarkelMsgTopWindow", "KeyFunPickTopWindow", "MacroTopWindow",
                                        "ProfileListTopWindow", "ColorChooserTopWindow"};

SettingsStore &store()
{
    return SettingsStore::instance();
}

// Centred on the screen in each direction, or 10 when it does not fit.
QPoint centredOnScreen(QSize size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    auto axis = [](int free) { return free < 2 ? 10 : free / 2; };
    return QPoint(area.x() + axis(area.width() - size.width()), area.y() + axis(area.height() - size.height()));
}

}  // namespace

CVarkelDlg::CVarkelDlg(TrayHost &tray, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint),
      m_tray(tray),
      m_switcher(m_driver, [this](uint32_t id) { switchedTo(id); }, [this](const QString &text) { ShowBalloon(text); }),
      m_link(m_driver, {[this] { m_switcher.keyboardArrived(); }, [this] { ShowBalloon(NoKeyboardText(m_driver)); },
                        [this] { update(StatusTextRect()); }}),
      m_menus({[this](uint32_t id) { chooseProfile(id); },
               [this](ProfileCommand command, uint32_t id) {
                   profileCommandDone(RunProfileCommand(this, m_profileHooks, command, id));
               },
               [this] { OpenProfileList(); }}),
      m_trayIcon(tray, this,
                 {[this] { PostWinMessage(this, Msg::TrayNotify, 0, Msg::TrayRestore); },
                  [this](uint32_t id) { TrayProfileChosen(id); }, [this] { runCommand(ConfigCommand); },
                  [this] { runCommand(ExitCommand); }, [this] { trayLeft(); }, [this] { noTrayCame(); }}),
      m_keys(*this, [this] { edited(ApplyFlag::Keys); })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = SkinFont(14, 400);
    // The user sees the wait and may cancel it (ApplyProgress); past this it fails.
    m_driver.SetLockWait(ApplyLockWait);
    m_timer.setInterval(TimerPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CVarkelDlg::SwitchTick);
    m_reloadRetry.setSingleShot(true);
    m_reloadRetry.setInterval(ReloadRetryMs);
    connect(&m_reloadRetry, &QTimer::timeout, this, &CVarkelDlg::ShowMain);
}

QRect CVarkelDlg::CurrentProfileTextRect()
{
    return CurrentProfileRect;
}

CVarkelDlg::~CVarkelDlg()
{
    Teardown();
}

bool CVarkelDlg::TrayPresent() const
{
    const int mode = Options().TrayIcon;
    return (mode == 1 || mode == 3) && m_tray.available();
}

bool CVarkelDlg::Initialise(Start start)
{
    // The macro files are read while the skins load.
    m_macroFolder.start(MacroFolderPath(), Options().MacroDir != 0);
    // The hidden gesture page's pictures are decoded on the other core meanwhile.
    std::future<void> gesturePictures;
    if (Options().Gest != 0)
        gesturePictures = std::async(std::launch::async, CGestDlg::DecodePictures);
    const int trayMode = Options().TrayIcon;
    const bool trayWanted = trayMode == 1 || trayMode == 3;
    // A tray start (at login) counts on the notification area, which may come after the program.
    const bool trayStart = trayWanted && start == Start::InTray;
    const bool intoTray = trayStart || (TrayPresent() && trayMode == 1);
    m_showAllowed = !intoTray;
    m_icon = ProgramIcon();
    setWindowIcon(m_icon);
    setWindowTitle(WindowTitle());
    if (!layout())
        return false;
    WindowRegistry::add(WindowTitle(), this);
    startBackground();
    if (!findKeyboard() && Options().Suwnd == 0 && !goOnWithoutKeyboard(start, intoTray))
        return false;
    if (m_link.recount() > 1)
        ShowMessage(this, Text(Tc::msg11));
    StartApplyWorker(&m_driver);
    m_workerStarted = true;
    MacroList::instance().clear();
    if (trayWanted)
        m_trayIcon.start(m_icon, WindowTitle(), trayStart ? m_trayStartWait : std::chrono::milliseconds(0));
    // The profiles are loaded here too: started hidden, the automatic switch needs them.
    LoadProfiles();
    // The labels of a profile that names macros show their names: then the window waits for
    // the macro files. Otherwise it shows first, and they come when read or when first needed.
    if (const ProfileRecord *current = store().currentProfile();
        current && !PlacesWithMissingMacros(*current, MacroList()).isEmpty()) {
        m_macroFolder.take();
        RefreshViews();
    } else {
        m_macroFolder.takeWhenReadOrNeeded();
    }
    refreshStatus();
    if (m_showAllowed)
        ShowMain();
    return true;
}

// The notification area went away: the window it held comes back.
void CVarkelDlg::trayLeft()
{
    if (!isVisible())
        ShowMain();
}

// A tray start found no notification area in time: the window shows, or, when it may not show
// (no keyboard, no Suwnd), the program ends quietly as it would have at once.
void CVarkelDlg::noTrayCame()
{
    if (m_driver.IsConnected() || Options().Suwnd != 0) {
        ShowMain();
        return;
    }
    WriteLog("No keyboard and no tray: the tray start ends");
    endProgram();
}

// Without the keyboard (and Suwnd) a shown start says so and ends. A tray start, as at login,
// raises no box: it waits in a present tray for the keyboard, or ends quietly without one.
bool CVarkelDlg::goOnWithoutKeyboard(Start start, bool intoTray)
{
    if (start == Start::Shown) {
        ShowMessage(this, NoKeyboardText(m_driver));
        return false;
    }
    WriteLog(intoTray ? "No keyboard: waiting in the tray" : "No keyboard and no tray: the tray start ends");
    return intoTray;
}

bool CVarkelDlg::layout()
{
    // While the window picture decodes here, the shape decodes on one thread and the pictures of
    // the window's controls on another. The shape stays on 1x coordinates at every ratio, so its
    // picture is read at 1x.
    std::future<QImage> mask =
        std::async(std::launch::async, [] { return LoadSkinImage(QStringLiteral("main_mask.png"), 1.0); });
    const qreal ratio = SkinRatio();
    const std::future<void> early = PreloadMainWindowPictures(ratio, Options().Gest != 0);
    m_main = LoadSkinImage(QStringLiteral("main_nr.png"), ratio);
    if (m_main.width() <= 0) {
        ShowPrompt(QStringLiteral("Load skins failed."), QStringLiteral("Error"), PromptIcon::Error);
        return false;
    }
    setMask(ShapeRegion(ShapeSource(mask.get(), m_main)));
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(LogicalSize(m_main));
    move(centredOnScreen(LogicalSize(m_main)));
    const AppOptions &options = Options();
    const QRect picture(options.rcKB.left, options.rcKB.top, options.rcKB.right - options.rcKB.left,
                        options.rcKB.bottom - options.rcKB.top);
    early.wait();
    m_buttons.create(this, m_main, m_font, picture, options.Gest != 0);
    m_row.create(this, m_buttons.profiles, CurrentProfileRect, m_font,
                 {[this](uint32_t id) { chooseProfile(id); },
                  [this](const QWidget &anchor, uint32_t id) {
                      if (m_lighting)
                          m_menus.openCommands(m_lighting->widget(), anchor, id);
                  }});
    connectButtons();
    createPicture(picture);
    auto *lighting = new CLedDlg(this, m_main, m_picture);
    lighting->SetMenuChoiceHandler([this](intptr_t flags, uintptr_t itemId) { ProfileMenuChosen(flags, itemId); });
    lighting->SetEditHandler([this](uint32_t flags) { edited(flags); });
    SetLightingPanel(lighting);
    m_layers.create(this, m_main, m_font, m_picture);
    if (Options().Gest != 0)
        createGesturePage();
    return true;
}

// What the buttons do; MainButtons places them.
void CVarkelDlg::connectButtons()
{
    OnClickClosingMenu(m_buttons.close, this, &CVarkelDlg::CloseRequest);
    OnClickClosingMenu(m_buttons.cancel, this, &CVarkelDlg::CloseRequest);
    OnClickClosingMenu(m_buttons.ok, this, &CVarkelDlg::Ok);
    OnClickClosingMenu(m_buttons.restore, this, &CVarkelDlg::Restore);
    OnClickClosingMenu(m_buttons.macro, this, &CVarkelDlg::openMacroEditor);
    connect(&m_buttons.apply, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        Apply();
    });
    connect(&m_buttons.min, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        showMinimized();
    });
    for (CPngBtn *button : {&m_buttons.keyboardPage, &m_buttons.gesturePage}) {
        const bool keyboard = button == &m_buttons.keyboardPage;
        connect(button, &QAbstractButton::clicked, this, [this, keyboard] {
            CloseSkinnedMenu();
            showPage(keyboard);
        });
    }
}

void CVarkelDlg::createPicture(const QRect &rect)
{
    m_picture = new CKBColorDlg(this);
    new KeyTooltips(*m_picture);
    m_keys.setPicture(m_picture);
    m_picture->setGeometry(rect);
    m_picture->SetBackground(m_main, rect);
    m_picture->LoadLayout();
    m_picture->show();
    m_hintRect = QRect(QPoint(rect.left() + 4, rect.bottom() + 1 + 5), QPoint(rect.left() + 500 - 1, rect.bottom() + 1 + 45 - 1));
}

// The gesture page, behind the keyboard picture until its page button is pressed. Its macro
// gestures use the same key function picker as the keys.
void CVarkelDlg::createGesturePage()
{
    auto *page = new CGestDlg(this, m_main, CGestDlg::PageRect(LogicalWidth(m_main)));
    page->SetKeyPicker([this](QWidget *owner, int keyIndex, KeyInfo &key) { return m_keys.pick(owner, keyIndex, key); });
    page->hide();
    SetGesturePanel(page);
}

void CVarkelDlg::startBackground()
{
    m_monitor = new DeviceMonitor(this);
    connect(m_monitor, &DeviceMonitor::deviceChanged, this, &CVarkelDlg::DeviceChanged);
    m_monitor->start();
    m_timer.start();
}

bool CVarkelDlg::findKeyboard()
{
    m_driver.LoadLowerdev(WindowRegistry::find(WindowTitle()));
    return m_driver.FindDev();
}

void CVarkelDlg::LoadProfiles()
{
    // A fresh account's defaults that could not be stored: said once the window is up.
    if (const FileResult loaded = store().load(); !loaded)
        QTimer::singleShot(0, this, [this, reason = loaded.reason] { ShowMessage(this, StoreFailureMessage(reason)); });
    m_unapplied.reread();
    bindProfileButtons();
    SelectProfile(store().currentProfile() ? store().currentProfile()->profileId : 0);
}

// The first three profiles of the list give their ids and names to the profile buttons.
void CVarkelDlg::bindProfileButtons()
{
    m_row.bind(store().profileList());
    showProfileLabels();
}

void CVarkelDlg::showProfileLabels()
{
    m_row.show(store().profileList(), store().currentProfile(), m_unapplied);
}

// The user picks another profile: edits not applied to the current one are settled first.
void CVarkelDlg::chooseProfile(uint32_t id)
{
    const ProfileRecord *current = store().currentProfile();
    if (current && current->profileId != id && !settleUnappliedEdits(current))
        return;
    SelectProfile(id);
}

void CVarkelDlg::SelectProfile(uint32_t id)
{
    if (!store().findProfile(id))
        return;
    store().setCurrentProfile(id);
    showProfileLabels();
    RefreshViews();
}

void CVarkelDlg::OpenProfileMenu(int n)
{
    m_row.openMenu(n);
}

void CVarkelDlg::OpenProfileList()
{
    CProfileListDlg list(this, {[this](uint32_t id) { chooseProfile(id); },
                                [this](QWidget *owner, ProfileCommand command, uint32_t id) {
                                    profileCommandDone(RunProfileCommand(owner, m_profileHooks, command, id));
                                },
                                [] { return LoadCurrentId(); },
                                [this](const ProfileRecord &profile) { return m_unapplied.pending(profile); }});
    list.Run();
}

void CVarkelDlg::ProfileMenuChosen(intptr_t flags, uintptr_t itemId)
{
    const ProfileRecord *current = store().currentProfile();
    m_menus.chosen(flags, itemId, current ? current->profileId : 0);
}

void CVarkelDlg::profileCommandDone(ProfileCommandOutcome outcome)
{
    m_unapplied.reread();  // the commands store at once
    switch (outcome) {
    case ProfileCommandOutcome::Nothing:
        return;
    case ProfileCommandOutcome::Labels:
        showProfileLabels();
        return;
    case ProfileCommandOutcome::Profile:
        RefreshViews();
        return;
    case ProfileCommandOutcome::List: {
        // The buttons follow the list; the current profile stays, or the first one takes its
        // place when it is gone.
        bindProfileButtons();
        const ProfileRecord *current = store().currentProfile();
        const ProfileRecord *first = store().profileAt(0);
        SelectProfile(current ? current->profileId : first ? first->profileId : 0);
        return;
    }
    }
}

void CVarkelDlg::RefreshViews()
{
    refreshPicture();
    for (MainPanel *panel : {m_lighting, m_gesture})
        if (panel)
            panel->Refresh(store().currentProfile());
}

void CVarkelDlg::refreshPicture()
{
    if (!m_picture)
        return;
    m_picture->RefreshFromProfile(store().currentProfile());
    update(m_hintRect);
}

void CVarkelDlg::CloseTopWindows()
{
    CloseSkinnedMenu();
    for (const char *title : TopWindowTitles)
        WindowRegistry::post(WindowRegistry::find(QString::fromLatin1(title)), Msg::Close);
}

void CVarkelDlg::ShowBalloon(const QString &text)
{
    m_trayIcon.balloon(text);
}

void CVarkelDlg::ShowMain()
{
    if (!m_driver.IsConnected()) {
        ShowBalloon(NoKeyboardText(m_driver));
        if (Options().Suwnd == 0)
            return;
    }
    if (isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
        return;
    }
    // The reload replaces the profile list: never while a queued apply still refers to it.
    if (!ApplyWorkerIdle()) {
        m_reloadRetry.start();
        return;
    }
    LoadProfiles();
    m_showAllowed = true;
    showNormal();
}

void CVarkelDlg::setVisible(bool visible)
{
    if (visible && !m_showAllowed)
        return;
    QWidget::setVisible(visible);
}

void CVarkelDlg::CloseRequest()
{
    if (!settleUnappliedEdits(m_unapplied.firstPending(store().profileList())))
        return;
    SetRestoreFlag(false);
    dropUnappliedEdits();
    if (TrayPresent()) {
        hide();
        return;
    }
    endProgram();
}

// Cancel and close drop the edits not applied: the window holds the stored profiles again, with
// the profile last applied selected, so nothing cancelled reaches the keyboard later. Without a
// readable store, what is in memory stays.
void CVarkelDlg::dropUnappliedEdits()
{
    ProfileList stored;
    bool existed = false;
    if (LoadProfileStore(stored, &existed) == 0 || !existed)
        return;
    store().load();
    ImportedMacros::instance().discardedAll(store().profileList(), MacroList::instance());
    m_unapplied.reread();
    bindProfileButtons();
    const ProfileRecord *current = store().currentProfile();
    SelectProfile(current ? current->profileId : 0);
}

void CVarkelDlg::endProgram()
{
    CloseTopWindows();
    PostWinMessage(this, Msg::Close);
}

// Without the keyboard, or with two, nothing is written: the settings are stored all the same,
// and the box says why the keyboard did not get them.
bool CVarkelDlg::readyToApply()
{
    QString why;
    if (!m_driver.IsConnected() && Options().GoWithNoDev == 0)
        why = NoKeyboardText(m_driver);
    else if (m_link.recount() > 1)
        why = Text(Tc::msg11);
    if (why.isEmpty())
        return true;
    if (saveStores())
        ShowMessage(this, Text(Tx::stored_offline).arg(why));
    refreshStatus();
    return false;
}

bool CVarkelDlg::runProgressApply()
{
    // Stored first: a program ended during the apply still finds what the keyboard was sent.
    saveStores();
    return RunApplyProgress(this, m_driver);
}

// A failure is shown; the profiles stay in memory, so the next apply stores them again.
bool CVarkelDlg::saveStores()
{
    const FileResult saved = store().save();
    if (saved)
        ImportedMacros::instance().stored();
    else
        ShowMessage(this, StoreFailureMessage(saved.reason));
    m_unapplied.reread();
    return bool(saved);
}

bool CVarkelDlg::Apply()
{
    ProfileRecord *current = store().currentProfile();
    if (m_lighting && current)
        m_lighting->WriteBack(*current);
    if (!readyToApply())
        return false;
    const QStringList lost = current ? PlacesWithMissingMacros(*current, MacroList::instance()) : QStringList();
    const bool applied = runProgressApply();
    if (applied)
        m_switcher.userApplied();
    refreshStatus();
    if (!lost.isEmpty())
        ShowMessage(this, QStringLiteral("The macro of %1 is missing from the macro folder: the keyboard got no macro there.").arg(lost.join(QStringLiteral(", "))));
    return applied;
}

void CVarkelDlg::Ok()
{
    const bool applied = Apply();
    // Without a tray, hiding would leave the window unreachable: OK then ends like Cancel.
    if (applied && !TrayPresent()) {
        endProgram();
        return;
    }
    if (applied)
        hide();
}

void CVarkelDlg::Restore()
{
    ProfileRecord *profile = store().currentProfile();
    if (!profile || AskConfirm(this, Text(Tc::msg5)) != CMsgDlg::ResultOk)
        return;
    // The program that selects the profile is the user's choice, not a setting of the keyboard.
    const QString program = ProgramNameText(*profile);
    ResetProfileToDefaults(*profile);
    SetWatchedProgram(*profile, program);
    RefreshViews();
    SetRestoreFlag(true);
    runProgressApply();
}

void CVarkelDlg::AssignKey(int k, const KeyFunc &chosen)
{
    m_keys.assign(k, chosen);
}

// An edit of the current profile: with ApplyNow it is stored and applied at once; otherwise it
// waits for Apply, and the marks say so.
void CVarkelDlg::edited(uint32_t flags)
{
    if (Options().ApplyNow != 0) {
        saveStores();
        RequestApply(flags);
    }
    refreshStatus();
}

void CVarkelDlg::lightingView(bool on)
{
    if (!m_picture)
        return;
    m_picture->SetViewState(on ? CKBColorDlg::ViewLighting : CKBColorDlg::ViewFunctions);
    if (!on)
        m_picture->SetAllColors(KeyColors{});
    m_layers.follow();
    update(m_hintRect);
}

void CVarkelDlg::showPage(bool keyboard)
{
    m_buttons.ShowPage(keyboard);
    if (m_picture)
        m_picture->setVisible(keyboard);
    if (m_gesture)
        m_gesture->widget()->setVisible(!keyboard);
    m_layers.follow();
}

void CVarkelDlg::openMacroEditor()
{
    if (!m_macroEditor)
        return;
    m_macroEditor(this, [](uint32_t macroId) { return IsMacroInUse(store().profileList(), macroId); });
    RefreshViews();  // a renamed macro renames the labels of its keys and gestures
}

// The window stays as it is either way: edits go on without the keyboard, and the status line
// says what changed.
void CVarkelDlg::DeviceChanged(DeviceEventKind kind, const QString &devicePath)
{
    m_link.notice(kind, devicePath);
}

// The status line follows the tick too: another program may take or leave the keyboard.
void CVarkelDlg::SwitchTick()
{
    m_switcher.tick();
    if (isVisible())
        refreshStatus();
}

void CVarkelDlg::TrayProfileChosen(uint32_t id)
{
    m_switcher.trayChoice(id);
}

// The keyboard took a background switch: a shown window selects the profile, a hidden one
// makes it current for when it is shown.
void CVarkelDlg::switchedTo(uint32_t id)
{
    if (isVisible())
        SelectProfile(id);
    else
        store().setCurrentProfile(id);
    refreshStatus();
}

// The status line and the marks of the profile buttons follow the edits not applied.
void CVarkelDlg::refreshStatus()
{
    const ProfileRecord *current = store().currentProfile();
    m_link.refreshStatus(current && m_unapplied.pending(*current));
    showProfileLabels();
}

// Asks what becomes of edits not applied before they would be left behind (another profile
// selected, the window closed): Apply them, Discard them, or Stay. False: the user stays, or
// the apply failed.
bool CVarkelDlg::settleUnappliedEdits(const ProfileRecord *profile)
{
    if (!profile || !m_unapplied.pending(*profile))
        return true;
    const QString question = Text(Tx::unapplied_ask).arg(ListedProfileLabel(store().profileList(), profile->profileId));
    switch (AskChoice(this, question, Text(Tc::apply), Text(Tx::discard), Text(Tx::stay))) {
    case CMsgDlg::ResultOk:
        if (profile != store().currentProfile())
            SelectProfile(profile->profileId);
        return Apply();
    case CMsgDlg::ResultOther:
        if (ProfileRecord *edited = store().findProfile(profile->profileId); edited && m_unapplied.discard(*edited)) {
            ImportedMacros::instance().discarded(edited->profileId, store().profileList(), MacroList::instance());
            RefreshViews();
            refreshStatus();
        }
        return true;
    default:
        return false;
    }
}

QMenu *CVarkelDlg::TrayMenu()
{
    return m_trayIcon.menu();
}

void CVarkelDlg::runCommand(int command)
{
    CloseSkinnedMenu();
    if (command == ConfigCommand)
        ShowMain();
    else if (command == ExitCommand)
        endProgram();
}

void CVarkelDlg::handleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, intptr_t &result)
{
    switch (msg) {
    case Msg::KeyClicked:
        m_keys.clicked(wParam < uintptr_t(MaxKeys) ? int(wParam) : -1);
        return;
    case Msg::LightingView:
        lightingView(wParam != 0);
        return;
    case Msg::CloseRequest:
        endProgram();
        return;
    case Msg::TrayNotify:
        if (lParam == Msg::TrayRestore)
            ShowMain();
        return;
    case Msg::InputReport:
        result = 1;
        return;
    case Msg::Close:
        emit programEnds();
        return;
    default:
        return;
    }
}

bool CVarkelDlg::event(QEvent *event)
{
    if (event->type() == WinMessage::eventType()) {
        auto *message = static_cast<WinMessage *>(event);
        handleMessage(message->msg, message->wParam, message->lParam, message->result);
        return true;
    }
    return QWidget::event(event);
}

void CVarkelDlg::closeEvent(QCloseEvent *event)
{
    // A window-manager close (Alt+F4) ends the program like the exit command.
    event->accept();
    emit programEnds();
}

void CVarkelDlg::Render(QPainter &painter) const
{
    painter.fillRect(rect(), QColor(255, 255, 255, 0xC8));
    painter.drawImage(rect(), m_main);
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    const QString version = painter.fontMetrics().elidedText(ProgramVersion(), Qt::ElideRight, VersionRect.width());
    painter.drawText(VersionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, version);
    if (m_picture && m_picture->ViewState() == CKBColorDlg::ViewFunctions)
        painter.drawText(m_hintRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text(Tc::msg23));
    painter.drawText(StatusTextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_link.status());
}

// Left of OK, Cancel and Apply, under the keyboard's panel: up to three lines.
QRect CVarkelDlg::StatusTextRect() const
{
    const AppOptions &options = Options();
    const int left = options.rcKB.left;
    return QRect(left, options.ptApplyBtn.y - 8, options.ptApplyBtn.x - 16 - left, 58);
}

QString CVarkelDlg::CurrentProfileText() const
{
    return m_row.currentText(store().profileList(), store().currentProfile());
}

void CVarkelDlg::paintEvent(QPaintEvent *)
{
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::transparent, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CVarkelDlg::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void CVarkelDlg::keyPressEvent(QKeyEvent *event)
{
    if (!IsSwallowedKey(event))
        QWidget::keyPressEvent(event);
}

void CVarkelDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsSwallowedKey(event))
        QWidget::keyReleaseEvent(event);
}

void CVarkelDlg::Teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    // A read still running is waited for: its macros are cleared below with the list.
    m_macroFolder.take();
    m_timer.stop();
    m_reloadRetry.stop();
    m_switcher.stop();
    CloseTopWindows();
    WriteLog("Teardown: stop apply worker");
    if (m_workerStarted)
        StopApplyWorker();
    store().clear();
    MacroList::instance().clear();
    m_trayIcon.stop();
    if (Options().Pop != 0)
        m_driver.StopListener();
    if (m_monitor)
        m_monitor->stop();
    WindowRegistry::remove(this);
    WriteLog("Teardown: done");
}
