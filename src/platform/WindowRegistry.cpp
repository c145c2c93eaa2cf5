#include "platform/WindowRegistry.h"

#include <mutex>
#include <vector>

namespace {
struct Entry {
    QString title;
    QPointer<QObject> window;
};
std::mutex registryMutex;
std::vector<Entry> entries;
}  // namespace

void WindowRegistry::add(const QString &title, QObject *window)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(entries, [window](const Entry &e) { return e.window == window || e.window.isNull(); });
    entries.push_back({title, window});
}

void WindowRegistry::remove(QObject *window)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(entries, [window](const Entry &e) { return e.window == window || e.window.isNull(); });
}

QObject *WindowRegistry::find(const QString &title)
{
    std::lock_guard lock(registryMutex);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->title == title && !it->window.isNull())
            return it->window.data();
    return nullptr;
}
