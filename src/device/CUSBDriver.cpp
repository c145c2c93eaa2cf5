/*
 * Binds the program to the loaded device library, opens the keyboard's collections by picking them
 * through report-length filters, and keeps report sequences from interleaving with a recursive
 * mutex plus a lock on the device itself. LoadLowerdev must run first; the other calls check the
 * resolved entry points and report nothing found, fail with ENOSYS or return -1 when they are
 * missing. FindDev fills the atomic m_hDevice and m_hCmd and ClearHandle empties them.
 * LockSequence and TryLockSequence hand out SequenceLock objects whose destruction calls
 * UnlockSequence, which releases the device lock only when the outermost holder leaves.
 */
#include "device/CUSBDriver.h"

#include "DeviceProtocol.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "device/InputListener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

const char *const LibraryFile = "liblowerdev.so";
const char *const DefaultProductString = "Gaming Mouse";
constexpr uint32_t OpenAccess = LOWERDEV_ACCESS_WRITE;  // 0x40000000
constexpr uint32_t ProductBufferSize = 260;

// Accepts a collection only when its feature report has the long command length; the other filters
// below select by the short length or by the input length.
int LongReportFilter(void *, const LowerdevCollection *, uint32_t, uint32_t featureLength)
{
    return featureLength == Proto::DeviceFeatureLength;
}

int ShortReportFilter(void *, const LowerdevCollection *, uint32_t, uint32_t featureLength)
{
    return featureLength == Proto::CmdFeatureLength;
}

int InputReportFilter(void *, const LowerdevCollection *, uint32_t inputLength, uint32_t)
{
    return inputLength == Proto::InputLength;
}

// Appends every candidate and returns 0 for each, so the call gathers a listing instead of
// choosing a collection.
int CollectFilter(void *context, const LowerdevCollection *c, uint32_t, uint32_t)
{
    auto *list = static_cast<QList<HidCollectionInfo> *>(context);
    list->append({QString::fromUtf8(c->node), c->index, c->vendorId, c->productId, c->usagePage,
                  c->usage, c->inputLength, c->outputLength, c->featureLength,
                  QString::fromUtf8(c->product), c->openError});
    return 0;
}

void LibraryLog(void *, const char *line)
{
    WriteLog("%s", line);
}

// Turns the handle into an integer only so it can be printed with %llx.
unsigned long long HandleValue(LowerdevHandle handle)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle));
}

// The pointer lives only as long as text; every caller keeps its match string alive across the
// library call.
const char16_t *Utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

}  // namespace

// Releases the sequence this object held before taking over the other's, so assignment never
// leaves a lock held; self-assignment is skipped so the lock is not released by mistake.
SequenceLock &SequenceLock::operator=(SequenceLock &&other) noexcept
{
    if (this != &other) {
        if (m_driver)
            m_driver->UnlockSequence();
        m_driver = std::exchange(other.m_driver, nullptr);
    }
    return *this;
}

SequenceLock::~SequenceLock()
{
    if (m_driver)
        m_driver->UnlockSequence();
}

CUSBDriver::CUSBDriver() = default;

CUSBDriver::~CUSBDriver()
{
    // The listener goes first and the handles are closed while the library is still loaded; the
    // log callback is detached before the unload.
    StopListener();
    ClearHandle();
    if (m_SetLog)
        m_SetLog(nullptr, nullptr);
    m_library.unload();
}

