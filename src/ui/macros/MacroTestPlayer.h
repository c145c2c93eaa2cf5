#pragma once
// MacroTestPlayer: the event list's test play. It walks through what the keyboard would play for
// the open macro (MacroPlaySchedule), in real time, and tells which key event is playing, so the
// list can highlight it: a raised delay or a dropped tail shows as it would on the keyboard. A
// macro that plays a number of times plays its passes; the two repeat modes loop until Stop.
// Nothing is sent anywhere.
#include "apply/MacroPlaySchedule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class MacroTestPlayer : public QObject {
public:
    // playing: the key event now playing (its index among the macro's key events), -1 when the
    // play ended.
    explicit MacroTestPlayer(std::function<void(int keyEvent)> playing);

    void Start(const StMacro &macro);
    void Stop();
    bool Playing() const { return m_timer.isActive(); }

private:
    void step();

    std::function<void(int)> m_playing;
    PlaySchedule m_schedule;
    bool m_repeats = false;  // loops until Stop
    QElapsedTimer m_clock;
    QTimer m_timer;
    int m_shown = -2;  // the event last told, as pass * events + event
};
