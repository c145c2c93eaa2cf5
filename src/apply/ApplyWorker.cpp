#include "apply/ApplyWorker.h"

#include "apply/ApplySetting.h"
#include "apply/ApplySnapshot.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/UserPrompt.h"
#include "device/CUSBDriver.h"
#include "platform/WindowRegistry.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <utility>

namespace {

using std::chrono::milliseconds;

const char *const ProgressWindowTitle = "MyProgressDlg..";
constexpr int ProgressWindowTries = 20;
constexpr milliseconds ProgressWindowPoll{50};
constexpr milliseconds SecondCloseDelay{20};
constexpr int StopEventSlice = 10;  // ms of event handling between looks at the ending worker
constexpr std::ptrdiff_t MaxPendingRequests = 100;

enum class Outcome { Pending, Succeeded, Failed };
std::atomic<Outcome> progressOutcome{Outcome::Pending};

// A switch waiting for the worker: the profile with its macros, and who hears the outcome.
struct PendingSwitch {
    std::unique_ptr<ApplySnapshot> snapshot;
    QPointer<QObject> context;
    std::function<void(SwitchOutcome)> done;
};

class ApplyWorker {
public:
    ApplyWorker(CUSBDriver *driver, ApplyProfileSource profile) : m_driver(driver), m_profile(std::move(profile))
    {
        m_thread = std::thread([this] { run(); });
    }

    ~ApplyWorker()
    {
        m_stop.store(true);
        if (m_driver)
            m_driver->CancelLockWaits();  // an apply still waiting for the keyboard never starts
        m_requests.release();
        waitServingEvents();
        m_thread.join();
    }

    // Runs on the requesting thread: the snapshot is taken here.
    void request(uint32_t flags)
    {
        const ProfileRecord *profile = m_profile ? m_profile() : nullptr;
        std::unique_ptr<ApplySnapshot> snapshot = profile ? TakeApplySnapshot(*profile, MacroList::instance()) : nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_requestWord |= flags;
            m_snapshot = std::move(snapshot);  // the newest settings win
        }
        // The semaphore counts wakes, at most MaxPendingRequests; beyond that the merged word
        // already carries the request.
        if (m_wakes.fetch_add(1) < MaxPendingRequests)
            m_requests.release();
        else
            m_wakes.fetch_sub(1);
    }

    // Runs on the requesting thread: the copy of profile and its macros is taken here.
    void requestSwitch(const ProfileRecord &profile, QObject *context, std::function<void(SwitchOutcome)> done)
    {
        std::unique_ptr<ApplySnapshot> snapshot = TakeApplySnapshot(profile, MacroList::instance());
        {
            std::lock_guard lock(m_mutex);
            m_switch = PendingSwitch{std::move(snapshot), context, std::move(done)};
        }
        if (m_wakes.fetch_add(1) < MaxPendingRequests)
            m_requests.release();
        else
            m_wakes.fetch_sub(1);
    }

    bool idle()
    {
        std::lock_guard lock(m_mutex);
        return m_requestWord == 0 && !m_running && !m_switch.done;
    }

private:
    void run()
    {
        WriteLog("Start Thread");
        while (true) {
            m_requests.acquire();
            m_wakes.fetch_sub(1);
            if (m_stop.load()) {
                WriteLog("thread exit");
                m_finished.store(true);
                return;
            }
            std::unique_ptr<ApplySnapshot> snapshot;
            // An empty word: this request's parts went with the run that took the word.
            if (const uint32_t flags = takeRequest(snapshot); flags != 0) {
                apply(flags, snapshot.get());
                std::lock_guard lock(m_mutex);
                m_running = false;
            }
            // A switch runs on its own, after the user's apply.
            if (PendingSwitch pending = takeSwitch(); pending.done) {
                runSwitch(pending);
                std::lock_guard lock(m_mutex);
                m_running = false;
            }
        }
    }

    uint32_t takeRequest(std::unique_ptr<ApplySnapshot> &snapshot)
    {
        std::lock_guard lock(m_mutex);
        snapshot = std::move(m_snapshot);
        m_running = m_requestWord != 0;
        return std::exchange(m_requestWord, 0);
    }

    PendingSwitch takeSwitch()
    {
        std::lock_guard lock(m_mutex);
        m_running = m_running || m_switch.done;
        return std::exchange(m_switch, PendingSwitch{});
    }