bool CUSBDriver::LoadLowerdev(WindowId mainWindow)
{
    m_mainWindow = mainWindow;
    if (m_library.isLoaded())  // loaded before: reloading would pull the code from under open handles
        return m_OpenHidDevice != nullptr;
    // Optional exports that fail to resolve stay null; their wrappers then fail with ENOSYS,
    // return -1 or fall back to errno.
    if (m_library.load(ProgramFolder() + QLatin1String(LibraryFile))) {
        m_OpenHidDevice = m_library.resolve<OpenHidDeviceProc>("OpenHidDevice");
        m_SetFeature = m_library.resolve<SetFeatureProc>("SetFeature");
        m_GetFeature = m_library.resolve<GetFeatureProc>("GetFeature");
        m_GetProductString = m_library.resolve<GetProductStringProc>("GetProductString");
        m_GetInputReport = m_library.resolve<GetInputReportProc>("GetInputReport");
        m_CloseHidDevice = m_library.resolve<CloseHidDeviceProc>("CloseHidDevice");
        m_CancelInputReport = m_library.resolve<CancelInputReportProc>("CancelInputReport");
        m_LockHidDevice = m_library.resolve<LockHidDeviceProc>("LockHidDevice");
        m_UnlockHidDevice = m_library.resolve<UnlockHidDeviceProc>("UnlockHidDevice");
        m_GetLastError = m_library.resolve<LowerdevGetLastErrorProc>("LowerdevGetLastError");
        m_SetLog = m_library.resolve<LowerdevSetLogProc>("LowerdevSetLog");
    }
    // Only these entries are required. When the library loaded but one is missing it stays loaded,
    // so a later call returns false through the early exit above instead of loading again.
    if (!m_library.isLoaded() || !m_OpenHidDevice || !m_SetFeature || !m_GetProductString
        || !m_CloseHidDevice) {
        WriteLog("load dll failed.");
        if (!m_library.isLoaded())
            WriteLog("%s", qUtf8Printable(m_library.errorText()));
        m_OpenHidDevice = nullptr;  // FindDev and CountDevices then report nothing found
        return false;
    }
    if (m_SetLog)
        m_SetLog(LibraryLog, nullptr);
    // Started at most once across calls, and only when the Pop option is non-zero.
    if (Options().Pop != 0 && !m_listener) {
        m_listener = std::make_unique<InputListener>(*this, m_mainWindow);
        m_listener->Start();
    }
    return true;
}

QString CUSBDriver::MatchText() const
{
    // Example: VID 0x1234 and PID 0xAB give "VID_1234&PID_00AB".
    return QString::asprintf("VID_%04X&PID_%04X", Options().VID, Options().PID);
}

bool CUSBDriver::FindDev()
{
    // Old handles are closed first, so every failing path below leaves the driver disconnected.
    ClearHandle();
    if (!m_OpenHidDevice)
        return false;
    const QString match = MatchText();
    WriteLog("FindDev: looking for %s", qUtf8Printable(match));
    m_openError = 0;
    // Only this open gets the Debug option; its error is kept ahead of the second open's, so
    // m_openError reports the first failure.
    LowerdevHandle device = m_OpenHidDevice(Proto::UsagePage, Proto::Usage, Utf16(match), LongReportFilter,
                                            nullptr, 0, Options().Debug, 0, OpenAccess, nullptr);
    if (!device)
        m_openError = int(LastError());
    LowerdevHandle cmd = m_OpenHidDevice(Proto::UsagePage, Proto::Usage, Utf16(match), ShortReportFilter,
                                         nullptr, 0, 0, 0, OpenAccess, nullptr);
    if (!cmd && !m_openError)
        m_openError = int(LastError());
    m_hDevice.store(device);
    m_hCmd.store(cmd);
    WriteLog("m_hDevice=0x%llx, m_hCmd=0x%llx", HandleValue(device), HandleValue(cmd));
    // Both collections must open; when only one did, ClearHandle closes it again.
    if (!device || !cmd) {
        if (m_openError == EACCES || m_openError == EPERM)
            WriteLog("FindDev: access to the keyboard denied; install the udev rule 70-varkel.rules and replug it");
        ClearHandle();
        return false;
    }
    // With MatchStr zero the ids alone decide; otherwise the product string must match too.
    if (Options().MatchStr == 0)
        return true;
    if (ProductMatches())
        return true;
    ClearHandle();
    return false;
}

bool CUSBDriver::ProductMatches()
{
    char16_t buffer[ProductBufferSize] = {};
    // m_GetProductString is never null here: FindDev runs only with m_OpenHidDevice set, and
    // LoadLowerdev clears that unless this export resolved. A failed read leaves an empty string,
    // which cannot equal the expected text, since that falls back to the default name.
    if (!m_GetProductString(m_hDevice.load(), buffer, ProductBufferSize))
        buffer[0] = 0;
    const QString product = QString::fromUtf16(buffer);
    const QString expected =
        Options().USBString.isEmpty() ? QString::fromLatin1(DefaultProductString) : Options().USBString;
    WriteLog("Usb String=%s, Our Str=%s", qUtf8Printable(product), qUtf8Printable(expected));
    return product.compare(expected, Qt::CaseInsensitive) == 0;
}

