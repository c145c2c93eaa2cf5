#include "platform/ProcessTable.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr qsizetype MaxLinkBytes = 4096;     // a path the kernel can resolve is shorter
constexpr qsizetype MaxArgv0Bytes = 65536;   // a longer argv[0] counts as unreadable
constexpr char DeletedSuffix[] = " (deleted)";

// The part of a path after its last '/' or '\'.
QByteArray fileNameOf(const QByteArray &path)
{
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

// The bytes as text; empty when they are not UTF-8.
QString utf8OrEmpty(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

// The pid a /proc entry is named after; 0 for the entries that are not processes (self, sys...).
int pidOf(const char *name)
{
    const char *end = name + std::strlen(name);
    int pid = 0;
    const auto [stop, error] = std::from_chars(name, end, pid);
    return error == std::errc() && stop == end && pid > 0 ? pid : 0;
}

QByteArray exeTarget(int processFd)
{
    QByteArray target(MaxLinkBytes, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(processFd, "exe", target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    if (target.endsWith(DeletedSuffix))
        target.chop(qsizetype(sizeof DeletedSuffix - 1));
    return target;
}

// argv[0]: cmdline up to its first NUL.
QByteArray argv0(int processFd)
{
    const int fd = ::openat(processFd, "cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t length = ::read(fd, chunk, sizeof chunk);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 || bytes.size() + length > MaxArgv0Bytes) {
            bytes.clear();
            break;
        }
        const auto *nul = static_cast<const char *>(std::memchr(chunk, 0, size_t(length)));
        bytes.append(chunk, nul ? nul - chunk : length);
        if (nul || length == 0)
            break;
    }
    ::close(fd);
    return bytes;
}

RunningProcess readProcess(int procFd, int pid, const char *entry)
{
    RunningProcess process;
    const int processFd = ::openat(procFd, entry, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (processFd < 0)
        return process;  // ended since the folder was listed
    process.pid = pid;
    process.exeName = utf8OrEmpty(fileNameOf(exeTarget(processFd)));
    process.argv0Name = utf8OrEmpty(fileNameOf(argv0(processFd)));
    ::close(processFd);
    return process;
}
}  // namespace

std::vector<RunningProcess> ScanProcesses(const QString &procRoot)
{
    std::vector<RunningProcess> processes;
    DIR *proc = ::opendir(QFile::encodeName(procRoot).constData());
    if (!proc)
        return processes;
    while (const dirent *entry = ::readdir(proc)) {
        const int pid = pidOf(entry->d_name);
        if (pid == 0)
            continue;
        RunningProcess process = readProcess(::dirfd(proc), pid, entry->d_name);
        if (!process.exeName.isEmpty() || !process.argv0Name.isEmpty())
            processes.push_back(std::move(process));
    }
    ::closedir(proc);
    return processes;
}

QStringList ProcessNames(const std::vector<RunningProcess> &processes)
{
    QStringList names;
    names.reserve(qsizetype(processes.size() * 2));
    for (const RunningProcess &process : processes) {
        if (!process.exeName.isEmpty())
            names.append(process.exeName);
        if (!process.argv0Name.isEmpty() && process.argv0Name != process.exeName)
            names.append(process.argv0Name);
    }
    return names;
}
