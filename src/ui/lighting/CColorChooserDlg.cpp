/*
 * A frameless modal dialog for picking a colour. The field, the value strip, the hex text and the
 * recent swatches all feed showColour, which keeps m_colour, m_hsv, the controls and the preview
 * in step. Initialise must run before exec, as Run does, because it loads the skin, registers the
 * window and creates the controls. OK is refused while the hex text does not parse, and accepting
 * adds the colour to the saved recent list. ChoosePaintColour runs the dialog and stores the
 * result as a group's paint colour in the profile, which it looks up again after the dialog
 * closes.
 */
#include "ui/lighting/CColorChooserDlg.h"

#include "WinMessage.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/HexColour.h"
#include "config/OptionFile.h"
#include "controls/CMsgDlg.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "controls/OffscreenFrame.h"
#include "controls/SkinFont.h"
#include "controls/SkinImage.h"
#include "controls/SkinnedDialog.h"
#include "platform/WindowRegistry.h"
#include "settings/ProfileRecord.h"
#include "settings/SettingsStore.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
const QColor PlainBackground(18, 18, 22);     // without the skin picture
const QColor NoColourFill(0x12, 0x12, 0x12);  // the preview of no colour: a dark key...
const QColor NoColourStroke(224, 36, 56);     // ...struck through
constexpr uint32_t SwatchFrame = 0x46463C;
constexpr uint32_t SwatchSelectedFrame = 0x3824E0;  // the skin's red
constexpr int HexFieldMaxChars = 16;

QString hexFieldStyle(bool valid)
{
    const QString text = ColorFromRef(Options().Txt_clr).name();
    // The valid style takes its text colour from the options' Txt_clr; the invalid style is a
    // fixed red field with white text.
    return valid ? QStringLiteral("QLineEdit { background: rgb(14, 14, 17); color: %1;"
                                  " border: 1px solid rgb(70, 70, 84); selection-background-color: rgb(140, 18, 30); }")
                       .arg(text)
                 : QStringLiteral("QLineEdit { background: rgb(96, 12, 20); color: white;"
                                  " border: 1px solid rgb(240, 50, 60); selection-background-color: rgb(140, 18, 30); }");
}
}  // namespace

CColorChooserDlg::CColorChooserDlg(QWidget *owner, uint32_t colour)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_colour(colour & 0xFFFFFF),
      m_hsv(HsvOfColorRef(m_colour, Hsv{0, 255, 0})),
      m_recent(RecentColours::load(UserOptionsPath())),
      m_font(SkinFont(14, 400))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(WindowCaption);
}

CColorChooserDlg::~CColorChooserDlg()
{
    // This undoes the registration that Initialise adds under WindowCaption.
    WindowRegistry::remove(this);
}

void CColorChooserDlg::Initialise()
{
    m_background = LoadSkinImage(BackgroundFile);
    // A missing skin still gives a working dialog: a plain image of the dialog's size stands in,
    // and the buttons take their backgrounds from it.
    if (m_background.isNull()) {
        WriteLog("ColorChooser: skin %s missing or undecodable, a plain background is drawn",
                 qUtf8Printable(BackgroundFile));
        m_background = QImage(DialogSize, QImage::Format_ARGB32_Premultiplied);
        m_background.fill(PlainBackground);
    }
    WindowRegistry::add(WindowCaption, this);
    // The size is fixed before createControls, because the OK and Cancel positions are computed
    // from width() and height().
    setFixedSize(DialogSize);
    move(CentredOver(parentWidget(), DialogSize));
    createControls();
    // showColour fills the field, the value strip, the hex text and the swatch selection from the
    // starting colour. The hex text is then selected, so typing replaces it.
    showColour(m_colour, m_hsv, false);
    m_hex.selectAll();
    m_hex.setFocus();
}

int CColorChooserDlg::Run()
{
    Initialise();
    return exec();
}

