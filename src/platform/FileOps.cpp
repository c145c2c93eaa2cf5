/*
 * Thin wrappers over POSIX calls on single paths that use lstat, O_NOFOLLOW, renameat2 and link,
 * so the last component is taken as it stands and existing entries are kept. Copies read the whole
 * source into memory and hand it to SafeWrite; the int results are 0 or an error number.
 */
#include "platform/FileOps.h"

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace FileOps {
namespace {
// Opens a regular file for reading without following a link and without blocking on a FIFO.
int openRegular(const QString &path, FileDescriptor &in)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO with no writer, and O_NOFOLLOW makes a
    // final link fail with ELOOP; the caller's FileDescriptor closes whatever was opened.
    in.fd = ::open(NativePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0)
        return errno;
    struct stat info;
    if (::fstat(in.fd, &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    return 0;
}

constexpr qint64 MaxCopiedFileBytes = 64 * 1024 * 1024;

// The whole of a regular file that is no link.
int readForCopy(const QString &from, QByteArray &bytes)
{
    // A link, folder or other entry gives EINVAL and a missing one ENOENT, before anything is
    // read.
    if (entryType(from) != EntryType::RegularFile)
        return entryType(from) == EntryType::Missing ? ENOENT : EINVAL;
    return SafeRead(from, MaxCopiedFileBytes, bytes).error;
}
}  // namespace

EntryType entryType(const QString &path)
{
    struct stat info;
    if (::lstat(NativePath(path).constData(), &info) != 0)
        return EntryType::Missing;
    if (S_ISLNK(info.st_mode))
        return EntryType::SymLink;
    if (S_ISDIR(info.st_mode))
        return EntryType::Directory;
    if (S_ISREG(info.st_mode))
        return EntryType::RegularFile;
    return EntryType::Other;
}

int makeDirectory(const QString &path)
{
    return ::mkdir(NativePath(path).constData(), 0777) == 0 ? 0 : errno;
}

int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = NativePath(from);
    const QByteArray target = NativePath(to);
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), 1u /* RENAME_NOREPLACE */) == 0)
        return 0;
    if (errno == EEXIST) {
        // On a file system that ignores case the target may be the source itself.
        struct stat a, b;
        // Same device and inode means both names reach one entry, e.g. readme.txt to README.txt
        // where case is ignored, so a plain rename only changes the stored case.
        if (::lstat(source.constData(), &a) == 0 && ::lstat(target.constData(), &b) == 0 && a.st_dev == b.st_dev
            && a.st_ino == b.st_ino)
            return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
        return EEXIST;
    }
    // ENOSYS (no renameat2 in the kernel) and EINVAL (flag not supported by the file system) fall
    // through to the paths below.
    if (errno != ENOSYS && errno != EINVAL)
        return errno;
#endif
    // Without renameat2: a hard link fails when the target exists. Folders cannot be linked.
    if (entryType(from) == EntryType::Directory) {
        if (entryType(to) != EntryType::Missing)
            return EEXIST;
        return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    }
    // link refuses an existing target with EEXIST; the old name is removed only after the new one
    // exists.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    return ::unlink(source.constData()) == 0 ? 0 : errno;
}

int copyRegularFile(const QString &from, const QString &to, FileAccess access, FileSync sync)
{
    QByteArray bytes;
    if (const int error = readForCopy(from, bytes))
        return error;
    return SafeWrite(to, bytes, ExistingFile::Refuse, access, sync).error;
}

int copyRegularFileReplacing(const QString &from, const QString &to, FileAccess access, FileSync sync)
{
    const EntryType target = entryType(to);
    // A folder, link or other entry at the target is refused before the source is read.
    if (target != EntryType::Missing && target != EntryType::RegularFile)
        return EEXIST;
    QByteArray bytes;
    if (const int error = readForCopy(from, bytes))
        return error;
    return SafeWrite(to, bytes, ExistingFile::Replace, access, sync).error;
}

int readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    FileDescriptor in;
    if (const int error = openRegular(path, in))
        return error;
    // Reading stops at end of file or at maxBytes, so a longer file is cut without an error:
    // maxBytes 4096 on a 10000-byte file gives 4096 bytes.
    QByteArray read(maxBytes, Qt::Uninitialized);
    qint64 length = 0;
    while (length < maxBytes) {
        const ssize_t got = ::read(in.fd, read.data() + length, size_t(maxBytes - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        length += got;
    }
    read.truncate(length);
    // bytes changes only on success.
    bytes = read;
    return 0;
}

int removeFile(const QString &path)
{
    if (entryType(path) == EntryType::Directory)
        return EISDIR;
    return ::unlink(NativePath(path).constData()) == 0 ? 0 : errno;
}

int removeDirectory(const QString &path)
{
    return ::rmdir(NativePath(path).constData()) == 0 ? 0 : errno;
}
}  // namespace FileOps