uint32_t CUSBDriver::CountDevices()
{
    if (!m_OpenHidDevice)
        return 0;
    uint32_t count = 0;
    const QString match = MatchText();
    // With a count to fill the library opens nothing, so there is no handle to close.
    m_OpenHidDevice(Proto::UsagePage, Proto::Usage, Utf16(match), LongReportFilter, nullptr, 0, 0, 0,
                    OpenAccess, &count);
    return count;
}

void CUSBDriver::ClearHandle()
{
    WriteLog("ClearHandle");
    for (std::atomic<LowerdevHandle> *slot : {&m_hDevice, &m_hCmd}) {
        // exchange hands each handle to exactly one caller, so no handle is closed twice, and
        // later loads already see null when the close runs.
        if (LowerdevHandle handle = slot->exchange(nullptr); handle && m_CloseHidDevice)
            m_CloseHidDevice(handle);
    }
}

void CUSBDriver::StopListener()
{
    if (!m_listener)
        return;
    m_listener->Stop();
    m_listener.reset();
}

bool CUSBDriver::SetFeature(LowerdevHandle handle, const uint8_t *buffer, uint32_t length)
{
    if (!m_SetFeature) {
        errno = ENOSYS;
        return false;
    }
    // Only the low byte of the library's result decides success.
    return uint8_t(m_SetFeature(handle, buffer, length)) != 0;
}

bool CUSBDriver::GetFeature(LowerdevHandle handle, uint8_t *buffer, uint32_t length)
{
    if (!m_GetFeature) {
        errno = ENOSYS;
        return false;
    }
    return uint8_t(m_GetFeature(handle, buffer, length)) != 0;
}

bool CUSBDriver::LockKeyboard()
{
    const LowerdevHandle handle = m_hDevice.load();
    // With no open keyboard this succeeds without a device lock; only the lock inside the process
    // is then held.
    if (!handle)
        return true;
    if (!m_LockHidDevice) {
        m_lockError = ENOSYS;
        return false;
    }
    if (!m_LockHidDevice(handle)) {
        m_lockError = int(LastError());
        return false;
    }
    // The handle is remembered so the unlock goes to the same handle even if FindDev replaces
    // m_hDevice meanwhile.
    m_lockedHandle = handle;
    return true;
}

bool CUSBDriver::TryLockOnce()
{
    // The recursive mutex lets the thread that already holds it in again; another thread gets
    // EWOULDBLOCK.
    if (!m_sequence.try_lock()) {
        m_lockError = EWOULDBLOCK;
        return false;
    }
    // Only the outermost holder locks the device; when that fails the mutex is released again, so
    // nothing stays half-held.
    if (m_sequenceDepth == 0 && !LockKeyboard()) {
        m_sequence.unlock();
        return false;
    }
    ++m_sequenceDepth;
    // The error is cleared only on success, so LockBusy and LockWaitCancelled describe the last
    // failure until a lock is taken.
    m_lockError = 0;
    return true;
}

