#pragma once
// The keyboard's sequence lock held by another thread, as an apply or a report sequence holds
// it, until release() or the end of the scope.
#include "device/CUSBDriver.h"

#include <future>
#include <thread>

class HeldSequenceLock {
public:
    explicit HeldSequenceLock(CUSBDriver &driver)
        : m_holder([this, &driver] {
              const SequenceLock lock = driver.LockSequence();
              m_held.set_value();
              m_release.get_future().wait();
          })
    {
        m_held.get_future().wait();
    }
    ~HeldSequenceLock() { release(); }
    HeldSequenceLock(const HeldSequenceLock &) = delete;
    HeldSequenceLock &operator=(const HeldSequenceLock &) = delete;

    void release()
    {
        if (!m_holder.joinable())
            return;
        m_release.set_value();
        m_holder.join();
    }

private:
    std::promise<void> m_held, m_release;
    std::thread m_holder;
};
