/*
 * A skinned, frameless modal window that lists every profile in store order beside a column of
 * command buttons. Run calls Initialise, which loads the background, registers the window, builds
 * the buttons and the three-column tree, and fills the tree with the current profile marked. A
 * button press or a double-click goes through pressed. It hands the marked id to the select or
 * command handler, then rebuilds the rows with fill, marking a profile that newly appeared or else
 * the one marked before. Every selection change re-runs enableButtons, and painting draws the
 * background, title and profile count through an offscreen frame.
 */
#include "ui/profiles/CProfileListDlg.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SkinnedDialog.h"
#include "platform/WindowRegistry.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <set>

namespace {
// Used both as the window title and as the name the window is registered under in WindowRegistry.
const QString WindowCaption = QStringLiteral("ProfileListTopWindow");
const QRect RowsRect(20, 50, 450, 400);
const QRect FooterRect(20, 462, 620, 36);
// Buttons stack downward from (492, 50): button n sits at y = 50 + 40n, so MoveDown (n = 9) sits
// at y = 410.
constexpr int ButtonsX = 492, ButtonsY = 50, ButtonStep = 40;

SettingsStore &store()
{
    return SettingsStore::instance();
}

QString buttonText(CProfileListDlg::Button button)
{
    switch (button) {
    case CProfileListDlg::Select:
        return Text(Tx::select_profile);
    case CProfileListDlg::Rename:
        return Text(Tc::macro_msg20);
    case CProfileListDlg::Watch:
        return Text(Tx::watch_program);
    case CProfileListDlg::Export:
        return Text(Tc::msg32);
    case CProfileListDlg::Import:
        return Text(Tc::msg33);
    case CProfileListDlg::Duplicate:
        return Text(Tx::duplicate);
    case CProfileListDlg::New:
        return Text(Tx::new_profile);
    case CProfileListDlg::Delete:
        return Text(Tc::msg35);
    case CProfileListDlg::MoveUp:
        return Text(Tx::move_up);
    case CProfileListDlg::MoveDown:
        return Text(Tx::move_down);
    case CProfileListDlg::ButtonCount:
        break;
    }
    return {};
}

// The command a button runs on the marked profile; Select is the window's own.
ProfileCommand commandOf(CProfileListDlg::Button button)
{
    // Select and ButtonCount also fall to the default; pressed sends Select to the select handler
    // and never reaches this for it.
    switch (button) {
    case CProfileListDlg::Rename:
        return ProfileCommand::Rename;
    case CProfileListDlg::Watch:
        return ProfileCommand::WatchProgram;
    case CProfileListDlg::Export:
        return ProfileCommand::Export;
    case CProfileListDlg::Import:
        return ProfileCommand::Import;
    case CProfileListDlg::Duplicate:
        return ProfileCommand::Duplicate;
    case CProfileListDlg::New:
        return ProfileCommand::New;
    case CProfileListDlg::Delete:
        return ProfileCommand::Delete;
    case CProfileListDlg::MoveUp:
        return ProfileCommand::MoveUp;
    default:
        return ProfileCommand::MoveDown;
    }
}

// A snapshot of all profile ids; pressed compares one taken before a command with one taken after
// it to find added profiles.
std::set<uint32_t> profileIds()
{
    std::set<uint32_t> ids;
    for (const ProfileRecord *profile : store().profileList())
        ids.insert(profile->profileId);
    return ids;
}
}  // namespace

CProfileListDlg::CProfileListDlg(QWidget *owner, Handlers handlers)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_handlers(std::move(handlers)), m_font(SkinFont(14, 400))
{
    // paintEvent covers the whole window with one drawn frame, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(WindowCaption);
}

CProfileListDlg::~CProfileListDlg()
{
    // Called on every destruction, including one after Initialise failed before registering.
    WindowRegistry::remove(this);
}

