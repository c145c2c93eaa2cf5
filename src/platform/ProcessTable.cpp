/*
 * Reads /proc through one directory listing per scan. Each process's exe link is read on every
 * scan; its cmdline is read only when the process is new, when its exe target changed, or when it
 * is picked for a reread. ProcessScanner keeps what it learned in a map by pid, stamps each entry
 * with the scan counter, and drops entries the current scan did not find. The rereads go to the
 * known entries that nth_element puts first when ordered unsettled first, then by oldest read.
 * ScanProcesses uses a fresh scanner, so there every process is new and fully read.
 */
#include "platform/ProcessTable.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t MaxLinkBytes = 4096;     // a path the kernel can resolve is shorter
constexpr qsizetype MaxArgv0Bytes = 65536;   // a longer argv[0] counts as unreadable
constexpr char DeletedSuffix[] = " (deleted)";

// The part of a path after its last '/' or '\'.
QByteArray fileNameOf(const QByteArray &path)
{
    // lastIndexOf gives -1 when neither separator occurs, so cut + 1 is 0 and the whole path comes
    // back; "C:\Games\Game.exe" gives "Game.exe".
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

// The bytes as text; empty when they are not UTF-8.
QString utf8OrEmpty(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // An invalid byte sequence sets the decoder's error, so such a name becomes empty instead of
    // text with replacement characters.
    return decoder.hasError() ? QString() : text;
}

// The pid a /proc entry is named after; 0 for the entries that are not processes (self, sys...).
int pidOf(const char *name)
{
    const char *end = name + std::strlen(name);
    int pid = 0;
    const auto [stop, error] = std::from_chars(name, end, pid);
    // The whole name must be digits: "123" gives 123, while "self", "12abc", "0" or a number too
    // large for an int give 0.
    return error == std::errc() && stop == end && pid > 0 ? pid : 0;
}

// The path of a file in a process's /proc entry, relative to the /proc folder.
struct EntryFile {
    // Room for an entry name of up to NAME_MAX bytes, the '/', a short file name such as "cmdline"
    // and the NUL; snprintf cuts a longer result rather than writing past the buffer.
    EntryFile(const char *entry, const char *file) { std::snprintf(path, sizeof path, "%s/%s", entry, file); }
    char path[NAME_MAX + 16];
};

// Reads the exe link into target; its length without the " (deleted)" the kernel adds, or 0 when
// it cannot be read.
qsizetype readExeTarget(int procFd, const char *entry, char (&target)[MaxLinkBytes])
{
    // readlinkat adds no NUL and silently cuts a long target, so a result that fills the buffer
    // counts as unreadable. "/usr/bin/game (deleted)" is 23 bytes and gives 13.
    const ssize_t length = ::readlinkat(procFd, EntryFile(entry, "exe").path, target, sizeof target);
    if (length <= 0 || length >= ssize_t(sizeof target))
        return 0;
    const QByteArrayView bytes(target, length);
    return bytes.endsWith(DeletedSuffix) ? bytes.size() - qsizetype(sizeof DeletedSuffix - 1) : bytes.size();
}

// argv[0]: cmdline up to its first NUL.
QByteArray argv0(int procFd, const char *entry)
{
    // The entry path is relative, so it resolves against procFd, the open /proc folder, not the
    // working folder.
    const int fd = ::openat(procFd, EntryFile(entry, "cmdline").path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t length = ::read(fd, chunk, sizeof chunk);
        if (length < 0 && errno == EINTR)
            continue;
        // A read error or a first argument over the cap empties the result, which callers treat as
        // unreadable.
        if (length < 0 || bytes.size() + length > MaxArgv0Bytes) {
            bytes.clear();
            break;
        }
        const auto *nul = static_cast<const char *>(std::memchr(chunk, 0, size_t(length)));
        // Only the bytes before the first NUL are kept; a read of 0 bytes is the end of the file,
        // so an empty cmdline gives an empty argv[0].
        bytes.append(chunk, nul ? nul - chunk : length);
        if (nul || length == 0)
            break;
    }
    ::close(fd);
    return bytes;
}

// argv[0] of the process whose /proc entry is named after pid.
QByteArray argv0Of(int procFd, int pid)
{
    char entry[16];
    std::snprintf(entry, sizeof entry, "%d", pid);
    return argv0(procFd, entry);
}
}  // namespace

ProcessScanner::ProcessScanner(QString procRoot) : m_procRoot(std::move(procRoot)) {}

