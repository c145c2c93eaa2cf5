/*
 * Takes the process-wide exclusive lock on the profile store. A counter guarded by a mutex lets
 * nested StoreLock objects share one FileLock. The first holder prepares the data folder and locks
 * the file, waiting up to StoreLockWait; later holders only raise the count. The destructor that
 * brings the count back to zero releases the file lock.
 */
#include "settings/StoreLock.h"

#include "base/Folders.h"
#include "base/Log.h"
#include "platform/FileLock.h"

#include <cerrno>
#include <memory>
#include <mutex>

namespace {
constexpr std::chrono::milliseconds StoreLockWait{5000};

std::mutex holdersMutex;
int holders = 0;                    // guarded by holdersMutex
std::unique_ptr<FileLock> fileLock;  // held while holders > 0

QString StoreLockPath()
{
    return DataFolder() + QStringLiteral("varkel.lock");
}
}  // namespace

FileResult PrepareDataFolder()
{
    bool tightened = false;
    const FileResult result = PreparePrivateFolder(DataFolder(), tightened);
    if (tightened)
        WriteLog("The data folder %s could be read by other users: it is now private (0700)", qUtf8Printable(DataFolder()));
    if (!result)
        WriteLog("The data folder %s cannot be prepared: %s", qUtf8Printable(DataFolder()), qUtf8Printable(result.reason));
    return result;
}

StoreLock::StoreLock()
{
    std::lock_guard guard(holdersMutex);
    // The file lock is already held in this process, so this holder joins without touching the
    // file.
    if (holders > 0) {
        ++holders;
        m_held = true;
        return;
    }
    FileResult result = PrepareDataFolder();
    if (result) {
        fileLock = std::make_unique<FileLock>(StoreLockPath());
        result = fileLock->lock(StoreLockWait);
    }
    if (!result) {
        // Dropping the FileLock leaves holders at 0, so the next StoreLock tries the file afresh.
        fileLock.reset();
        m_failure = result.error == EWOULDBLOCK
            ? QStringLiteral("the profiles are being changed by another program; try again")
            : QStringLiteral("the profile store cannot be locked (%1): %2").arg(StoreLockPath(), result.reason);
        WriteLog("%s", qUtf8Printable(m_failure));
        return;
    }
    holders = 1;
    m_held = true;
}

StoreLock::~StoreLock()
{
    // A failed constructor never counted itself, so it must not lower the count.
    if (!m_held)
        return;
    std::lock_guard guard(holdersMutex);
    if (--holders == 0)
        fileLock.reset();
}