namespace {
int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SequenceLock CUSBDriver::LockSequence()
{
    constexpr std::chrono::milliseconds Poll{20};
    // Clears a cancel aimed at an earlier wait so it cannot end this one.
    m_cancelCurrentWait.store(false);
    const int64_t started = SteadyMs();
    // Whoever watches the wait learns of it from here on, until it ends one way or the other.
    struct WaitMark {
        std::atomic<int64_t> &mark;
        // Runs on every return, the successful one included, so LockWaitedFor reads zero as soon
        // as the wait ends.
        ~WaitMark() { mark.store(0); }
    } waitMark{m_waitStartedMs};
    m_waitStartedMs.store(started);
    for (;;) {
        // The holder taking it again (a command inside an apply) always gets it.
        if (TryLockOnce())
            return SequenceLock(this);
        if (m_cancelLockWaits.load() || m_cancelCurrentWait.load()) {
            m_lockError = ECANCELED;
            WriteLog("The wait for the keyboard lock was cancelled");
            return {};
        }
        // Any failure other than contention, such as a device that cannot be locked, ends the wait
        // at once.
        if (m_lockError != EWOULDBLOCK) {
            WriteLog("The keyboard cannot be locked: %s", qUtf8Printable(LockFailureText()));
            return {};
        }
        if (SteadyMs() - started >= m_lockWait.count()) {
            WriteLog("The keyboard stayed locked by another program for %lld ms", (long long)m_lockWait.count());
            return {};
        }
        // Polling rather than blocking lets cancels and the timeout be checked between tries; the
        // default 10000 ms allows about 500 tries.
        std::this_thread::sleep_for(Poll);
    }
}

std::chrono::milliseconds CUSBDriver::LockWaitedFor() const
{
    const int64_t started = m_waitStartedMs.load();
    // At least 1 ms, so a wait that began this millisecond still differs from no wait at all.
    return std::chrono::milliseconds(started == 0 ? 0 : std::max<int64_t>(1, SteadyMs() - started));
}

void CUSBDriver::CancelCurrentLockWait()
{
    // Sets the flag only while a wait is marked; a cancel with nothing waiting has no effect.
    if (m_waitStartedMs.load() != 0)
        m_cancelCurrentWait.store(true);
}

SequenceLock CUSBDriver::TryLockSequence()
{
    return TryLockOnce() ? SequenceLock(this) : SequenceLock();
}

void CUSBDriver::UnlockSequence()
{
    // The depth falls under the still-held mutex, and the mutex is released last, so no other
    // thread can enter before the device lock is gone.
    if (--m_sequenceDepth == 0 && m_lockedHandle) {
        // A handle closed meanwhile released its lock itself; the library refuses it then.
        if (m_UnlockHidDevice)
            m_UnlockHidDevice(m_lockedHandle);
        m_lockedHandle = nullptr;
    }
    m_sequence.unlock();
}

QString CUSBDriver::LockFailureText() const
{
    const int error = m_lockError.load();
    if (error == EWOULDBLOCK)
        return QStringLiteral("the keyboard is busy: another program is writing to it");
    if (error == ECANCELED)
        return QStringLiteral("the wait for the keyboard was cancelled");
    if (error == ENOSYS)
        return QStringLiteral("liblowerdev.so cannot lock the keyboard (an older library?)");
    return QStringLiteral("the keyboard cannot be locked: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

uint32_t CUSBDriver::LastError() const
{
    // Falls back to errno when the library lacks the error export.
    return m_GetLastError ? m_GetLastError() : uint32_t(errno);
}

// A third handle, picked by input length; the caller owns it and closes it with CloseCollection.
LowerdevHandle CUSBDriver::OpenInputCollection()
{
    if (!m_OpenHidDevice || !m_GetInputReport)
        return nullptr;
    const QString match = MatchText();
    return m_OpenHidDevice(Proto::UsagePage, Proto::Usage, Utf16(match), InputReportFilter, nullptr, 0, 0,
                           0, OpenAccess, nullptr);
}

int32_t CUSBDriver::ReadInputReport(LowerdevHandle handle, uint8_t *buffer, uint32_t length, int32_t timeoutMs)
{
    return m_GetInputReport ? m_GetInputReport(handle, buffer, length, timeoutMs) : -1;
}

void CUSBDriver::CancelInputReport(LowerdevHandle handle)
{
    if (m_CancelInputReport && handle)
        m_CancelInputReport(handle);
}

void CUSBDriver::CloseCollection(LowerdevHandle handle)
{
    if (m_CloseHidDevice && handle)
        m_CloseHidDevice(handle);
}

QList<HidCollectionInfo> CUSBDriver::ListCollections()
{
    QList<HidCollectionInfo> list;
    if (!m_OpenHidDevice)
        return list;
    uint32_t count = 0;
    const QString match = MatchText();
    // The count pointer is passed as in CountDevices; the filter fills list with each collection
    // offered.
    m_OpenHidDevice(Proto::UsagePage, Proto::Usage, Utf16(match), CollectFilter, &list, 0, 0, 0, OpenAccess,
                    &count);
    return list;
}

QString NoKeyboardText(const CUSBDriver &driver)
{
    // AccessDenied reflects the error kept by the last FindDev; anything else gets the generic
    // no-keyboard message.
    return driver.AccessDenied() ? Text(Tx::keyboard_denied) : Text(Tc::msg15);
}
