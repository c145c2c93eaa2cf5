// The automatic profile switch's work on each 1300 ms tick: one scan of /proc and the match of
// three named profiles, with about 300 extra processes running. Also a first, a young and a
// repeated scan per process with their exe-link-only yardsticks (back to back, and right after a
// first scan), the match alone, and a tick when no profile names a program (nothing is scanned).
#include "base/Utf16Field.h"
#include "platform/ProcessTable.h"
#include "settings/AutoSwitch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
constexpr int ChildCount = 300;

// ChildCount `sleep` processes, started at the first use and ended when the program exits.
class SleepingChildren {
public:
    SleepingChildren()
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd = 0; fd < 3; ++fd)
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
        char program[] = "sleep", seconds[] = "300";
        char *argv[] = {program, seconds, nullptr};
        for (int i = 0; i < ChildCount; ++i) {
            pid_t pid = 0;
            if (posix_spawnp(&pid, "sleep", &actions, nullptr, argv, environ) == 0)
                m_pids.push_back(pid);
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SleepingChildren()
    {
        for (pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> m_pids;
};

void startChildren()
{
    static SleepingChildren children;
}

void fill(ProfileList &list, const QStringList &programs)
{
    uint32_t id = 0;
    for (const QString &program : programs) {
        ProfileRecord record{};
        record.profileId = ++id;
        SetUtf16Field(record.programName, program);
        list.append(record);
    }
}

// Programs that do not run, so that every name is compared with all three.
const QStringList NamedPrograms = {QStringLiteral("game-one.exe"), QStringLiteral("game-two.exe"),
                                   QStringLiteral("game-three.exe")};

// The tick: the check for a named profile, the scan by the window's scanner (which has seen the
// processes before), the match.
void BM_Tick(benchmark::State &state, const QStringList &programs)
{
    startChildren();
    ProfileList profiles;
    fill(profiles, programs);
    ProcessScanner scanner;
    scanner.scan();
    size_t processes = 0;
    for (auto _ : state) {
        if (!AnyProfileNamesProgram(profiles))
            continue;
        const std::vector<RunningProcess> table = scanner.scan();
        processes = table.size();
        benchmark::DoNotOptimize(FindAutoSwitchProfile(profiles, ProcessNames(table)));
    }
    state.counters["processes"] = double(processes);
}
BENCHMARK_CAPTURE(BM_Tick, three_named_profiles, NamedPrograms)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tick, no_named_profile, QStringList{QString(), QString(), QString()})
    ->Unit(benchmark::kNanosecond);

// A first scan, which reads every process's exe link and command line; per_process is the time
// per process found.
void BM_FirstScanPerProcess(benchmark::State &state)
{
    startChildren();
    size_t processes = 0;
    for (auto _ : state) {
        const std::vector<RunningProcess> table = ScanProcesses();
        processes = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["processes"] = double(processes);
    state.counters["per_process"] = benchmark::Counter(
        double(processes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstScanPerProcess)->Unit(benchmark::kMicrosecond);

// A later scan by the same scanner, per process, once the processes have settled: the exe links
// and the share of argv[0]s read again in turn.
void BM_RepeatedScanPerProcess(benchmark::State &state)
{
    startChildren();
    ProcessScanner scanner;
    size_t processes = scanner.scan().size();
    for (int scan = 0; scan < 12; ++scan)
        scanner.scan();
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.scan().data());
    state.counters["processes"] = double(processes);
    state.counters["per_process"] = benchmark::Counter(
        double(processes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepeatedScanPerProcess)->Unit(benchmark::kMicrosecond);

// A scan while the processes are young, per process: a loader may still rewrite argv[0] during a
// process's first scans, so the share of argv[0]s read again goes to them.
void BM_YoungScanPerProcess(benchmark::State &state)
{
    startChildren();
    std::optional<ProcessScanner> scanner;
    size_t processes = 0;
    for (auto _ : state) {
        scanner.emplace();
        scanner->scan();
        const auto start = std::chrono::steady_clock::now();
        processes = scanner->scan().size();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["processes"] = double(processes);
    state.counters["per_process"] = benchmark::Counter(
        double(processes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_YoungScanPerProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Reads every process's exe link and nothing else; how many could be read.
size_t readExeLinksOnly()
{
    size_t processes = 0;
    DIR *proc = ::opendir("/proc");
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[NAME_MAX + 8], target[4096];
        std::snprintf(path, sizeof path, "%s/exe", entry->d_name);
        const ssize_t length = ::readlinkat(::dirfd(proc), path, target, sizeof target);
        processes += length > 0 ? 1 : 0;
        benchmark::DoNotOptimize(target);
    }
    ::closedir(proc);
    return processes;
}

// The yardstick of the repeated scan: the same processes, each one's exe link read and nothing
// else, scan after scan.
void BM_ExeLinkOnlyScanPerProcess(benchmark::State &state)
{
    startChildren();
    size_t processes = 0;
    for (auto _ : state)
        processes = readExeLinksOnly();
    state.counters["processes"] = double(processes);
    state.counters["per_process"] = benchmark::Counter(
        double(processes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExeLinkOnlyScanPerProcess)->Unit(benchmark::kMicrosecond);

// The yardstick of the young scan, under its conditions: the exe-link-only loop timed alone,
// right after a first scan has read every process whole (which leaves the caches colder than a
// scan repeated back to back).
void BM_ExeLinkOnlyAfterFirstScanPerProcess(benchmark::State &state)
{
    startChildren();
    size_t processes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanProcesses().data());
        const auto start = std::chrono::steady_clock::now();
        processes = readExeLinksOnly();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["processes"] = double(processes);
    state.counters["per_process"] = benchmark::Counter(
        double(processes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExeLinkOnlyAfterFirstScanPerProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The match alone, over the names of one scan.
void BM_Match(benchmark::State &state)
{
    startChildren();
    ProfileList profiles;
    fill(profiles, NamedPrograms);
    const QStringList names = ProcessNames(ScanProcesses());
    for (auto _ : state)
        benchmark::DoNotOptimize(FindAutoSwitchProfile(profiles, names));
    state.counters["names"] = double(names.size());
}
BENCHMARK(BM_Match)->Unit(benchmark::kMicrosecond);
}  // namespace
