/*
 * Keeps every registration in one vector behind one mutex, which each function holds for its whole
 * body; numbers come from a counter that only grows. add() first drops any earlier entry for the
 * same window, so a window has at most one number. find() searches newest first. post() keeps the
 * lock while it posts, so a remove() called from a destructor on another thread waits until that
 * post has finished.
 */
#include "platform/WindowRegistry.h"

#include "WinMessage.h"

#include <mutex>
#include <vector>

namespace {
struct Entry {
    WindowId id;
    QString title;
    QObject *window;
};
std::mutex registryMutex;
std::vector<Entry> entries;  // guarded by registryMutex
WindowId lastId = NoWindow;  // guarded by registryMutex

QObject *windowOf(WindowId id)
{
    for (const Entry &e : entries)
        if (e.id == id)
            return e.window;
    return nullptr;
}
}  // namespace

WindowId WindowRegistry::add(const QString &title, QObject *window)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(entries, [window](const Entry &e) { return e.window == window; });
    // lastId starts at NoWindow (0) and is incremented before use, so the first number is 1 and no
    // registration is ever numbered 0.
    entries.push_back({++lastId, title, window});
    return lastId;
}

void WindowRegistry::remove(QObject *window)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(entries, [window](const Entry &e) { return e.window == window; });
}

WindowId WindowRegistry::find(const QString &title)
{
    std::lock_guard lock(registryMutex);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->title == title)
            return it->id;
    return NoWindow;
}

bool WindowRegistry::isWindow(WindowId window)
{
    std::lock_guard lock(registryMutex);
    return window != NoWindow && windowOf(window);
}

bool WindowRegistry::post(WindowId window, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard lock(registryMutex);
    QObject *target = window != NoWindow ? windowOf(window) : nullptr;
    if (!target)
        return false;
    PostWinMessage(target, msg, wParam, lParam);
    return true;
}
