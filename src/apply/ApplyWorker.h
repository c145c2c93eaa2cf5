#pragma once
// The apply worker: one long-lived thread that runs every apply the user starts, so that the
// window never freezes. Requests are counted by a semaphore; parts requested while an apply runs
// are merged into the next run, so no requested part is lost.
#include <cstdint>
#include <functional>

class CUSBDriver;
struct ProfileRecord;

// The profile an apply writes, read when the apply starts.
using ApplyProfileSource = std::function<const ProfileRecord *()>;
// CurrentProfile of the process-wide settings store.
const ProfileRecord *CurrentProfileOfStore();

// Starts the worker for driver; false when it already runs.
bool StartApplyWorker(CUSBDriver *driver, ApplyProfileSource profile = CurrentProfileOfStore);
// Requests an apply of the parts in flags (bit 15 is ignored).
void RequestApply(uint32_t flags);
// Requests a full apply with progress reports to the progress dialog, which the worker closes.
void RequestApplyWithProgress();
// Stops the worker: an apply that is running is completed, requests not yet started are
// dropped. Returns when the thread has ended.
void StopApplyWorker();
