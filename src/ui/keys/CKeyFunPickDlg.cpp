/*
 * Runs a frameless, skinned modal picker in which the user chooses one key's function, as a typed
 * combination with modifier ticks, a macro from the macro folder tree, a media function, or (for
 * the Fn layer) one of the keyboard's own functions. Initialise loads the background and builds
 * every control once, then SwitchPage only shows and hides them, so each page's input survives a
 * page change. An application-wide event filter sends key events to the capture while the
 * combination page is shown. Ok gathers the state into a PickerChoice and turns it into a KeyInfo,
 * and ends the dialog only when that succeeds.
 */
#include "ui/keys/CKeyFunPickDlg.h"

#include "WinMessage.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "controls/CMsgDlg.h"
#include "controls/CreatePngButton.h"
#include "controls/KeyEventCode.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/PickerCapture.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SkinnedDialog.h"
#include "controls/SwallowedKeys.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "platform/WindowRegistry.h"
#include "settings/KeyAssignment.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>
#include <unordered_set>

namespace {
const QString WindowCaption = QStringLiteral("KeyFunPickTopWindow");
const QString BackgroundFile = QStringLiteral("pickfundlg.png");
constexpr uint32_t MacroIdMask = 0xFFFFFF;
constexpr int TreeTextOffset = 5;
constexpr int ListOpacity = 200;  // of the tree's background and selected-row colours
constexpr int BoxStep = 61;
const QPoint CategoryAt[3] = {{27, 90}, {27, 154}, {27, 218}};
const Tc CategoryText[3] = {Tc::page1, Tc::msg25, Tc::page3};
const QPoint DisplayAt(245, 144);
const char *const BoxLabels[CKeyFunPickDlg::BoxCount] = {"Shift", "Ctrl", "Alt", "Win"};

// A rectangle given by its left, top and its right and bottom edges (both exclusive).
QRect Edges(int left, int top, int right, int bottom)
{
    // Width and height come from the exclusive edges; for example Edges(429, 3, 473, 41) gives a
    // 44 by 38 rectangle at (429, 3).
    return {left, top, right - left, bottom - top};
}

const QRect CloseRect = Edges(429, 3, 473, 41);
const QRect RestoreRect = Edges(479, 5, 518, 35);
const QRect TreeRect = Edges(228, 95, 457, 280);
const QRect PageArea = Edges(193, 50, 538, 310);
const QRect TitleRect = Edges(20, 10, 300, 30);
const QRect FnTitleRect = Edges(20, 10, 425, 30);     // up to the close icon
const QRect NoMacroLineRect = Edges(27, 290, 370, 330);  // under the categories, left of OK

// The category button's look while its page is shown: its picture under a tint of the hover
// text colour, so the current page stands out although the skin gives one picture for all.
QImage selectedLook(const QImage &normal)
{
    // A category picture that failed to load gives a null selected look rather than a tinted empty
    // image.
    if (normal.isNull())
        return {};
    QImage image = normal.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceAtop paints the tint only where the picture already has pixels, so its transparent
    // parts stay transparent; 90 is the tint's opacity, as ListOpacity is for the tree.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), ColorFromRef(Options().Btn_txt_clr_ov, 90));
    return image;
}

void showIfCreated(CPngBtn &button, bool show)
{
    // Creation can fail, for example when a picture is missing, and a button that was never
    // created is left alone.
    if (button.IsCreated())
        button.setVisible(show);
}

}  // namespace

