#pragma once
// A window message {msg, wParam, lParam} carried as one Qt event type. The program and
// libmenuex.so (which sends a menu choice as one) both compile this header, so it is complete
// here and uses a fixed event type rather than a registered one.
// PostWinMessage is safe from any thread; SendWinMessage runs the receiver at once (UI thread).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdint>

class WinMessage : public QEvent {
public:
    WinMessage(uint32_t m, uintptr_t w, intptr_t l) : QEvent(eventType()), msg(m), wParam(w), lParam(l) {}
    static QEvent::Type eventType() { return static_cast<QEvent::Type>(QEvent::User + 0x400); }

    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    intptr_t result = 0;  // answer of a sent message
};

inline void PostWinMessage(QObject *target, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0)
{
    if (target)
        QCoreApplication::postEvent(target, new WinMessage(msg, wParam, lParam));
}

inline intptr_t SendWinMessage(QObject *target, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0)
{
    if (!target)
        return 0;
    WinMessage message(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &message);
    return message.result;
}
