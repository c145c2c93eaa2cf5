#pragma once
// CColorChooserDlg: the skinned colour chooser of the lighting panel's paint colour. A
// hue/saturation field and a value strip, a "#RRGGBB" field, the chosen colour beside them, and
// the twelve colours chosen last (newest first), kept in the user's option file. #000000 is no
// colour (an unpainted key) and the chooser says so. Text that is not a colour turns the field
// red and takes OK away. Unlike the other skinned windows, Enter means OK and Escape Cancel.
// The main window closes it (Cancel) with its other top windows.
#include "config/RecentColours.h"
#include "controls/CPngBtn.h"
#include "ui/lighting/CColorBtnDlg.h"
#include "ui/lighting/ColorField.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <optional>

class CColorChooserDlg : public QDialog {
    Q_OBJECT
public:
    static inline const QString WindowCaption = QStringLiteral("ColorChooserTopWindow");
    static inline const QString BackgroundFile = QStringLiteral("colordlg_nr.png");
    static inline const QSize DialogSize{440, 340};
    static inline const QRect FieldRect{20, 50, 256, 160};
    static inline const QRect ValueRect{290, 50, 20, 160};
    static inline const QRect PreviewRect{328, 50, 92, 60};
    static inline const QRect HexRect{328, 122, 92, 26};
    static inline const QRect NoteRect{20, 216, 400, 20};
    static inline const QRect RecentTitleRect{20, 238, 300, 20};
    static constexpr int RecentX = 20, RecentY = 262, RecentSize = 22, RecentStep = 34;

    // colour: 0x00BBGGRR, the colour it starts with. The recent colours come from the user's
    // option file.
    CColorChooserDlg(QWidget *owner, uint32_t colour);
    ~CColorChooserDlg() override;

    // Sets the window up: without its skin picture it draws a plain dark background instead.
    void Initialise();
    // Initialise, then run modally: Accepted (OK) or Rejected.
    int Run();

    // The chosen colour, 0x00BBGGRR (0: no colour); while the field holds no colour, the last one
    // it did.
    uint32_t Color() const { return m_colour; }
    void SetColor(uint32_t colour);
    bool HexValid() const { return m_hexValid; }
    // Whether the chooser shows the "no colour" note.
    bool SaysNoColour() const { return m_hexValid && m_colour == 0; }
    const RecentColours &Recent() const { return m_recent; }

    // Access for tests.
    QLineEdit &HexField() { return m_hex; }
    CColorField &Field() { return m_field; }
    CColorField &ValueStrip() { return m_value; }
    CPngBtn &OkButton() { return m_ok; }
    CPngBtn &CancelButton() { return m_cancel; }
    CColorBtnDlg &RecentSwatch(int slot) { return m_recentSwatches[size_t(slot)]; }
    void Render(QPainter &painter) const;

public slots:
    void accept() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createControls();
    bool handleKey(QKeyEvent *event);
    // The colour and its hue, saturation and value; the field's text follows unless typed.
    void showColour(uint32_t colour, const Hsv &hsv, bool fromField);
    void hexEdited(const QString &text);
    void setHexValid(bool valid);
    void showRecent();

    uint32_t m_colour;
    Hsv m_hsv;
    bool m_hexValid = true;
    bool m_settingHex = false;
    RecentColours m_recent;
    QImage m_background;
    QFont m_font;
    CColorField m_field{CColorField::HueSaturation, this};
    CColorField m_value{CColorField::Value, this};
    QLineEdit m_hex{this};
    CPngBtn m_close{this}, m_ok{this}, m_cancel{this};
    std::array<CColorBtnDlg, RecentColours::Capacity> m_recentSwatches;
};

// The paint colour of game group `group` of the profile with that id, chosen with the chooser
// over owner, starting from shown. The chooser runs its own event loop, in which the profiles
// may be read again (the store is rebuilt): the profile is looked up by its id once the chooser
// ends. The colour written, or nothing when the chooser was cancelled or the profile is gone
// (which a box and the log say).
std::optional<uint32_t> ChoosePaintColour(QWidget *owner, uint32_t shown, uint32_t profileId, int group);