void CColorChooserDlg::createControls()
{
    const AppOptions &options = Options();
    CreateCloseButton(m_close, this, m_background, 7);
    connect(&m_close, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        reject();
    });
    // Cancel sits 30 pixels from the right edge and 15 from the bottom. OK sits one button width
    // plus 20 pixels to its left.
    const QPoint cancelAt(width() - options.BtnWH.x - 30, height() - options.BtnWH.y - 15);
    const QPoint okAt = cancelAt - QPoint(options.BtnWH.x + 20, 0);
    auto makeButton = [&](CPngBtn &button, const QPoint &at, const QString &text) {
        PngButtonSetup setup;
        setup.parentBackground = &m_background;
        setup.backgroundPoint = at;
        setup.tooltip = options.BtnTips != 0;
        setup.text = text;
        CreatePngButton(button, this, QStringLiteral("btn_nr.png"), QStringLiteral("btn_ov.png"),
                        QStringLiteral("btn_nr.png"), setup, at.x(), at.y());
    };
    makeButton(m_ok, okAt, Text(Tc::ok));
    makeButton(m_cancel, cancelAt, Text(Tc::cancel));
    connect(&m_ok, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        accept();
    });
    connect(&m_cancel, &QAbstractButton::clicked, this, [this] {
        CloseSkinnedMenu();
        reject();
    });

    m_field.setGeometry(FieldRect);
    m_value.setGeometry(ValueRect);
    for (CColorField *area : {&m_field, &m_value})
        area->SetPickHandler([this](const Hsv &picked) { showColour(ColorRefOfHsv(picked), picked, false); });

    m_hex.setGeometry(HexRect);
    m_hex.setFont(SkinFont(15, 600));
    m_hex.setAlignment(Qt::AlignCenter);
    m_hex.setMaxLength(HexFieldMaxChars);
    m_hex.setStyleSheet(hexFieldStyle(true));
    // The filter lets Return, Enter, Escape and F1 typed in the hex field act on the dialog
    // instead of the line edit.
    m_hex.installEventFilter(this);
    connect(&m_hex, &QLineEdit::textChanged, this, &CColorChooserDlg::hexEdited);

    // Every slot's swatch is placed RecentStep pixels after the previous one; showRecent then
    // hides the slots beyond the stored colours.
    for (int slot = 0; slot < RecentColours::Capacity; ++slot) {
        CColorBtnDlg &swatch = m_recentSwatches[size_t(slot)];
        swatch.setParent(this);
        swatch.setGeometry(RecentX + slot * RecentStep, RecentY, RecentSize, RecentSize);
        swatch.SetFrameColor(SwatchFrame);
        swatch.SetSelectedFrameColor(SwatchSelectedFrame);
        swatch.SetIndex(slot);
    }
    showRecent();
}

void CColorChooserDlg::SetColor(uint32_t colour)
{
    colour &= 0xFFFFFF;
    showColour(colour, HsvOfColorRef(colour, m_hsv), false);
}

void CColorChooserDlg::showColour(uint32_t colour, const Hsv &hsv, bool fromField)
{
    m_colour = colour;
    m_hsv = hsv;
    m_field.SetHsv(hsv);
    m_value.SetHsv(hsv);
    // A change that came from the hex field leaves the text as typed. Otherwise m_settingHex keeps
    // the rewrite from re-entering hexEdited, and the field is marked valid again.
    if (!fromField) {
        m_settingHex = true;
        m_hex.setText(HexColourText(colour));
        m_settingHex = false;
        setHexValid(true);
    }
    for (int slot = 0; slot < RecentColours::Capacity; ++slot) {
        CColorBtnDlg &swatch = m_recentSwatches[size_t(slot)];
        // Only visible swatches can be selected, so a hidden slot still holding some colour never
        // lights up.
        swatch.SetSelected(swatch.isVisibleTo(this) && swatch.Color() == colour);
    }
    // Only the dialog's own preview and note rectangles are invalidated here.
    update(PreviewRect.united(NoteRect));
}

void CColorChooserDlg::hexEdited(const QString &text)
{
    if (m_settingHex)
        return;
    // Text that does not parse marks the field invalid and disables OK, but the last parsed colour
    // stays shown.
    const std::optional<uint32_t> colour = ParseHexColour(text);
    setHexValid(colour.has_value());
    if (colour)
        showColour(*colour, HsvOfColorRef(*colour, m_hsv), true);
}

void CColorChooserDlg::setHexValid(bool valid)
{
    // The style, the OK button and the note are updated only when validity actually changes.
    if (valid == m_hexValid)
        return;
    m_hexValid = valid;
    m_hex.setStyleSheet(hexFieldStyle(valid));
    m_ok.setEnabled(valid);
    update(PreviewRect.united(NoteRect));
}

