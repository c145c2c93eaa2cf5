#pragma once
// Top-level windows of this process by title, so that a thread can find a window the way the
// original looked one up by its caption, and post to it without outliving it: a registered
// window calls remove() in its destructor, and posting happens under the registry's lock, so a
// message is only ever posted to a window that is still alive. Safe to use from any thread.
#include <QObject>
#include <QString>
#include <cstdint>

namespace WindowRegistry {
void add(const QString &title, QObject *window);
void remove(QObject *window);
// The most recently registered window with that title, or none. The pointer identifies the
// window; only the UI thread, which owns the windows, may use it for anything but post().
QObject *find(const QString &title);
// Whether the object is a registered, live window.
bool isWindow(QObject *window);
// Posts a window message when the window is still registered; false otherwise.
bool post(QObject *window, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
}
