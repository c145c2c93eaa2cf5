#include "HandleTable.h"

#include "Support.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lowerdev {

OpenCollection::OpenCollection(std::unique_ptr<Device> device, std::string product)
    : device_(std::move(device)), product_(std::move(product)),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

OpenCollection::~OpenCollection()
{
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void OpenCollection::wake()
{
    const uint64_t one = 1;
    if (wakeFd_ >= 0)
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

int OpenCollection::readInput(uint8_t *buffer, uint32_t length, int timeoutMs)
{
    const int input = device_->inputFd();
    if (input < 0 || wakeFd_ < 0 || length == 0) {
        Fail(EINVAL);
        return -1;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (true) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? int(left.count()) : 0;
        }
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {input, POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            Fail(errno);
            return -1;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
            return 0;
        }
        if (fds[1].revents & POLLIN) {
            const int got = device_->readInput(buffer, length);
            if (got != 0)
                return got;
            continue;  // not a report of this collection: keep waiting
        }
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            Fail(ENODEV);  // the device went away
            return -1;
        }
        if (ready == 0)
            return 0;
    }
}

HandleTable &HandleTable::instance()
{
    static HandleTable table;
    return table;
}

uintptr_t HandleTable::add(std::shared_ptr<OpenCollection> collection)
{
    std::lock_guard lock(mutex_);
    const uintptr_t handle = next_++;
    open_.emplace(handle, std::move(collection));
    return handle;
}

std::shared_ptr<OpenCollection> HandleTable::find(uintptr_t handle)
{
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    if (it == open_.end()) {
        Fail(EBADF);
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<OpenCollection> HandleTable::remove(uintptr_t handle)
{
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    if (it == open_.end()) {
        Fail(EBADF);
        return nullptr;
    }
    std::shared_ptr<OpenCollection> collection = std::move(it->second);
    open_.erase(it);
    return collection;
}

}  // namespace lowerdev
