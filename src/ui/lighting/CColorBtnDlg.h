#pragma once
// CColorBtnDlg: the colour button, a small child window that shows one colour in a framed
// square, can be marked selected and reports a left-button release over it to its parent with
// message 1086 (wParam 1 when it was not selected, else 0; lParam its index). It never changes
// its selected flag itself.
#include <QWidget>
#include <cstdint>

class CColorBtnDlg : public QWidget {
    Q_OBJECT
public:
    explicit CColorBtnDlg(QWidget *parent = nullptr);

    // Colours are 0x00BBGGRR. Each setter repaints when the value changes.
    void SetColor(uint32_t colour);
    void SetSelected(bool selected);
    void SetSelectedFrameColor(uint32_t colour);
    void SetFrameColor(uint32_t colour);
    void SetIndex(int index) { m_index = index; }

    uint32_t Color() const { return m_colour; }
    bool IsSelected() const { return m_selected != 0; }
    uint32_t SelectedFrameColor() const { return m_selectedFrameColour; }
    uint32_t FrameColor() const { return m_frameColour; }
    int Index() const { return m_index; }

    // Paints the whole button at (0,0) into any painter.
    void Render(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    uint32_t m_colour = 0x00FF00;
    uint32_t m_selected = 0;
    uint32_t m_selectedFrameColour = 0x969696;
    uint32_t m_frameColour = 0x00FF00;
    int m_index = 0;
};