CKeyFunPickDlg::CKeyFunPickDlg(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_font(SkinFont(14, 400))
{
    // Every paint covers the whole window with the offscreen frame, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(WindowCaption);
}

CKeyFunPickDlg::~CKeyFunPickDlg()
{
    // Undoes the filter and registration made in Initialise, so that no key events reach a
    // destroyed dialog.
    qApp->removeEventFilter(this);
    WindowRegistry::remove(this);
}

bool CKeyFunPickDlg::Initialise()
{
    m_background = LoadSkinImage(BackgroundFile);
    // A zero width stands for a picture that is missing or could not be decoded; the window size
    // and all positions depend on it, so the dialog ends as cancelled.
    if (m_background.width() <= 0) {
        WriteLog("KeyFunPick: skin %s missing or undecodable, the picker closes", qUtf8Printable(BackgroundFile));
        done(ResultCancel);
        return false;
    }
    setFixedSize(LogicalSize(m_background));
    move(CentredOver(parentWidget(), LogicalSize(m_background)));
    setWindowTitle(WindowCaption);
    WindowRegistry::add(WindowCaption, this);
    // Installed on the application rather than on the dialog, so key events meant for any child
    // control pass through eventFilter first.
    qApp->installEventFilter(this);

    createControls();
    fillMediaList();
    const bool fnLayer = FnLayer();
    if (fnLayer) {
        fillKeyboardList();
        // The second category button belongs to the macro page, and SwitchPage shows the keyboard
        // list in its place in the Fn layer.
        m_category[1].SetText(Text(Tx::keyboard_list));
    }
    if (m_macroOnly) {
        m_category[0].hide();
        m_category[2].hide();
        m_restoreRegion.hide();  // a gesture slot has no factory function: its icon is covered
        // Only the macro page is offered here, so it is opened at once and the tree is built
        // without a click.
        SwitchPage(PickerChoice::MacroPage);  // builds the tree
    } else {
        SwitchPage(PickerChoice::NoPage);
    }
    // Set after the pages are built; the normal title is a fixed prefix followed by the label of
    // the key's current normal function.
    m_title = fnLayer ? fnTitle() : Text(Tc::msg34) + FunctionLabel(m_result.normal, MacroNameOf);
    return true;
}

int CKeyFunPickDlg::Run()
{
    if (!Initialise())
        return ResultCancel;
    return exec();
}

void CKeyFunPickDlg::createControls()
{
    const AppOptions &options = Options();
    auto setupAt = [&](QPoint at, const QString &text) {
        PngButtonSetup setup;
        setup.parentBackground = &m_background;
        setup.backgroundPoint = at;
        setup.tooltip = options.BtnTips != 0;
        setup.text = text;
        return setup;
    };
    // The close and restore regions use the background itself for every state, so they look like
    // the skin's own icons and only add a clickable area over them.
    CreatePngButtonFromImages(m_closeRegion, this, m_background, m_background, m_background, &CloseRect,
                              setupAt(CloseRect.topLeft(), {}));
    CreatePngButtonFromImages(m_restoreRegion, this, m_background, m_background, m_background, &RestoreRect,
                              setupAt(RestoreRect.topLeft(), {}));
    const QString category = QStringLiteral("btn2_nr.png");
    for (size_t n = 0; n < m_category.size(); ++n) {
        CreatePngButton(m_category[n], this, category, category, category, setupAt(CategoryAt[n], Text(CategoryText[n])),
                        CategoryAt[n].x(), CategoryAt[n].y());
        // The skin gives a single picture for every state, so the selected look is made here by
        // tinting it.
        m_category[n].SetSelectedImage(selectedLook(m_category[n].NormalImage()));
    }
    const QString display = QStringLiteral("button_nr.png");
    CreatePngButton(m_display, this, display, display, display, setupAt(DisplayAt, {}), DisplayAt.x(), DisplayAt.y());
    const QString combo = QStringLiteral("combo_nr.png");
    // The display, the media drop-down and the keyboard drop-down share one spot; SwitchPage shows
    // at most one of them.
    CreatePngButton(m_media, this, combo, combo, combo, setupAt(DisplayAt, {}), DisplayAt.x(), DisplayAt.y());
    CreatePngButton(m_keyboard, this, combo, combo, combo, setupAt(DisplayAt, {}), DisplayAt.x(), DisplayAt.y());
    m_tree.Create(this, TreeControlId, nullptr, SkinPath(QStringLiteral("open.png")),
                  SkinPath(QStringLiteral("close.png")), TreeRect);
    m_tree.SetTextColors(ColorFromRef(options.LstBox_txt_clr_nr), ColorFromRef(options.LstBox_txt_clr_dn));
    // The tree's background is the part of the skin behind it, tinted with the list background
    // colour, so the list appears as a translucent panel over the skin.
    m_tree.SetBackgroundPicture(TintedImage(CropImage(m_background, TreeRect), ColorFromRef(options.LstBox_bkg_clr, ListOpacity)));
    m_tree.SetSelectedRowColor(ColorFromRef(options.LstBox_item_clr, ListOpacity));

    // The ticks are placed from the display's real geometry, so m_display has to be created before
    // this.
    const QRect shown = m_display.geometry();
    const QString unticked = QStringLiteral("Check_nr.png"), ticked = QStringLiteral("Check_dn.png");
    for (int n = 0; n < BoxCount; ++n) {
        // Boxes sit in a row 15 pixels below the display, 61 apart; with the display at x 245 box
        // n is at x 247 + 61n, so Win (n = 3) is at 430.
        const QPoint at(shown.left() + 2 + n * BoxStep, shown.top() + shown.height() + 15);
        PngButtonSetup setup = setupAt(at, {});
        setup.factoryStyle = true;
        CPngBtn &box = m_boxes[size_t(n)];
        CreatePngButton(box, this, unticked, unticked, ticked, setup, at.x(), at.y());
        // Toggle mode keeps each box latched after a click; TickedBoxes and boxToggled read that
        // latch.
        box.SetToggle(true);
        connect(&box, &QAbstractButton::clicked, this, [this, n] {
            CloseSkinnedMenu();
            // Each click mirrors the tick into the capture's modifiers and redraws the combination
            // text.
            boxToggled(Box(n));
        });
    }

    // Cancel sits 30 pixels from the right edge and 15 from the bottom; OK is one button width
    // plus 20 pixels to its left. With 80-pixel buttons in a 560-wide window, Cancel is at x 450
    // and OK at x 350, leaving a 20-pixel gap.
    const QPoint cancelAt(width() - options.BtnWH.x - 30, height() - options.BtnWH.y - 15);
    const QPoint okAt(width() - 2 * options.BtnWH.x - 50, cancelAt.y());
    const QString btnNr = QStringLiteral("btn_nr.png"), btnOv = QStringLiteral("btn_ov.png");
    CreatePngButton(m_ok, this, btnNr, btnOv, btnNr, setupAt(okAt, Text(Tc::ok)), okAt.x(), okAt.y());
    CreatePngButton(m_cancel, this, btnNr, btnOv, btnNr, setupAt(cancelAt, Text(Tc::cancel)), cancelAt.x(),
                    cancelAt.y());

    // Button n - 1 opens page n; pages 1 to 3 match the category order.
    for (int page = 1; page <= 3; ++page)
        connect(&m_category[size_t(page - 1)], &QAbstractButton::clicked, this, [this, page] {
            CloseSkinnedMenu();
            SwitchPage(page);
        });
    connect(&m_media, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        mediaChosen();
    });
    connect(&m_keyboard, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        keyboardChosen();
    });
    OnClickClosingMenu(m_ok, this, &CKeyFunPickDlg::Ok);
    OnClickClosingMenu(m_cancel, this, &CKeyFunPickDlg::Cancel);
    OnClickClosingMenu(m_closeRegion, this, &CKeyFunPickDlg::Cancel);
    OnClickClosingMenu(m_restoreRegion, this, &CKeyFunPickDlg::RestoreDefault);
}

