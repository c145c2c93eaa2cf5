#pragma once
// The apply worker: one long-lived thread that runs every apply the user starts, so that the
// window never freezes. A request carries a snapshot of the profile and its macros, taken on the
// requesting thread; the worker encodes only snapshots. Requests are counted by a semaphore;
// parts requested while an apply runs are merged into the next run (the newest snapshot, the
// flags ORed), so no requested part is lost.
#include <cstdint>
#include <functional>

class QObject;

class CUSBDriver;
struct ProfileRecord;

// The profile a request applies, read on the requesting thread when the request is made.
using ApplyProfileSource = std::function<const ProfileRecord *()>;
// CurrentProfile of the process-wide settings store.
const ProfileRecord *CurrentProfileOfStore();

// Starts the worker for driver; false when it already runs.
bool StartApplyWorker(CUSBDriver *driver, ApplyProfileSource profile = CurrentProfileOfStore);
// Requests an apply of the parts in flags (bit 15 is ignored) of a snapshot of the profile and
// of the process-wide macros it uses.
void RequestApply(uint32_t flags);
// Requests a full apply with progress reports to the progress dialog, which the worker closes.
// An apply whose wait for the keyboard the user cancelled (CancelCurrentLockWait) fails without
// the failure box.
void RequestApplyWithProgress();
// True when the apply of the latest RequestApplyWithProgress has ended and succeeded.
bool ProgressApplySucceeded();
// True while the apply of the latest RequestApplyWithProgress has not ended.
bool ProgressApplyPending();
// What became of a switch: the keyboard took it, it failed, or another program was writing to
// the keyboard, so it was not started (the caller tries again later).
enum class SwitchOutcome { Applied, Failed, Busy };
// Requests an apply of all of profile, copied here with the macros it uses, in a run of its own
// after any apply that runs or waits: a switch never merges into the user's Apply, and it never
// waits for the keyboard's lock. done runs on context's thread with the outcome, unless context
// is gone by then; a switch not started yet is replaced by a newer one (its done never runs).
void RequestSwitch(const ProfileRecord &profile, QObject *context, std::function<void(SwitchOutcome)> done);
// True when nothing is queued and nothing runs (also when no worker runs).
bool ApplyWorkerIdle();
// Stops the worker: an apply that is running is completed, requests not yet started are
// dropped, and an apply waiting for the keyboard lock gives up (the driver's lock waits end for
// good: this is for the program's exit). Boxes the worker asks for meanwhile are only logged, and on the user-interface thread
// events are served while waiting, so a worker waiting for that thread cannot hold the exit up.
// Returns when the thread has ended.
void StopApplyWorker();
