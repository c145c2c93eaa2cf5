#pragma once
// Top-level windows of this process by title, so that a thread can find a window the way the
// original looked one up by its caption, and post to it without outliving it. A window is known
// by the registration number add() gives it, never by its address: numbers are not reused, so a
// message meant for a closed window can never reach a new window that took its place in memory.
// A registered window calls remove() in its destructor, and posting happens under the registry's
// lock, so a message is only ever posted to a window that is still alive. Safe from any thread.
#include <QObject>
#include <QString>
#include <cstdint>

using WindowId = uint64_t;
constexpr WindowId NoWindow = 0;

namespace WindowRegistry {
// Registers window under title and returns its new number.
WindowId add(const QString &title, QObject *window);
// Drops every registration of window.
void remove(QObject *window);
// The most recently registered window with that title, or NoWindow.
WindowId find(const QString &title);
// Whether the number belongs to a registered, live window.
bool isWindow(WindowId window);
// Posts a window message when the window is still registered; false otherwise.
bool post(WindowId window, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
}