void CKeyFunPickDlg::fillMediaList()
{
    for (const MediaFunction &media : PickerMediaFunctions)
        m_media.AddItem(0, media.funid, Text(media.text));
    // Starts with no item chosen, so the drop-down gives no function until the user picks one.
    m_media.SelectIndex(-1);
}

// The keyboard's own functions the Fn layer can carry, so that every shipped default can be
// chosen again.
void CKeyFunPickDlg::fillKeyboardList()
{
    for (const uint32_t funid : FnKeyboardFunctions) {
        // A record holding only the function id, so its label does not depend on the key's current
        // record.
        KeyFunc function{};
        function.funid = funid;
        m_keyboard.AddItem(0, funid, FunctionLabel(function));
    }
    m_keyboard.SelectIndex(-1);
}

QString CKeyFunPickDlg::fnTitle() const
{
    // The key is named by its factory normal function; an index outside the table leaves the name
    // empty.
    const QString key = m_keyIndex >= 0 && m_keyIndex < MaxKeys ? FunctionLabel(g_defKEY[m_keyIndex].normal) : QString();
    return Text(Tx::fn_title).arg(key, FunctionLabel(m_result.fn, MacroNameOf));
}

void CKeyFunPickDlg::SwitchPage(int page)
{
    // The Fn layer plays no macros: its keyboard page takes the macro page's place.
    const bool fnLayer = FnLayer();
    // The remap happens before anything else, so callers may ask for the macro page in either
    // mode.
    if (fnLayer && page == PickerChoice::MacroPage)
        page = PickerChoice::KeyboardPage;
    // Everything is hidden and unselected first, so exactly the new page's controls end up
    // visible.
    for (CPngBtn &button : m_category)
        button.SetSelected(false);
    showIfCreated(m_display, false);
    for (CPngBtn &box : m_boxes)
        showIfCreated(box, false);
    m_tree.hide();
    showIfCreated(m_media, false);
    showIfCreated(m_keyboard, false);
    switch (page) {
    case PickerChoice::ComboPage:
        showIfCreated(m_display, true);
        for (CPngBtn &box : m_boxes)
            showIfCreated(box, true);
        break;
    case PickerChoice::MacroPage:
        // An empty tree is rebuilt on every visit; once it holds items, it keeps the folder
        // contents it read the first time.
        if (m_tree.topLevelItemCount() == 0)
            BuildMacroTree();
        m_tree.show();
        break;
    case PickerChoice::MediaPage:
        showIfCreated(m_media, true);
        break;
    case PickerChoice::KeyboardPage:
        // The keyboard page exists only in the Fn layer; anywhere else it falls through and is
        // treated as no page.
        if (fnLayer) {
            showIfCreated(m_keyboard, true);
            break;
        }
        [[fallthrough]];
    default:
        page = PickerChoice::NoPage;
        break;
    }
    if (page != PickerChoice::NoPage)
        m_category[size_t((page == PickerChoice::KeyboardPage ? PickerChoice::MacroPage : page) - 1)].SetSelected(true);
    m_page = page;
    // Only the page area is repainted, because only the texts drawn there depend on the page.
    update(PageArea);
}

