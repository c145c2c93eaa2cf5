#pragma once
// An exclusive lock on a file that other processes take too (flock). The lock is either held or
// the caller is told why not: nothing goes on without it. Waiting has a deadline.
#include "platform/SafeFile.h"

#include <QString>
#include <chrono>

class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, trying again for up to wait while another process holds it (EWOULDBLOCK
    // then). The lock file is created 0600 when missing; a link or anything but a regular file
    // in its place is refused.
    FileResult lock(std::chrono::milliseconds wait);
    void unlock();

private:
    QString m_path;
    int m_fd = -1;
};
