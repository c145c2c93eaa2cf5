#pragma once
// CPngBtn: the image button behind every clickable element. It shows one of its state images
// (normal, hover, down, disabled, selected) over a copy of the parent's background, an optional
// icon and a text in three colours; it can latch, act as a toggle and show a tooltip.
#include "controls/ButtonLook.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>

class CPngBtn : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qreal DisabledOpacity = 0.4;

    explicit CPngBtn(QWidget *parent = nullptr);

    // Normal, hover and down images are the (x, y, width, height) areas of the three sources;
    // the disabled image is a second copy of the normal one, drawn faded (DisabledOpacity) with
    // its text over the background. An empty copy leaves that state without an image. The
    // normal image fixes the drawn size.
    void SetImages(int x, int y, int width, int height, const QImage &normal, const QImage &hover,
                   const QImage &down);
    void SetText(const QString &text, int textOffset = 0);
    void SetLatched(bool latched);
    void SetSelected(bool selected);
    void SetToggle(bool toggle) { m_toggle = toggle; }
    void SetFactoryStyle(bool on) { m_factoryStyle = on; }
    void SetPressShift(bool on) { m_pressShift = on; }
    void SetTooltip(const QString &text);
    void SetTextColors(const QColor &normal, const QColor &hover, const QColor &down);
    void SetTextRect(const QRect &rect);
    void SetTextFormat(int alignmentFlags);
    void SetIconImage(const QImage &icon);
    void SetIconX(int x);
    void SetSelectedImage(const QImage &image);
    void SetBackgroundImage(const QImage &image);
    void SetClipRegion(const QRegion &region);
    void SetFont(const QFont &font);

    bool IsLatched() const { return m_latched; }
    bool IsSelected() const { return m_selected; }
    bool IsHover() const { return m_hover; }
    bool IsFactoryStyle() const { return m_factoryStyle; }
    // Set once a factory has created and placed the button.
    bool IsCreated() const { return m_created; }
    void MarkCreated() { m_created = true; }
    QString Text() const { return m_text; }
    int TextOffset() const { return m_textOffset; }
    const QImage &NormalImage() const { return m_normal; }
    const QImage &BackgroundImage() const { return m_background; }

    ButtonLook CurrentLook() const;
    QColor CurrentTextColor() const;
    // Paints the whole button at (0,0) into any painter.
    void Render(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    QSize sizeHint() const override;
    // Where the text is laid out (before the text offset): the text rectangle when one is set,
    // else the whole button. A button with a part the text must stay out of narrows it.
    virtual QRect TextArea() const;

private:
    const QImage &imageFor(BtnImage which) const;
    void drawText(QPainter &painter, const QColor &color, bool shifted) const;

    QImage m_normal, m_hoverImage, m_down, m_disabled, m_icon, m_selectedImage, m_background;
    QString m_text;
    int m_textOffset = 0;
    QRect m_textRect;
    bool m_hasTextRect = false;
    int m_textFormat = 0;
    int m_iconX = 5;
    QColor m_colorNormal{200, 200, 200}, m_colorHover{100, 100, 100}, m_colorDown{0, 0, 0};
    QFont m_font;
    QRegion m_clipRegion;
    bool m_clip = false;
    bool m_factoryStyle = false;
    bool m_toggle = false;
    bool m_latched = false;
    bool m_hover = false;
    bool m_selected = false;
    bool m_pressShift = false;
    bool m_created = false;
};