void CKeyFunPickDlg::BuildMacroTree()
{
    // The item each entered folder's entries go under; a folder the tree refuses (too deep)
    // lends its entries to the nearest folder above it that the tree took.
    std::vector<QTreeWidgetItem *> parents;
    std::unordered_set<uint32_t> listed;  // ids of the macro list, without a walk of it per file
    for (const StMacro *macro : MacroList::instance())
        listed.insert(macro->MacroId);
    MacroFolderVisitor visit;
    visit.enterFolder = [&](const QFileInfo &folder) {
        // The walk enters the macro folder itself first; that folder gets no item, and its entries
        // go to the top level (a null parent).
        if (parents.empty()) {
            parents.push_back(nullptr);  // the macro folder itself: the top level
            return;
        }
        const QString name = folder.fileName();
        const QString picture = folder.filePath() + QLatin1Char('/') + name + QStringLiteral(".png");
        QTreeWidgetItem *item = m_tree.InsertItem(parents.back(), false, true, picture, name, 0, 0, TreeTextOffset);
        // A refused folder repeats its parent on the stack, so that leaveFolder's pop stays
        // balanced and its entries go to the nearest folder that was taken. For example, with A
        // taken and its subfolder B refused, B's files are listed under A.
        parents.push_back(item ? item : parents.back());
    };
    visit.leaveFolder = [&](const QFileInfo &) { parents.pop_back(); };
    visit.macro = [&](const QFileInfo &file, const StMacro &record) {
        // Ids beyond the mask, that is above 24 bits, are logged and not offered.
        if (record.MacroId > MacroIdMask) {
            WriteLog("KeyFunPick: macro file %s has id 0x%x beyond 24 bits; not offered",
                     qUtf8Printable(file.filePath()), record.MacroId);
            return;
        }
        if (!m_tree.InsertItem(parents.back(), false, false, QString(), file.completeBaseName(), record.MacroId, 0,
                               TreeTextOffset))
            return;
        if (!listed.count(record.MacroId))
            m_unlisted.insert_or_assign(record.MacroId, record);
    };
    WalkMacroFolder(MacroFolderPath(), Options().MacroDir != 0, visit);
}