size_t ProcessScanner::rereadBudget(size_t found)
{
    // 480 known processes give max(6, 480 / 48) = 10 rereads; 100 give max(6, 2) = 6.
    return std::max(MinRereads, found / RereadShare);
}

bool ProcessScanner::Seen::unsettled() const
{
    return scans < YoungScans || (process.argv0Name.isEmpty() && !exeTarget.isEmpty());
}

std::vector<RunningProcess> ProcessScanner::scan()
{
    std::vector<RunningProcess> processes;
    // The counter is 1 on the first scan, so a Seen with lastScan 0 is always one that operator[]
    // has just created.
    ++m_scanCount;
    if (DIR *proc = ::opendir(QFile::encodeName(m_procRoot).constData())) {
        std::vector<Seen *> found, known;
        found.reserve(m_seen.size());
        known.reserve(m_seen.size());
        while (const dirent *entry = ::readdir(proc)) {
            const int pid = pidOf(entry->d_name);
            if (pid == 0)
                continue;
            char target[MaxLinkBytes];
            const QByteArrayView exeTarget(target, readExeTarget(::dirfd(proc), entry->d_name, target));
            Seen &seen = m_seen[pid];
            // A new pid or a changed exe target is read whole; scans is reset to 0 and becomes 1 a
            // few lines below, so the process counts as young again.
            if (seen.lastScan == 0 || seen.exeTarget != exeTarget) {
                seen.exeTarget = exeTarget.toByteArray();
                seen.process.pid = pid;
                seen.process.exeName = utf8OrEmpty(fileNameOf(seen.exeTarget));
                seen.process.argv0Name = utf8OrEmpty(fileNameOf(argv0(::dirfd(proc), entry->d_name)));
                seen.lastRead = m_scanCount;
                seen.scans = 0;
            } else {
                // Only entries not freshly read this scan are candidates for a reread of argv[0].
                known.push_back(&seen);
            }
            seen.lastScan = m_scanCount;
            ++seen.scans;
            found.push_back(&seen);
        }
        // Runs before closedir because it reads through the same directory descriptor.
        rereadArgv0(::dirfd(proc), known);
        ::closedir(proc);
        processes.reserve(found.size());
        for (const Seen *seen : found) {
            if (!seen->process.exeName.isEmpty() || !seen->process.argv0Name.isEmpty())
                processes.push_back(seen->process);
        }
    }
    // Entries the current scan did not find are dropped; when procRoot cannot be opened, no entry
    // carries this scan's number, so the map is emptied.
    std::erase_if(m_seen, [this](const auto &item) { return item.second.lastScan != m_scanCount; });
    return processes;
}

void ProcessScanner::rereadArgv0(int procFd, std::vector<Seen *> &known)
{
    // Clamped so that a small known list, say 3 entries against the minimum of 6, is read in full
    // without running past its end.
    const size_t budget = std::min(rereadBudget(known.size()), known.size());
    const auto sooner = [](const Seen *a, const Seen *b) {
        // false sorts before true, so unsettled entries come first, and among equals the smaller
        // lastRead, the longest unread.
        return std::pair(!a->unsettled(), a->lastRead) < std::pair(!b->unsettled(), b->lastRead);
    };
    // Moves the budget entries that sort first to the front, in no particular order; when budget
    // equals the size, nth is end and the call changes nothing.
    std::nth_element(known.begin(), known.begin() + qsizetype(budget), known.end(), sooner);
    for (size_t i = 0; i < budget; ++i) {
        Seen &seen = *known[i];
        // The entry name is rebuilt from the pid, since the directory entry names are no longer at
        // hand.
        seen.process.argv0Name = utf8OrEmpty(fileNameOf(argv0Of(procFd, seen.process.pid)));
        seen.lastRead = m_scanCount;
    }
}

std::vector<RunningProcess> ScanProcesses(const QString &procRoot)
{
    return ProcessScanner(procRoot).scan();
}

QStringList ProcessNames(const std::vector<RunningProcess> &processes)
{
    QStringList names;
    // At most two names per process.
    names.reserve(qsizetype(processes.size() * 2));
    for (const RunningProcess &process : processes) {
        if (!process.exeName.isEmpty())
            names.append(process.exeName);
        // An argv[0] equal to the executable name is not added twice.
        if (!process.argv0Name.isEmpty() && process.argv0Name != process.exeName)
            names.append(process.argv0Name);
    }
    return names;
}
