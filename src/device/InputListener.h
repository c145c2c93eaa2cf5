#pragma once
// The input-report listener: a thread that reads the keyboard's 5-byte input reports and posts
// the four data bytes of each to the main window as message 2027.
#include "lowerdev.h"
#include "platform/WindowRegistry.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CUSBDriver;

class InputListener {
public:
    InputListener(CUSBDriver &driver, WindowId target);
    ~InputListener();
    InputListener(const InputListener &) = delete;
    InputListener &operator=(const InputListener &) = delete;

    void Start();
    // Wakes the thread (also out of a pending read) and waits until it has ended.
    void Stop();

    // wParam of message 2027: report bytes 1..4, little-endian (byte 1 lowest).
    static uintptr_t ReportParam(const uint8_t *report);

private:
    void Run();
    bool Pace();  // waits 50 ms; false when stopped meanwhile
    bool EnsureInput();
    void Forward(const uint8_t *report, int bytesRead, bool completedAtOnce);
    void CloseInput();

    CUSBDriver &m_driver;
    WindowId m_target;  // posted to through the window registry
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;                   // guarded by m_mutex
    LowerdevHandle m_input = nullptr;      // guarded by m_mutex
    std::chrono::steady_clock::time_point m_lastOpen{};
};
