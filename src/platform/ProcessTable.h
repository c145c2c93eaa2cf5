#pragma once
// The running processes, read from /proc in one scan: for each process the file name of its
// executable and the file name of its argv[0]. The second one is what finds a Windows game
// started through a compatibility layer: its executable is the layer's loader, but its argv[0]
// is the game's own path, such as C:\Games\Game.exe.
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

struct RunningProcess {
    int pid = 0;
    QString exeName;    // file name of the /proc/<pid>/exe target; empty when unreadable
    QString argv0Name;  // file name of argv[0]; empty when unreadable
};

// Scans procRoot again and again, as the automatic profile switch does on each tick. Each scan
// reads every process's exe link; a process that is new or whose executable changed (it ran exec)
// is read whole. argv[0] is read again for the others, since a loader may rewrite it after the
// start, but only for a share of them per scan, so that a scan costs little more than the exe
// links alone: first the unsettled ones (during their first YoungScans scans, or while argv[0]
// reads empty for a process with an executable, as inside execve), then the rest in turn, the
// longest unread first.
class ProcessScanner {
public:
    explicit ProcessScanner(QString procRoot = QStringLiteral("/proc"));

    // The processes now running, under the rules of ScanProcesses.
    std::vector<RunningProcess> scan();

    // How many processes a scan reads argv[0] of again, out of `found` already known: one in
    // RereadShare, and at least MinRereads. A cmdline read costs about four exe-link reads.
    static size_t rereadBudget(size_t found);

private:
    static constexpr unsigned YoungScans = 10;
    static constexpr size_t RereadShare = 48;
    static constexpr size_t MinRereads = 6;
    struct Seen {
        QByteArray exeTarget;  // the exe link as read, before the name is cut from it
        RunningProcess process;
        unsigned lastScan = 0;  // the scan that last found the process
        unsigned lastRead = 0;  // the scan that last read its argv[0]
        unsigned scans = 0;     // how many scans found it
        bool unsettled() const;
    };
    void rereadArgv0(int procFd, std::vector<Seen *> &known);

    QString m_procRoot;
    std::unordered_map<int, Seen> m_seen;  // by pid
    unsigned m_scanCount = 0;
};

// One scan of procRoot. Names are cut after the last '/' or '\'; an executable whose file was
// deleted or replaced loses the " (deleted)" the kernel adds. A name that cannot be read or is
// not UTF-8 is left empty, and a process with neither name (a kernel thread, a process that
// ended during the scan, one of another user that hides both) is left out. Never fails: an
// unreadable procRoot gives no processes.
std::vector<RunningProcess> ScanProcesses(const QString &procRoot = QStringLiteral("/proc"));

// The names of the processes, as the automatic profile switch compares them: each process's
// executable name, then its argv[0] name when that differs.
QStringList ProcessNames(const std::vector<RunningProcess> &processes);
