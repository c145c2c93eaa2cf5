/*
 * Implements the write, read, sync and folder helpers on raw POSIX calls, with errors passed as
 * errno values through the local helpers and turned into a FileResult, with strerror text or a
 * fixed reason, only at the public functions. SafeWrite checks the target with lstat, writes into
 * a temporary from openTemporary, optionally fsyncs it, checks the target again when replacing,
 * lets place put it under its name, and then fsyncs the folder. SafeRead checks and reads through
 * one descriptor, so the file it checked is the one it reads. The failure texts keep only the
 * file's name.
 */
#include "platform/SafeFile.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The errno reported for a target that exists but is not a regular file, by both SafeWrite and
// SafeRead.
constexpr int NotRegular = EINVAL;

FileResult failure(int error, const QString &reason)
{
    return {error, reason};
}

int writeAll(int fd, const char *bytes, qsizetype length)
{
    while (length > 0) {
        // write may take only part of the bytes, so the loop advances by what was written until
        // nothing is left; it returns 0 or the errno.
        const ssize_t written = ::write(fd, bytes, size_t(length));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += written;
        length -= written;
    }
    return 0;
}

// What stands at path may be replaced or written to: nothing, or a regular file when allowed.
FileResult checkTarget(const QByteArray &path, ExistingFile existing)
{
    struct stat info;
    // lstat does not follow a link, so a link at path is seen as the link itself; ENOENT means
    // nothing stands there, which is accepted.
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT ? FileResult{} : FileResult::fromErrno(errno);
    if (S_ISLNK(info.st_mode))
        return failure(ELOOP, QStringLiteral("it is a symbolic link"));
    if (!S_ISREG(info.st_mode))
        return failure(NotRegular, QStringLiteral("it is not a regular file"));
    if (existing == ExistingFile::Refuse)
        return failure(EEXIST, QStringLiteral("it already exists"));
    return {};
}

// A temporary file in folder: unnamed where the file system allows it (nothing is left after a
// crash), else a hidden named one whose name goes to named.
int openTemporary(const QByteArray &folder, mode_t mode, QByteArray &named)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // Only the three errors that mean the folder or kernel offers no unnamed files lead to the
    // named fallback; any other failure, such as no permission, is returned as is.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    named = folder + "/.varkel-XXXXXX";
    // mkostemp replaces the six X characters in named's own buffer, so named then holds the real
    // name.
    const int namedFd = ::mkostemp(named.data(), O_CLOEXEC);
    if (namedFd < 0)
        named.clear();
    return namedFd;
}

// Gives the unnamed file behind fd the name path; fails with EEXIST when path exists.
int linkUnnamed(int fd, const QByteArray &path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // Linking through the descriptor's /proc entry with AT_SYMLINK_FOLLOW names the open unnamed
    // file itself rather than the link.
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Moves the complete temporary file into place: without replacing anything, or in one rename
// over an existing file.
int place(int fd, const QByteArray &named, const QByteArray &folder, const QByteArray &path, bool replace)
{
    if (!named.isEmpty()) {
        // rename replaces an existing target in one step.
        if (replace)
            return ::rename(named.constData(), path.constData()) == 0 ? 0 : errno;
        // link refuses an existing target with EEXIST; the temporary name is removed whether or
        // not it succeeded, so on success only the target's name remains.
        const int error = ::link(named.constData(), path.constData()) == 0 ? 0 : errno;
        ::unlink(named.constData());
        return error;
    }
    if (!replace)
        return linkUnnamed(fd, path);
    // An unnamed file cannot be linked over another: it gets a hidden name, then is renamed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray hidden =
            folder + "/.varkel-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int error = linkUnnamed(fd, hidden);
        if (error == EEXIST)
            continue;
        if (error)
            return error;
        if (::rename(hidden.constData(), path.constData()) == 0)
            return 0;
        const int renameError = errno;
        ::unlink(hidden.constData());
        return renameError;
    }
    return EEXIST;
}

int syncFolder(const QByteArray &folder)
{
    FileDescriptor dir;
    dir.fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0)
        return errno;
    // Syncing the folder makes the new entry itself last, not only the file's content.
    return ::fsync(dir.fd) == 0 ? 0 : errno;
}

QString fileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // QFileInfo gives an empty name for a path ending in '/', and then the whole path is shown.
    return name.isEmpty() ? path : name;
}
}  // namespace

FileResult FileResult::fromErrno(int error)
{
    if (error == 0)
        return {};
    return {error, QString::fromLocal8Bit(std::strerror(error))};
}

