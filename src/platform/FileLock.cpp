/*
 * Holds an exclusive flock through a descriptor the object owns; lock() polls every 10 ms until
 * its deadline, and closing the descriptor in unlock() or the destructor releases the lock.
 */
#include "platform/FileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock()
{
    unlock();
}

FileResult FileLock::lock(std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    // A second lock() first drops any lock this object already holds.
    unlock();
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return errno == ELOOP ? FileResult{ELOOP, QStringLiteral("it is a symbolic link")} : FileResult::fromErrno(errno);
    struct stat info;
    // Checked on the opened descriptor, so the object checked is the one that gets locked.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        unlock();
        return {EINVAL, QStringLiteral("it is not a regular file")};
    }
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return {};
        const int error = errno;
        // EINTR retries at once without looking at the deadline; a wait of zero gives one try,
        // then EWOULDBLOCK.
        if (error != EINTR && (error != EWOULDBLOCK || Clock::now() >= deadline)) {
            unlock();
            return FileResult::fromErrno(error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // closing drops the lock
    m_fd = -1;
}
