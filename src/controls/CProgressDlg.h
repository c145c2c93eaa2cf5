#pragma once
// CProgressDlg: the skinned progress window shown while the apply worker writes the keyboard.
// The worker finds it by its caption "MyProgressDlg.." in the window registry, moves the bar
// with message 1067 (wParam position) and ends it with close requests; both arrive as posted
// messages, so the worker never calls the dialog directly.
#include "controls/CPngBtn.h"

#include <QDialog>
#include <QImage>

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultCancel = 2;
    static const QString WindowCaption;

    explicit CProgressDlg(QWidget *parent = nullptr);
    ~CProgressDlg() override;

    void SetImagePaths(const QString &background, const QString &bar);
    void SetBar(int start, int top, int end, int bottom);
    void SetText(const QString &text, const QRect &rect);
    void SetRange(int minimum, int maximum);
    // The skin's progress window: its pictures, the bar's place, caption at the top, range 0..100.
    void UseSkinLayout(const QString &caption);
    void SetDebugOutput(bool on) { m_debug = on; }

    // Shows text under the caption with a Cancel button, which ends the dialog like the close
    // button (the apply is waiting for something the user may give up on).
    void ShowWaiting(const QString &text);
    QString WaitingText() const { return m_waitingText; }

    int Pos() const { return m_pos; }
    // Loads the skin and places the window; false (a close request already posted) when an
    // image is missing.
    bool Initialise();
    int Run();
    void Render(QPainter &painter) const;
    CPngBtn &CloseButton() { return m_close; }
    CPngBtn &CancelButton() { return m_cancel; }

public slots:
    void reject() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A left-button press on the background moves the window; other buttons do not.
    void mousePressEvent(QMouseEvent *event) override;
    // Hands the window to the window system's move (a hook, so that a test sees the move start).
    virtual void startMove();

private:
    void setPos(int value);

    QString m_backgroundPath, m_barPath;
    QImage m_background, m_bar;
    CPngBtn m_close;
    CPngBtn m_cancel;
    int m_min = 0, m_max = 10, m_pos = 0;
    int m_barStart = 0, m_barEnd = 0, m_barTop = 0, m_barBottom = 0;
    QString m_text;
    QRect m_textRect;
    QString m_waitingText;
    bool m_debug = false;
    QFont m_font;
};

// The right edge of the bar for a position: bar start at the minimum, bar end at the maximum.
int ProgressBarRightEdge(int pos, int minimum, int maximum, int barStart, int barEnd);
