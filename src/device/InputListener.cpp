/*
 * Runs a background thread that reads the keyboard's input reports through CUSBDriver and posts
 * the data bytes of each report to the target window. Start spawns Run. Run waits 50 ms per pass
 * in Pace, opens the input collection through EnsureInput, tries a read that does not wait and
 * then one that waits, and closes the handle after a failed read so that a later pass opens it
 * again. m_mutex guards m_stop and m_input, which Run shares with Stop; Stop sets the flag,
 * cancels a pending read and joins the thread.
 */
#include "device/InputListener.h"

#include "DeviceProtocol.h"
#include "WinMessage.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "device/CUSBDriver.h"

namespace {
constexpr auto PassInterval = std::chrono::milliseconds(50);
// A keyboard that is not there is looked for again at most this often.
constexpr auto ReopenInterval = std::chrono::seconds(1);
constexpr int32_t NoWait = 0;
constexpr int32_t WaitForever = -1;
}  // namespace

InputListener::InputListener(CUSBDriver &driver, WindowId target)
    : m_driver(driver), m_target(std::move(target))
{
}

InputListener::~InputListener()
{
    Stop();
}

void InputListener::Start()
{
    // Only one thread runs at a time; a call while the thread is running does nothing.
    if (!m_thread.joinable())
        m_thread = std::thread(&InputListener::Run, this);
}

void InputListener::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        // This is done under the lock so that the handle cancelled is the one Run last published,
        // which wakes a read already waiting in the driver.
        m_driver.CancelInputReport(m_input);
    }
    // Notified after the lock is released; this ends a Pace wait early instead of after its 50 ms.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

uintptr_t InputListener::ReportParam(const uint8_t *report)
{
    // For a report {id, 0x12, 0x34, 0x56, 0x78} the result is 0x78563412; byte 0, the report id,
    // is left out.
    return uintptr_t(report[1]) | uintptr_t(report[2]) << 8 | uintptr_t(report[3]) << 16
           | uintptr_t(report[4]) << 24;
}

void InputListener::Run()
{
    WriteLog("Thread Start...");
    while (Pace()) {
        if (!EnsureInput())
            continue;
        LowerdevHandle input;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                break;
            // The handle is copied so that the read below runs without holding the lock, which
            // lets Stop take the lock and cancel it.
            input = m_input;
        }
        uint8_t report[Proto::InputReportLength] = {Proto::InputReportId, 0, 0, 0, 0};
        int got = m_driver.ReadInputReport(input, report, sizeof report, NoWait);
        if (got > 0) {
            Forward(report, got, true);
            continue;
        }
        if (got == 0) {
            // Nothing waiting: wait for a report or for Stop. A Stop whose wake-up the read above
            // took has set the flag before, so it is seen here.
            {
                std::lock_guard lock(m_mutex);
                if (m_stop)
                    break;
            }
            // Returns when a report arrives or when Stop's cancel ends the wait; a return of 0
            // goes back to Pace, which then sees m_stop.
            got = m_driver.ReadInputReport(input, report, sizeof report, WaitForever);
            if (got > 0) {
                Forward(report, got, false);
                continue;
            }
            if (got == 0) {
                WriteLog("hObject[1] is signal");
                continue;
            }
            WriteLog("GetLastError=%d\n", int(m_driver.LastError()));
        }
        // Reached only when a read returned a negative count.
        CloseInput();  // the keyboard went away: look for it again on a later pass
    }
    CloseInput();
    WriteLog("Thread exit!\n");
}

bool InputListener::Pace()
{
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate returns the predicate's value, so a wait that ends with m_stop set
    // makes Pace return false, and a 50 ms timeout without a stop makes it return true.
    return !m_wake.wait_for(lock, PassInterval, [this] { return m_stop; });
}

bool InputListener::EnsureInput()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_input)
            return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // A default time_point means no open was tried yet, so the first attempt is never delayed.
    if (m_lastOpen != std::chrono::steady_clock::time_point{} && now - m_lastOpen < ReopenInterval)
        return false;
    m_lastOpen = now;
    // Opened outside the lock, so a slow open does not hold up Stop.
    LowerdevHandle input = m_driver.OpenInputCollection();
    if (!input)
        return false;
    std::lock_guard lock(m_mutex);
    m_input = input;
    return true;
}

void InputListener::Forward(const uint8_t *report, int bytesRead, bool completedAtOnce)
{
    WriteLog(completedAtOnce ? "2 Buffer= %x %x %x %x, NumberOfBytesRead=%d"
                             : "Buffer= %x %x %x %x, NumberOfBytesRead=%d",
             report[1], report[2], report[3], report[4], bytesRead);
    WindowRegistry::post(m_target, Msg::InputReport, ReportParam(report), 0);
}

void InputListener::CloseInput()
{
    LowerdevHandle input;
    {
        std::lock_guard lock(m_mutex);
        // The handle is taken out and cleared under the lock, so EnsureInput on the next pass sees
        // no handle and opens again.
        input = m_input;
        m_input = nullptr;
    }
    m_driver.CloseCollection(input);
}