    // The outcome goes back to the requesting thread, unless its context is gone. The lock is
    // only tried: a switch never keeps the user's Apply waiting behind another program.
    void runSwitch(PendingSwitch &pending)
    {
        // Held through the apply, which takes it again.
        const SequenceLock sequence = m_driver ? m_driver->TryLockSequence() : SequenceLock();
        SwitchOutcome outcome = SwitchOutcome::Failed;
        if (!sequence.ownsLock())
            outcome = m_driver && m_driver->LockBusy() ? SwitchOutcome::Busy : SwitchOutcome::Failed;
        else if (pending.snapshot && ApplySetting(m_driver, &pending.snapshot->profile, pending.snapshot->macros,
                                                  NoWindow, 0, ApplyFlag::All))
            outcome = SwitchOutcome::Applied;
        if (pending.context)
            QMetaObject::invokeMethod(pending.context, [done = std::move(pending.done), outcome] { done(outcome); },
                                      Qt::QueuedConnection);
    }

    void apply(uint32_t flags, ApplySnapshot *snapshot)
    {
        WriteLog("Start Apply: hDevice=0x%x, nFlag=0x%x",
                 unsigned(reinterpret_cast<uintptr_t>(m_driver ? m_driver->DeviceHandle() : nullptr)), flags);
        const WindowId window = (flags & ApplyFlag::Progress) ? findProgressWindow() : NoWindow;
        MacroList noMacros;
        const bool applied = ApplySetting(m_driver, snapshot ? &snapshot->profile : nullptr,
                                          snapshot ? snapshot->macros : noMacros, window, Msg::ApplyProgress, flags);
        if (!applied && !(m_driver && m_driver->LockWaitCancelled()))
            ShowPrompt(QStringLiteral("   Update settings failed!      "), QStringLiteral("Error"), PromptIcon::Warning);
        if (flags & ApplyFlag::Progress)
            progressOutcome.store(applied ? Outcome::Succeeded : Outcome::Failed);
        if (WindowRegistry::post(window, Msg::Close)) {
            std::this_thread::sleep_for(SecondCloseDelay);
            WindowRegistry::post(window, Msg::Close);
        }
        WriteLog("Apply Over");
    }

    WindowId findProgressWindow() const
    {
        for (int i = 0; i < ProgressWindowTries && !m_stop.load(); ++i) {
            std::this_thread::sleep_for(ProgressWindowPoll);
            if (const WindowId window = WindowRegistry::find(QString::fromLatin1(ProgressWindowTitle)))
                return window;
        }
        return NoWindow;
    }

    // On the application's thread, events are served until the thread has ended: a worker that
    // posted work to this thread (a box, a progress report) is never left waiting for it.
    void waitServingEvents()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return;
        while (!m_finished.load())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, StopEventSlice);
    }

    CUSBDriver *m_driver;
    ApplyProfileSource m_profile;
    std::counting_semaphore<MaxPendingRequests + 1> m_requests{0};  // one more for the stop wake
    std::atomic<std::ptrdiff_t> m_wakes{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_mutex;
    uint32_t m_requestWord = 0;                  // guarded by m_mutex
    std::unique_ptr<ApplySnapshot> m_snapshot;   // guarded by m_mutex
    PendingSwitch m_switch;                      // guarded by m_mutex
    bool m_running = false;                      // guarded by m_mutex
    std::thread m_thread;
};

std::mutex workerMutex;
std::unique_ptr<ApplyWorker> worker;  // guarded by workerMutex

}  // namespace

const ProfileRecord *CurrentProfileOfStore()
{
    return SettingsStore::instance().currentProfile();
}

bool StartApplyWorker(CUSBDriver *driver, ApplyProfileSource profile)
{
    std::lock_guard lock(workerMutex);
    if (worker)
        return false;
    worker = std::make_unique<ApplyWorker>(driver, std::move(profile));
    return true;
}

void RequestApply(uint32_t flags)
{
    std::lock_guard lock(workerMutex);
    if (worker)
        worker->request(flags & ~ApplyFlag::Progress);
}

void RequestApplyWithProgress()
{
    std::lock_guard lock(workerMutex);
    progressOutcome.store(Outcome::Pending);
    if (worker)
        worker->request(ApplyFlag::Progress | ApplyFlag::All);
}

bool ProgressApplySucceeded()
{
    return progressOutcome.load() == Outcome::Succeeded;
}

bool ProgressApplyPending()
{
    return progressOutcome.load() == Outcome::Pending;
}

void RequestSwitch(const ProfileRecord &profile, QObject *context, std::function<void(SwitchOutcome)> done)
{
    std::lock_guard lock(workerMutex);
    if (worker)
        worker->requestSwitch(profile, context, std::move(done));
}

bool ApplyWorkerIdle()
{
    std::lock_guard lock(workerMutex);
    return !worker || worker->idle();
}

void StopApplyWorker()
{
    std::unique_ptr<ApplyWorker> ending;
    {
        std::lock_guard lock(workerMutex);
        ending = std::move(worker);
    }
    if (!ending)
        return;
    SetPromptsSilenced(true);
    ending.reset();  // joins: a running apply completes first
    SetPromptsSilenced(false);
}