FileResult SafeWrite(const QString &path, QByteArrayView bytes, ExistingFile existing, FileAccess access,
                     FileSync sync)
{
    const QByteArray target = NativePath(path);
    // For a bare file name QFileInfo gives ".", so the temporary goes into the working folder
    // beside the target.
    QByteArray folder = NativePath(QFileInfo(path).path());
    // Checked before anything is created: with Refuse any existing regular file already ends the
    // write here.
    if (FileResult check = checkTarget(target, existing); !check)
        return check;
    // The mode is narrowed by the umask when the file is created.
    const mode_t mode = access == FileAccess::Private ? 0600 : 0666;
    QByteArray named;
    FileDescriptor out;
    out.fd = openTemporary(folder, mode, named);
    if (out.fd < 0)
        return FileResult::fromErrno(errno);
    int error = writeAll(out.fd, bytes.data(), bytes.size());
    // The umask may only narrow a shared file; a private one is 0600 whatever it is.
    if (!error && access == FileAccess::Private && ::fchmod(out.fd, 0600) != 0)
        error = errno;
    if (!error && sync == FileSync::Now && ::fsync(out.fd) != 0)
        error = errno;
    // A link or special file put in place meanwhile is replaced as an entry, never written through.
    if (!error && existing == ExistingFile::Replace) {
        if (FileResult check = checkTarget(target, existing); !check) {
            if (!named.isEmpty())
                ::unlink(named.constData());
            // An unnamed temporary has no name to remove.
            return check;
        }
    }
    if (!error)
        error = place(out.fd, named, folder, target, existing == ExistingFile::Replace);
    else if (!named.isEmpty())
        ::unlink(named.constData());
    // EEXIST from place under Refuse gets the same words as the first check.
    if (error == EEXIST && existing == ExistingFile::Refuse)
        return failure(EEXIST, QStringLiteral("it already exists"));
    // The folder is synced only after the file is in place and only with FileSync::Now.
    if (!error && sync == FileSync::Now)
        error = syncFolder(folder);
    return FileResult::fromErrno(error);
}

FileResult SyncFiles(const QString &folder)
{
    FileDescriptor dir;
    dir.fd = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0)
        return FileResult::fromErrno(errno);
    // syncfs flushes the whole file system that holds folder, covering every earlier write with
    // FileSync::Later there.
    return FileResult::fromErrno(::syncfs(dir.fd) == 0 ? 0 : errno);
}

FileResult SafeRead(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    FileDescriptor in;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type is checked right
    // after on the same descriptor.
    in.fd = ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in.fd < 0)
        return FileResult::fromErrno(errno);
    struct stat info;
    if (::fstat(in.fd, &info) != 0)
        return FileResult::fromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return failure(NotRegular, QStringLiteral("it is not a regular file"));
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
    if (info.st_size > maxBytes)
        return failure(EFBIG, tooLarge);
    // One byte more than allowed tells a file that grew since fstat.
    QByteArray read(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype length = 0;
    while (length <= maxBytes) {
        if (length == read.size())
            read.resize(std::min<qsizetype>(read.size() * 2, maxBytes + 1));
        const ssize_t got = ::read(in.fd, read.data() + length, size_t(read.size() - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileResult::fromErrno(errno);
        if (got == 0)
            break;
        length += got;
    }
    // With maxBytes 100, a file that grew fills the 101-byte buffer and ends here with EFBIG.
    if (length > maxBytes)
        return failure(EFBIG, tooLarge);
    read.truncate(length);
    // bytes is set only on success; every failure leaves it as it was.
    bytes = read;
    return {};
}

QString WriteFailureText(const QString &path, const FileResult &result)
{
    return QStringLiteral("%1 could not be written: %2").arg(fileName(path), result.reason);
}

QString ReadFailureText(const QString &path, const FileResult &result)
{
    return QStringLiteral("%1 could not be read: %2").arg(fileName(path), result.reason);
}

FileResult PreparePrivateFolder(const QString &folder, bool &tightened)
{
    tightened = false;
    QString path = folder;
    // Trailing slashes are cut, but "/" is kept, so that the parent computed next is the real
    // parent rather than the folder itself.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QByteArray name = NativePath(path);
    const QString parent = QFileInfo(path).path();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return FileResult::fromErrno(errno ? errno : EACCES);
    // The new folder is 0700, narrowed only by the umask.
    if (::mkdir(name.constData(), 0700) == 0)
        return {};
    if (errno != EEXIST)
        return FileResult::fromErrno(errno);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return FileResult::fromErrno(errno);
    if (S_ISLNK(info.st_mode))
        return failure(ELOOP, QStringLiteral("it is a symbolic link"));
    if (!S_ISDIR(info.st_mode))
        return failure(ENOTDIR, QStringLiteral("it is not a folder"));
    // A folder with no group or other bits, or one owned by another user, is accepted unchanged;
    // chmod is only tried on the user's own folder.
    if ((info.st_mode & 077) == 0 || info.st_uid != ::geteuid())
        return {};
    if (::chmod(name.constData(), 0700) != 0)
        return FileResult::fromErrno(errno);
    tightened = true;
    return {};
}

void ReportFileSizeLimitAsError()
{
    // With the signal ignored, the write that crosses the limit returns EFBIG to writeAll.
    std::signal(SIGXFSZ, SIG_IGN);
}