bool CProfileListDlg::Initialise()
{
    m_background = LoadSkinImage(QStringLiteral("prolist_nr.png"));
    // Without the skin image nothing is built or registered; the dialog ends Rejected and Run
    // returns without calling exec.
    if (m_background.isNull()) {
        done(Rejected);
        return false;
    }
    WindowRegistry::add(WindowCaption, this);
    // The window takes the background image's logical size and is centred over the owner.
    setFixedSize(LogicalSize(m_background));
    move(CentredOver(parentWidget(), LogicalSize(m_background)));
    createButtons();
    createRows();
    const ProfileRecord *current = store().currentProfile();
    // 0 when there is no current profile.
    fill(current ? current->profileId : 0);
    return true;
}

int CProfileListDlg::Run()
{
    if (!Initialise())
        return Rejected;
    return exec();
}

void CProfileListDlg::createButtons()
{
    const AppOptions &options = Options();
    CreateCloseButton(m_close, this, m_background, 7);
    connect(&m_close, &QAbstractButton::clicked, this, &QDialog::accept);
    for (int n = 0; n < ButtonCount; ++n) {
        PngButtonSetup setup;
        setup.parentBackground = &m_background;
        setup.backgroundPoint = QPoint(ButtonsX, ButtonsY + n * ButtonStep);
        setup.tooltip = options.BtnTips != 0;
        setup.text = buttonText(Button(n));
        CreatePngButton(m_buttons[size_t(n)], this, QStringLiteral("listbtn_nr.png"), QStringLiteral("listbtn_ov.png"),
                        QStringLiteral("listbtn_nr.png"), setup, setup.backgroundPoint.x(), setup.backgroundPoint.y());
        // n is captured by value, so each button reports its own index.
        connect(&m_buttons[size_t(n)], &QAbstractButton::clicked, this, [this, n] { pressed(Button(n)); });
    }
}

void CProfileListDlg::createRows()
{
    m_rows.setParent(this);
    m_rows.setGeometry(RowsRect);
    m_rows.setColumnCount(3);
    // The untitled third column holds the state text. With the last section stretched it takes
    // what remains of the 450 width after 140 and 120.
    m_rows.setHeaderLabels({Text(Tc::protitle), Text(Tx::column_program), QString()});
    m_rows.setRootIsDecorated(false);
    m_rows.setUniformRowHeights(true);
    m_rows.setSelectionMode(QAbstractItemView::SingleSelection);
    m_rows.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows.setFont(m_font);
    m_rows.setColumnWidth(0, 140);
    m_rows.setColumnWidth(1, 120);
    m_rows.header()->setStretchLastSection(true);
    const QColor text = ColorFromRef(Options().Txt_clr);
    // QString::arg fills both %1 markers with the text colour.
    m_rows.setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(14, 14, 17); color: %1; border: none;"
                                        " selection-background-color: rgb(140, 18, 30); selection-color: white; }"
                                        " QHeaderView::section { background: rgb(30, 30, 37); color: %1;"
                                        " border: none; padding: 3px; }")
                             .arg(text.name()));
    connect(&m_rows, &QTreeWidget::itemSelectionChanged, this, &CProfileListDlg::enableButtons);
    // A double-click acts as the Select button on the marked row.
    connect(&m_rows, &QTreeWidget::itemDoubleClicked, this, [this] { pressed(Select); });
}

void CProfileListDlg::fill(uint32_t id)
{
    // Rows are rebuilt from scratch each time, so labels, states and order always follow the
    // store.
    m_rows.clear();
    const ProfileRecord *current = store().currentProfile();
    // With no onKeyboard handler no profile is compared against a known keyboard profile beyond id
    // 0.
    const uint32_t onKeyboard = m_handlers.onKeyboard ? m_handlers.onKeyboard() : 0;
    QTreeWidgetItem *marked = nullptr;
    int position = 0;
    for (const ProfileRecord *profile : store().profileList()) {
        QStringList states;
        if (profile == current)
            states << Text(Tx::row_selected);
        if (profile->profileId == onKeyboard)
            states << Text(Tx::row_on_keyboard);
        // A missing unapplied handler counts as no unapplied edits; otherwise " *" follows the
        // label.
        const bool unapplied = m_handlers.unapplied && m_handlers.unapplied(*profile);
        auto *row = new QTreeWidgetItem(&m_rows, {ProfileLabel(*profile, position++) + (unapplied ? " *" : ""),
                                                  ProgramNameText(*profile), states.join(QStringLiteral(", "))});
        // The profile id is kept in column 0's user data; MarkedId and Mark read it back.
        row->setData(0, Qt::UserRole, profile->profileId);
        // The row of id wins over the current profile's. With rows [current=4, 7] and id 7, row 4
        // is marked first, then replaced by row 7; with id 9 absent, row 4 stays marked.
        if (profile->profileId == id || (!marked && profile == current))
            marked = row;
    }
    if (marked) {
        m_rows.setCurrentItem(marked);
        m_rows.scrollToItem(marked);
    }
    enableButtons();
    // Only the footer is repainted, since the profile count it shows may have changed.
    update(FooterRect);
}

