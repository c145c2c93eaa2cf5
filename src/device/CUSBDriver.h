#pragma once
// The device object: loads liblowerdev.so, finds the keyboard and holds its two open collections,
// m_hDevice (the 1032-byte command reports) and m_hCmd (the short request report).
#include "lowerdev.h"
#include "platform/Library.h"
#include "platform/WindowRegistry.h"

#include <QList>
#include <QString>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

class CUSBDriver;
class InputListener;

// Holds the keyboard for one report sequence (a whole apply, a password exchange, a
// configuration read): the driver's lock inside the process and, for the outermost holder while
// the keyboard is open, a lock on the keyboard itself that every other program takes too.
// Released when destroyed.
class SequenceLock {
public:
    SequenceLock() = default;
    SequenceLock(SequenceLock &&other) noexcept : m_driver(std::exchange(other.m_driver, nullptr)) {}
    SequenceLock &operator=(SequenceLock &&other) noexcept;
    ~SequenceLock();
    SequenceLock(const SequenceLock &) = delete;
    SequenceLock &operator=(const SequenceLock &) = delete;

    bool ownsLock() const { return m_driver != nullptr; }

private:
    friend class CUSBDriver;
    explicit SequenceLock(CUSBDriver *driver) : m_driver(driver) {}
    CUSBDriver *m_driver = nullptr;
};

// One collection as the library enumerates it (for listings such as varkelctl devices).
struct HidCollectionInfo {
    QString node;
    uint32_t index = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint32_t inputLength = 0;
    uint32_t outputLength = 0;
    uint32_t featureLength = 0;
    QString product;
    int openError = 0;  // errno of an access check of the node (nothing is opened), 0 when it may be opened
};

class CUSBDriver {
public:
    CUSBDriver();
    virtual ~CUSBDriver();
    CUSBDriver(const CUSBDriver &) = delete;
    CUSBDriver &operator=(const CUSBDriver &) = delete;

    // Loads liblowerdev.so from the program folder and resolves its exports; remembers the main
    // window (target of the input-report messages) and starts the input listener when the Pop
    // option is set. False when the library or a required export is missing.
    bool LoadLowerdev(WindowId mainWindow = NoWindow);
    // (Re)opens both collections of the keyboard; true when connected.
    bool FindDev();
    // The number of matching keyboards.
    uint32_t CountDevices();
    // Closes both collections.
    void ClearHandle();
    // Stops the input listener (if it runs) and waits for it to end.
    void StopListener();

    bool IsConnected() const { return m_hDevice.load() != nullptr; }
    LowerdevHandle DeviceHandle() const { return m_hDevice.load(); }
    LowerdevHandle CmdHandle() const { return m_hCmd.load(); }
    // The errno of the last failed open in FindDev (EACCES: the user may not open the node).
    int OpenError() const { return m_openError; }
    // True when FindDev found the keyboard but this account may not open it.
    bool AccessDenied() const { return m_openError == EACCES || m_openError == EPERM; }

    // Report calls through the library; false when the entry is missing or the call failed.
    bool SetFeature(LowerdevHandle handle, const uint8_t *buffer, uint32_t length);
    bool GetFeature(LowerdevHandle handle, uint8_t *buffer, uint32_t length);
    // The library's error code of the calling thread's last failing call (an errno value).
    uint32_t LastError() const;

    // Every report sequence holds this lock, so that two sequences (of this process or of
    // another program) never interleave on the keyboard. It may be taken again by the thread
    // that holds it. LockSequence waits for it up to the lock wait, and gives up early once
    // CancelLockWaits is called; TryLockSequence does not wait (the user-interface thread never
    // waits: it tries again later). A lock that does not own it says why in LockFailureText.
    // Without an open keyboard only the lock inside the process is taken: no report can go out.
    SequenceLock LockSequence();
    SequenceLock TryLockSequence();
    void SetLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    std::chrono::milliseconds LockWait() const { return m_lockWait; }
    // Ends every wait for the lock at once, now and later (the program is closing).
    void CancelLockWaits() { m_cancelLockWaits.store(true); }
    // How long the wait for the lock that runs now has lasted; zero while nothing waits.
    std::chrono::milliseconds LockWaitedFor() const;
    // Ends the wait that runs now (the user gave up on it); later waits wait as usual.
    void CancelCurrentLockWait();
    // True when the last lock that failed was given up by CancelCurrentLockWait or CancelLockWaits.
    bool LockWaitCancelled() const { return m_lockError.load() == ECANCELED; }
    // True when the last try at the lock found it held by someone else (a lock taken since
    // clears it).
    bool LockBusy() const { return m_lockError.load() == EWOULDBLOCK; }
    QString LockFailureText() const;

    // The input collection for the listener, and reads on it.
    LowerdevHandle OpenInputCollection();
    int32_t ReadInputReport(LowerdevHandle handle, uint8_t *buffer, uint32_t length, int32_t timeoutMs);
    void CancelInputReport(LowerdevHandle handle);
    void CloseCollection(LowerdevHandle handle);

    // Every collection with the configured ids on the keyboard's usage page.
    QList<HidCollectionInfo> ListCollections();
    QString LibraryError() const { return m_library.errorText(); }

private:
    QString MatchText() const;
    bool ProductMatches();

    Library m_library;
    OpenHidDeviceProc m_OpenHidDevice = nullptr;
    SetFeatureProc m_SetFeature = nullptr;
    GetFeatureProc m_GetFeature = nullptr;
    GetInputReportProc m_GetInputReport = nullptr;
    GetProductStringProc m_GetProductString = nullptr;
    // Written by the user-interface thread, read by the apply worker and the listener.
    std::atomic<LowerdevHandle> m_hDevice{nullptr};
    std::atomic<LowerdevHandle> m_hCmd{nullptr};

    // The library's other exports: closing handles, waking reads, errors and its log.
    CloseHidDeviceProc m_CloseHidDevice = nullptr;
    CancelInputReportProc m_CancelInputReport = nullptr;
    LockHidDeviceProc m_LockHidDevice = nullptr;
    UnlockHidDeviceProc m_UnlockHidDevice = nullptr;
    LowerdevGetLastErrorProc m_GetLastError = nullptr;
    LowerdevSetLogProc m_SetLog = nullptr;

    WindowId m_mainWindow = NoWindow;
    std::unique_ptr<InputListener> m_listener;
    friend class SequenceLock;
    void UnlockSequence();
    // One attempt at the whole lock; on failure m_lockError tells why (EWOULDBLOCK: held elsewhere).
    bool TryLockOnce();
    bool LockKeyboard();

    std::recursive_mutex m_sequence;
    int m_sequenceDepth = 0;                // guarded by m_sequence
    LowerdevHandle m_lockedHandle = nullptr;  // the handle whose keyboard lock is held; guarded by m_sequence
    std::atomic<int> m_lockError{0};
    std::chrono::milliseconds m_lockWait{10000};
    std::atomic<bool> m_cancelLockWaits{false};
    std::atomic<int64_t> m_waitStartedMs{0};  // steady clock; 0: nothing waits
    std::atomic<bool> m_cancelCurrentWait{false};
    int m_openError = 0;
};

// What the user is told when the driver holds no keyboard: that none is connected, or that it is
// but this account may not open it (the udev rule).
QString NoKeyboardText(const CUSBDriver &driver);