uint8_t CKeyFunPickDlg::TickedBoxes() const
{
    uint8_t bits = 0;
    for (int n = 0; n < BoxCount; ++n)
        if (m_boxes[size_t(n)].IsLatched())
            bits |= BoxBits[size_t(n)];
    return bits;
}

void CKeyFunPickDlg::boxToggled(Box box)
{
    const uint8_t bit = BoxBits[size_t(box)];
    // The capture's modifiers follow the tick both ways, so unticking clears a modifier even when
    // it came from a typed combination.
    if (m_boxes[size_t(box)].IsLatched())
        m_capture.modifiers |= bit;
    else
        m_capture.modifiers &= uint8_t(~bit);
    refreshDisplay();
}

void CKeyFunPickDlg::refreshDisplay()
{
    PickerChoice choice;
    choice.capture = m_capture;
    choice.tickedBoxes = TickedBoxes();
    // The text shows the modifiers PickedModifiers derives from the capture and the ticks,
    // together with the captured keys.
    m_display.SetText(ComboLabel(PickedModifiers(choice), m_capture.key, m_capture.key2), 0);
}

void CKeyFunPickDlg::mediaChosen()
{
    const int funid = m_media.SelectedId();
    // A value of zero or less means nothing is chosen; the earlier choice, if any, stays in force.
    if (funid <= 0)
        return;
    m_mediaFunid = uint32_t(funid);
    // The label is built from the key's current record with only the function replaced, so the
    // other fields still shape it.
    KeyFunc chosen = m_result.normal;
    chosen.funid = m_mediaFunid;
    m_media.SetText(FunctionLabel(chosen, MacroNameOf), 0);
}

void CKeyFunPickDlg::keyboardChosen()
{
    const int funid = m_keyboard.SelectedId();
    if (funid <= 0)
        return;
    m_keyboardFunid = uint32_t(funid);
    KeyFunc chosen{};
    chosen.funid = m_keyboardFunid;
    m_keyboard.SetText(FunctionLabel(chosen), 0);
}

std::optional<uint32_t> CKeyFunPickDlg::selectedMacroId() const
{
    // Only leaf items are macros; a folder row or no selection gives no id.
    const TreeItemRecord *record = m_tree.FindRecord(m_tree.SelectedItem());
    if (!record || record->kind != TreeItemRecord::Leaf)
        return std::nullopt;
    return record->value;
}

void CKeyFunPickDlg::listPickedMacro(uint32_t macroId)
{
    MacroList &list = MacroList::instance();
    const auto unlisted = m_unlisted.find(macroId);
    // Only a macro that was missing from the list when the tree was built, and that is still
    // missing, is added; the log line is written only when the add succeeds.
    if (list.find(macroId) || unlisted == m_unlisted.end())
        return;
    if (list.add(unlisted->second))
        WriteLog("KeyFunPick: macro 0x%06x (%s) added to the macro list", macroId,
                 qUtf8Printable(MacroNameOf(macroId).value_or(QString())));
}

void CKeyFunPickDlg::Ok()
{
    PickerChoice choice;
    // A snapshot of every page's input; the result functions decide from choice.page which part
    // counts.
    choice.page = m_page;
    choice.capture = m_capture;
    choice.tickedBoxes = TickedBoxes();
    choice.macroId = selectedMacroId();
    choice.mediaFunid = m_mediaFunid;
    choice.keyboardFunid = m_keyboardFunid;
    const std::optional<KeyInfo> result =
        FnLayer() ? PickerFnOkResult(choice, m_result) : PickerOkResult(choice, m_result);
    if (!result) {
        // The specific message applies only to a combination of modifiers with no key; every other
        // failure shows the general message, and the dialog stays open.
        const bool needsKey = m_page == PickerChoice::ComboPage
            && PickedComboFault(choice) == CombinationFault::ModifiersWithoutKey;
        ShowMessage(this, needsKey ? Text(Tx::combo_needs_key) : Text(Tc::msg3));
        return;
    }
    // In the Fn layer m_page is never the macro page, so only a normal pick can add a macro to the
    // list.
    if (m_page == PickerChoice::MacroPage)
        listPickedMacro(*choice.macroId);
    // The caller's record is replaced only when OK succeeds; Cancel leaves it as it was.
    m_result = *result;
    done(ResultOk);
}

