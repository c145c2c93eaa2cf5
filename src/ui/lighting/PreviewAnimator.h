#pragma once
// Plays the effect preview on the keyboard picture while the lighting view shows a mode other
// than Custom, with a caption under the picture saying it is one: a frame at most every 34 ms
// (under 30 a second), none while the picture is hidden (the gesture page, the window hidden to
// the tray) or the window is minimised. The lighting panel says what to preview and calls Sync
// when that may have changed; the picture's own key colours are never touched.
#include "settings/EffectPreview.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPointF>
#include <functional>
#include <optional>
#include <vector>

class CKBColorDlg;

class PreviewAnimator : public QObject {
public:
    static constexpr int FrameMs = 34;

    // settings: what to preview now, none when nothing should be previewed.
    using SettingsSource = std::function<std::optional<PreviewSettings>()>;
    PreviewAnimator(CKBColorDlg &picture, SettingsSource settings);

    // Starts or stops the preview by the settings, the picture's view and its visibility, and
    // shows the present frame at once.
    void Sync();
    bool Running() const { return m_timer.isActive(); }
    const QLabel &Caption() const { return m_caption; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    std::optional<PreviewSettings> wanted() const;
    void showFrame(const PreviewSettings &settings);
    void stop();
    void placeCaption();
    const std::vector<QPointF> &keyCentres();

    CKBColorDlg &m_picture;
    SettingsSource m_settings;
    QBasicTimer m_timer;
    QElapsedTimer m_clock;
    QLabel m_caption;  // beside the picture, in its parent
    std::vector<QPointF> m_centres;  // made on the first frame: the layout is loaded by then
};
