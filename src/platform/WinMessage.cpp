#include "platform/WinMessage.h"

#include <QCoreApplication>

WinMessage::WinMessage(uint32_t m, uintptr_t w, intptr_t l)
    : QEvent(eventType()), msg(m), wParam(w), lParam(l) {}

// A fixed event type rather than a registered one: libmenuex.so carries its own copy of this
// class and must post events the program recognises.
QEvent::Type WinMessage::eventType()
{
    return static_cast<QEvent::Type>(QEvent::User + 0x400);
}

void PostWinMessage(QObject *target, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (target)
        QCoreApplication::postEvent(target, new WinMessage(msg, wParam, lParam));
}

intptr_t SendWinMessage(QObject *target, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (!target)
        return 0;
    WinMessage message(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &message);
    return message.result;
}
