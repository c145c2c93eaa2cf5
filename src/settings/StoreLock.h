#pragma once
// The lock every load-edit-save of pro.dct and curid.dct holds, in the window and in varkelctl
// alike: an exclusive flock on varkel.lock in the data folder, so two edits at once never lose
// one. It is taken once per process (nested holders share it) and waits up to five seconds for
// another process. Taking it prepares the data folder (created 0700 when missing).
#include "platform/SafeFile.h"

class StoreLock {
public:
    StoreLock();
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    bool held() const { return m_held; }
    // Why the lock is not held: "the profile store is locked by another program" and the like.
    QString failureText() const { return m_failure; }

private:
    bool m_held = false;
    QString m_failure;
};

// Creates the data folder 0700 when missing and narrows one that others can read (logged).
FileResult PrepareDataFolder();
