#include "platform/WindowRegistry.h"

#include "WinMessage.h"

#include <mutex>
#include <vector>

namespace {
struct Entry {
    QString title;
    QObject *window;
};
std::mutex registryMutex;
std::vector<Entry> entries;  // guarded by registryMutex

bool registered(QObject *window)
{
    for (const Entry &e : entries)
        if (e.window == window)
            return true;
    return false;
}
}  // namespace

void WindowRegistry::add(const QString &title, QObject *window)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(entries, [window](const Entry &e) { return e.window == window; });
    entries.push_back({title, window});
}

void WindowRegistry::remove(QObject *window)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(entries, [window](const Entry &e) { return e.window == window; });
}

QObject *WindowRegistry::find(const QString &title)
{
    std::lock_guard lock(registryMutex);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->title == title)
            return it->window;
    return nullptr;
}

bool WindowRegistry::isWindow(QObject *window)
{
    std::lock_guard lock(registryMutex);
    return window && registered(window);
}

bool WindowRegistry::post(QObject *window, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard lock(registryMutex);
    if (!window || !registered(window))
        return false;
    PostWinMessage(window, msg, wParam, lParam);
    return true;
}