void CColorChooserDlg::showRecent()
{
    const std::vector<uint32_t> &colours = m_recent.colours();
    for (int slot = 0; slot < RecentColours::Capacity; ++slot) {
        CColorBtnDlg &swatch = m_recentSwatches[size_t(slot)];
        const bool used = size_t(slot) < colours.size();
        if (used)
            swatch.SetColor(colours[size_t(slot)]);
        swatch.setVisible(used);
        // A slot past the stored list is hidden and unselected; its colour is left unchanged.
        swatch.SetSelected(used && colours[size_t(slot)] == m_colour);
    }
}

void CColorChooserDlg::accept()
{
    // This guards every route to acceptance while the hex text is invalid, including Return and
    // Enter, not only the disabled OK button.
    if (!m_hexValid)
        return;
    // The colour is the user's whatever happens to the list of recent ones.
    m_recent.add(m_colour);
    // A failed save is logged and shown to the user, but the dialog still closes with the colour
    // accepted.
    if (const FileResult saved = m_recent.save(UserOptionsPath()); !saved) {
        WriteLog("ColorChooser: %s", qUtf8Printable(saved.reason));
        ShowMessage(this, saved.reason);
    }
    QDialog::accept();
}

bool CColorChooserDlg::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F1:
        // F1 is consumed with no action.
        return true;
    default:
        return false;
    }
}

bool CColorChooserDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_hex && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void CColorChooserDlg::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool CColorChooserDlg::event(QEvent *event)
{
    if (event->type() != WinMessage::eventType())
        return QDialog::event(event);
    const auto *message = static_cast<WinMessage *>(event);
    // Every message of this type is consumed, including unknown ones. A swatch click is honoured
    // only for an index inside the current recent list, and its wParam is not used.
    if (message->msg == Msg::Close) {
        reject();
    } else if (message->msg == Msg::SwatchClicked && message->lParam >= 0
               && size_t(message->lParam) < m_recent.colours().size()) {
        SetColor(m_recent.colours()[size_t(message->lParam)]);
    }
    return true;
}

void CColorChooserDlg::Render(QPainter &painter) const
{
    painter.drawImage(QPoint(0, 0), m_background);
    painter.setFont(m_font);
    painter.setPen(ColorFromRef(Options().Txt_clr));
    const QRect captionRect(12, 9, 300, 20);
    // The caption is elided to the width of its 300-pixel rectangle; the recent-colours title is
    // not elided.
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(Text(Tx::colour_title), Qt::ElideRight, captionRect.width()));
    painter.drawText(RecentTitleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text(Tx::recent_colours));
    if (SaysNoColour())
        DrawWrappedText(painter, NoteRect, Text(Tx::no_colour), WrapPlacement::Centred);

    // Colour 0 counts as no colour. It is previewed as a dark box crossed by a red diagonal,
    // clipped to the preview rectangle.
    if (m_colour != 0) {
        painter.fillRect(PreviewRect, ColorFromRef(m_colour));
        return;
    }
    painter.fillRect(PreviewRect, NoColourFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(PreviewRect);
    painter.setPen(QPen(NoColourStroke, 3));
    painter.drawLine(PreviewRect.bottomLeft(), PreviewRect.topRight());
    painter.restore();
}

void CColorChooserDlg::paintEvent(QPaintEvent *)
{
    const QImage frame = OffscreenFrame(size(), devicePixelRatioF(), Qt::black, [this](QPainter &painter) { Render(painter); });
    QPainter(this).drawImage(0, 0, frame);
}

void CColorChooserDlg::mousePressEvent(QMouseEvent *event)
{
    CloseSkinnedMenu();
    // A left press on the dialog's own surface starts a system move, since the frameless window
    // has no title bar to drag.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

std::optional<uint32_t> ChoosePaintColour(QWidget *owner, uint32_t shown, uint32_t profileId, int group)
{
    // An out-of-range group returns before any dialog is shown.
    if (group < 0 || group >= GameGroupCount)
        return std::nullopt;
    CColorChooserDlg chooser(owner, shown);
    if (chooser.Run() != QDialog::Accepted)
        return std::nullopt;
    // The profile is looked up by id only after the modal dialog closes. If it was deleted in the
    // meantime, the choice is logged and reported instead of stored.
    ProfileRecord *profile = SettingsStore::instance().findProfile(profileId);
    if (!profile) {
        WriteLog("ColorChooser: profile %06X is gone; the paint colour %s is not kept", profileId,
                 qUtf8Printable(HexColourText(chooser.Color())));
        ShowMessage(owner, Text(Tx::profile_gone));
        return std::nullopt;
    }
    profile->groupPaintColours[group] = chooser.Color();
    return chooser.Color();
}
