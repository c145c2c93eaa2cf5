#pragma once
// An exclusive lock on a file that other processes of the user take too (flock), so that two
// programs never write the keyboard at the same time. The file is opened at the first lock.
// A file that cannot be opened (no runtime folder, no rights) is logged once and leaves the
// lock to the in-process rules: the keyboard is never locked out because of it.
#include <QString>

class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits until this process holds the lock.
    void lock();
    // Takes the lock when no other process holds it; true when held now.
    bool tryLock();
    void unlock();

private:
    bool open();

    QString m_path;
    int m_fd = -1;
    bool m_openFailed = false;
};

// The file every program of the user locks for a sequence of reports to the keyboard:
// varkel-keyboard.lock in $XDG_RUNTIME_DIR, or in the data folder without one (the temporary
// folder before the data folder is known).
QString KeyboardLockPath();