void CKeyFunPickDlg::Cancel()
{
    done(ResultCancel);
}

void CKeyFunPickDlg::reject()
{
    // Escape and closing the window go through reject, so they end with ResultCancel (2) instead
    // of QDialog's own rejected code.
    Cancel();
}

void CKeyFunPickDlg::RestoreDefault()
{
    const std::optional<KeyInfo> factory =
        FnLayer() ? DefaultFnRecord(m_keyIndex, m_result) : DefaultKeyRecord(m_keyIndex);
    // With no default there is no question at all, and a declined confirmation keeps the dialog
    // open.
    if (!factory || AskConfirm(this, Text(Tc::msg14)) != CMsgDlg::ResultOk)
        return;
    m_result = *factory;
    done(ResultOk);
}

void CKeyFunPickDlg::captureKey(const QKeyEvent &event)
{
    // X11 repeats a held key as release/press pairs; only the first press counts.
    if (event.isAutoRepeat())
        return;
    const bool release = event.type() == QEvent::KeyRelease;
    // The capture and the shared history are updated in place; the display is redrawn only when
    // the call reports a change.
    if (PickerCaptureEvent(m_capture, SharedPickerHistory(), VirtualKeyOfEvent(event), release,
                           std::chrono::steady_clock::now()))
        refreshDisplay();
}

bool CKeyFunPickDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    // The filter sees events for the whole application, so it keeps only those for this dialog or
    // its children.
    if (!target || (target != this && !isAncestorOf(target)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Outside the combination page, keys are not captured, and answerKey decides whether each one
    // is swallowed.
    if (m_page != PickerChoice::ComboPage)
        return answerKey(*key);
    if (type == QEvent::ShortcutOverride) {
        // An accepted shortcut override makes Qt deliver the key as a normal press, so an
        // application shortcut cannot take it from the capture.
        key->accept();  // every key is the capture's, none a shortcut
        return true;
    }
    // Returning true keeps the key from the focused control, for example the tree's own key
    // navigation.
    captureKey(*key);
    return true;
}

// Outside the capture, Escape cancels and Enter is OK; the other keys that could press a button
// or open help do nothing.
bool CKeyFunPickDlg::answerKey(const QKeyEvent &key)
{
    // Only presses act; the matching releases do nothing, so each key acts once.
    if (key.type() == QEvent::KeyPress && key.key() == Qt::Key_Escape)
        Cancel();
    else if (key.type() == QEvent::KeyPress && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter))
        Ok();
    // Whether the key is consumed is decided by IsSwallowedKey, whether or not it acted.
    return IsSwallowedKey(&key);
}

bool CKeyFunPickDlg::event(QEvent *event)
{
    // A close message from the window registry cancels, like the close region.
    if (event->type() == WinMessage::eventType() && static_cast<WinMessage *>(event)->msg == Msg::Close) {
        Cancel();
        return true;
    }
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode)
        return true;  // no help
    return QDialog::event(event);
}

