#pragma once
// A window message {msg, wParam, lParam} carried as one Qt event type.
// PostWinMessage is safe from any thread; SendWinMessage runs the receiver at once (UI thread).
#include <QEvent>
#include <QObject>
#include <cstdint>

class WinMessage : public QEvent {
public:
    WinMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    static QEvent::Type eventType();

    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    intptr_t result = 0;  // answer of a sent message
};

void PostWinMessage(QObject *target, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
intptr_t SendWinMessage(QObject *target, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