uint32_t CProfileListDlg::MarkedId() const
{
    const QList<QTreeWidgetItem *> rows = m_rows.selectedItems();
    // Single selection leaves at most one selected row; with none the id is 0.
    return rows.isEmpty() ? 0 : rows.first()->data(0, Qt::UserRole).toUInt();
}

void CProfileListDlg::Mark(uint32_t id)
{
    for (int n = 0; n < m_rows.topLevelItemCount(); ++n)
        if (m_rows.topLevelItem(n)->data(0, Qt::UserRole).toUInt() == id)
            m_rows.setCurrentItem(m_rows.topLevelItem(n));
}

// A command needs a marked profile; New and Duplicate need room, and a move a place to go.
void CProfileListDlg::enableButtons()
{
    // -1 when no row is current, which disables MoveUp below.
    const int row = m_rows.indexOfTopLevelItem(m_rows.currentItem());
    const bool marked = MarkedId() != 0;
    const bool room = store().profileList().count() < uint32_t(ProfileStoreSlots);
    for (int n = 0; n < ButtonCount; ++n)
        m_buttons[size_t(n)].setEnabled(n == New ? room : marked);
    m_buttons[Duplicate].setEnabled(marked && room);
    m_buttons[MoveUp].setEnabled(marked && row > 0);
    // With 3 rows and the top one marked, MoveUp is off (row 0) and MoveDown on (0 < 2).
    m_buttons[MoveDown].setEnabled(marked && row < m_rows.topLevelItemCount() - 1);
}

// After a command the list is read again: a profile it added is marked, else the one marked
// before while it is still there.
void CProfileListDlg::pressed(Button button)
{
    CloseSkinnedMenu();
    const uint32_t id = MarkedId();
    // New is the only button that works with no row marked.
    if (id == 0 && button != New)
        return;
    const std::set<uint32_t> before = profileIds();
    if (button == Select) {
        if (m_handlers.select)
            m_handlers.select(id);
    } else if (m_handlers.command) {
        m_handlers.command(this, commandOf(button), id);
    }
    uint32_t mark = id;
    // std::set iterates ascending, so if several ids appear the largest is marked. Before {3, 5}
    // and after {3, 5, 9} marks 9; if the marked profile was deleted, fill falls back to the
    // current profile.
    for (const uint32_t added : profileIds())
        if (!before.contains(added))
            mark = added;
    fill(mark);
}

QString CProfileListDlg::FooterText() const
{
    // The count of profiles, then the slot limit, filled into the count text.
    return Text(Tx::profile_count).arg(store().profileList().count()).arg(ProfileStoreSlots);
}

void CProfileListDlg::Render(QPainter &painter) const
{
    painter.drawImage(QPoint(0, 0), m_background);
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    painter.drawText(QRect(12, 9, 300, 20), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     Text(Tx::profiles_title));
    painter.drawText(FooterRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FooterText());
}

void CProfileListDlg::paintEvent(QPaintEvent *)
{
    // Render draws into an offscreen image sized for the device pixel ratio, which is then drawn
    // onto the window in one step.
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CProfileListDlg::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    // The window has no frame, so a left press on any part not taken by a child drags the window
    // through the system.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

bool CProfileListDlg::event(QEvent *event)
{
    // A Close message rejects the dialog, as Cancel would.
    if (event->type() == WinMessage::eventType() && static_cast<WinMessage *>(event)->msg == Msg::Close) {
        reject();
        return true;
    }
    return QDialog::event(event);
}
