#include "platform/FileLock.h"

#include "base/Folders.h"
#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // also drops a lock still held
}

bool FileLock::open()
{
    if (m_fd >= 0)
        return true;
    if (m_openFailed)
        return false;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_openFailed = true;
        WriteLog("Lock file %s cannot be opened, err=%d", qUtf8Printable(m_path), errno);
    }
    return m_fd >= 0;
}

void FileLock::lock()
{
    if (!open())
        return;
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool FileLock::tryLock()
{
    if (!open())
        return true;
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_UN);
}

QString KeyboardLockPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = DataFolder().isEmpty() ? QDir::tempPath() : DataFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("varkel-keyboard.lock");
}
