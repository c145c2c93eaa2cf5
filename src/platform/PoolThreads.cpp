/*
 * Waits only in address-sanitizer builds, and then until no thread of this process carries the
 * name Qt gives its pool threads, polling every millisecond for at most a second; in other builds
 * the function has an empty body.
 */
#include "platform/PoolThreads.h"

#if defined(__SANITIZE_ADDRESS__)
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace {
bool poolThreadRuns()
{
    std::error_code error;
    // When the task folder cannot be opened, error is set and the loop sees no entries, so no pool
    // thread is reported and the wait ends at once.
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "Thread (pooled)")
            return true;
    }
    return false;
}
}  // namespace
#endif

void WaitForPoolThreadsToEnd()
{
#if defined(__SANITIZE_ADDRESS__)
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (poolThreadRuns() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
}