std::vector<CKeyFunPickDlg::PaintedText> CKeyFunPickDlg::PaintedTexts() const
{
    std::vector<PaintedText> texts;
    const auto aboveControl = [](const QRect &control) {
        // A 20-pixel strip from 25 to 5 pixels above a control, 5 to 220 pixels from its left
        // edge.
        return Edges(control.left() + 5, control.top() - 25, control.left() + 220, control.top() - 5);
    };
    switch (m_page) {
    case PickerChoice::ComboPage:
        texts.push_back({Text(Tc::combo_tips), aboveControl(m_display.geometry())});
        for (int n = 0; n < BoxCount; ++n) {
            const QRect box = m_boxes[size_t(n)].geometry();
            // Each label sits 5 pixels to the right of its box, is 40 pixels wide and is as tall
            // as the box.
            const int right = box.left() + box.width();
            texts.push_back({QString::fromLatin1(BoxLabels[n]),
                             Edges(right + 5, box.top(), right + 45, box.top() + box.height())});
        }
        break;
    case PickerChoice::MacroPage: {
        const QRect tree = m_tree.geometry();
        const int bottom = tree.top() + tree.height();
        texts.push_back({Text(Tc::macro_list), Edges(tree.left() + 5, tree.top() - 20, tree.left() + 220, tree.top() - 2)});
        if (m_tree.topLevelItemCount() == 0)
            texts.push_back({Text(Tc::msg9), Edges(tree.left(), bottom, tree.left() + 320, bottom + 20), true});
        break;
    }
    case PickerChoice::MediaPage:
        texts.push_back({Text(Tc::page3), aboveControl(m_media.geometry())});
        break;
    case PickerChoice::KeyboardPage:
        texts.push_back({Text(Tx::keyboard_list), aboveControl(m_keyboard.geometry())});
        break;
    default:
        break;
    }
    const bool fnLayer = FnLayer();
    if (fnLayer)
        texts.push_back({Text(Tx::fn_no_macro), NoMacroLineRect});
    // Macro-only mode draws no title, since its page has no single key to name.
    if (!m_macroOnly)
        texts.push_back({m_title, fnLayer ? FnTitleRect : TitleRect});
    return texts;
}

void CKeyFunPickDlg::Render(QPainter &painter) const
{
    // The background is stretched to the logical window size, so a high-resolution picture fills
    // the same area.
    painter.drawImage(QRect(QPoint(0, 0), size()), m_background);
    if (m_macroOnly) {  // the skin's restore icon, covered by the title bar's column beside it
        // The one-pixel column 3 pixels left of the restore icon is stretched over it, hiding the
        // icon while the restore region is hidden.
        const QRect column(RestoreRect.left() - 3, RestoreRect.top(), 1, RestoreRect.height());
        painter.drawImage(RestoreRect, CropImage(m_background, column));
    }
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    for (const PaintedText &text : PaintedTexts()) {
        if (text.wrapped) {
            DrawWrappedText(painter, text.rect, text.text, WrapPlacement::Centred);
            continue;
        }
        painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(text.text, Qt::ElideRight, text.rect.width()));
    }
}

void CKeyFunPickDlg::paintEvent(QPaintEvent *)
{
    // The frame is rendered at the screen's pixel ratio on black and then copied in one step.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CKeyFunPickDlg::mousePressEvent(QMouseEvent *event)
{
    // Any click on the window closes an open skinned menu first.
    CloseSkinnedMenu();
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

bool RunKeyFunctionPicker(QWidget *owner, int keyIndex, KeyInfo &key)
{
    CKeyFunPickDlg dialog(owner);
    dialog.SetKeyIndex(keyIndex);
    dialog.SetResult(key);
    // An index outside 0 to KeyCount - 1 (such as PickerMacroOnlyIndex) selects macro-only mode.
    dialog.SetMacroOnly(keyIndex < 0 || keyIndex >= KeyCount);
    if (dialog.Run() != CKeyFunPickDlg::ResultOk)
        return false;
    // The key is written only on OK; on cancel or a failed start it keeps its value.
    key = dialog.Result();
    return true;
}

bool RunFnKeyFunctionPicker(QWidget *owner, int keyIndex, KeyInfo &key)
{
    // Also bounded by MaxKeys, the size of the factory table fnTitle reads; with a bad index no
    // dialog opens and the key is untouched.
    if (keyIndex < 0 || keyIndex >= KeyCount || keyIndex >= MaxKeys)
        return false;
    CKeyFunPickDlg dialog(owner);
    dialog.SetKeyIndex(keyIndex);
    dialog.SetResult(key);
    dialog.SetFnLayer(true);
    if (dialog.Run() != CKeyFunPickDlg::ResultOk)
        return false;
    key = dialog.Result();
    return true;
}
