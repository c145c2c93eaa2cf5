#pragma once
// The open handles. A handle is a number that is never reused, so a closed or made-up handle is
// recognised and refused instead of being followed.
#include "Backend.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace lowerdev {

class OpenCollection {
public:
    OpenCollection(std::unique_ptr<Device> device, std::string product);
    ~OpenCollection();
    OpenCollection(const OpenCollection &) = delete;
    OpenCollection &operator=(const OpenCollection &) = delete;

    Device &device() { return *device_; }
    const std::string &product() const { return product_; }
    // Wakes a waiting readInput; a wake nobody waited for ends the next wait at once.
    void wake();
    // Waits for an input report: bytes, 0 (time-out or woken), -1 (failure).
    int readInput(uint8_t *buffer, uint32_t length, int timeoutMs);

private:
    std::unique_ptr<Device> device_;
    std::string product_;
    int wakeFd_;
};

class HandleTable {
public:
    static HandleTable &instance();

    uintptr_t add(std::shared_ptr<OpenCollection> collection);
    std::shared_ptr<OpenCollection> find(uintptr_t handle);
    std::shared_ptr<OpenCollection> remove(uintptr_t handle);

private:
    std::mutex mutex_;
    uintptr_t next_ = 1;
    std::unordered_map<uintptr_t, std::shared_ptr<OpenCollection>> open_;
};

}  // namespace lowerdev
