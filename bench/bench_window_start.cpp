// The program's start-up as a user meets it: from fork/exec under the current X display to the
// MapNotify of its top-level window (seen through substructure events on the root window), then
// the process is ended and its peak resident memory read from wait4. Three programs are started
// in turn, round after round in one run, so that a busy moment of the machine falls on all of
// them alike:
//   minimal     the minimal Qt 6 program of bench/minimal (one window, one line of text)
//   empty       varkel from the build folder, simulated keyboard, an empty data folder
//   macros2000  the same with 2000 macros in 40 folders in the data folder
// Every start gets its own runtime folder (no stale single-instance socket) and the same
// environment otherwise. Each program's rounds are reported as repetitions of manual time (so the
// report gets medians and spread), and BM_StartRatio/<case> reports the ratios of each round.
// Without an X display (no DISPLAY; scripts/bench.sh runs this under Xvfb when there is none)
// every benchmark reports an error instead of a figure.
#include "BriefRun.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int TimeoutMs = 30000;
const int Rounds = FullOrBrief(20);

enum Case { Minimal, Empty, Macros2000, CaseCount };

struct Start {
    double ms = 0;     // fork to MapNotify
    double rssMiB = 0; // peak resident set of the process, ended right after the map
};

struct Measurements {
    std::string error;
    std::array<std::vector<Start>, CaseCount> starts;
};

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A data folder of `folders` folders of `perFolder` macros of 20 events, as a user's would be.
void fillDataHome(const QString &home, int folders, int perFolder)
{
    const QString mac = home + QStringLiteral("/Varkel/Mac/");
    for (int f = 0; f < folders; ++f) {
        const QString folder = mac + QStringLiteral("Group %1/").arg(f, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int m = 0; m < perFolder; ++m) {
            const int n = f * perFolder + m;
            StMacro macro = NewMacroRecord(QStringLiteral("Macro %1").arg(n, 4, 10, QLatin1Char('0')));
            macro.MacroId = uint32_t(n + 1);
            for (int e = 0; e < 20; ++e)
                macro.Events[e] = {uint16_t(0x41 + e % 26), uint16_t(e % 2 ? 0 : 1), uint32_t(e % 3 ? 20 : 0)};
            macro.MacroFlags = MacroFlagsDirty;
            WriteMacroFile(folder + QStringLiteral("Macro %1.mck").arg(n, 4, 10, QLatin1Char('0')), macro);
        }
    }
}

class Display {
public:
    ~Display()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    // Connects and asks for the root window's substructure events; empty on success.
    std::string open()
    {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            return "no X display (DISPLAY is not set and no Xvfb ran this benchmark): start-up not measured";
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return std::string("cannot connect to the X display ") + std::getenv("DISPLAY");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t *error =
            xcb_request_check(m_connection, xcb_change_window_attributes_checked(m_connection, m_root,
                                                                                 XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::free(error);
            return "cannot select substructure events on the root window";
        }
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return "cannot intern _NET_WM_PID";
        m_pidAtom = atom->atom;
        std::free(atom);
        return {};
    }

    // Waits for the MapNotify of a top-level window of `pid`: its time, or nothing when the
    // process ended first or nothing was mapped in time.
    std::optional<double> waitForMap(pid_t pid)
    {
        const double deadline = monotonicMs() + TimeoutMs;
        while (monotonicMs() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const double at = monotonicMs();
                const xcb_window_t window = map ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
                std::free(event);
                if (map && windowPid(window) == pid)
                    return at;
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG | __WALL) != 0)
                return std::nullopt; // ended (or vanished) before mapping a window
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, 100);
        }
        return std::nullopt;
    }

private:
    pid_t windowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

// The environment of every start: the harness's own, with the data, configuration, state and
// runtime folders, the platform and the simulated keyboard set here.
std::vector<std::string> childEnvironment(const QString &base, const QString &home, const QString &runtime)
{
    static const char *const Replaced[] = {"XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=",
                                           "XDG_RUNTIME_DIR=", "XDG_DESKTOP_DIR=", "QT_QPA_PLATFORM=",
                                           "LOWERDEV_SIM", "VARKEL_BENCH_BRIEF="};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        bool replaced = false;
        for (const char *prefix : Replaced)
            replaced = replaced || std::strncmp(*e, prefix, std::strlen(prefix)) == 0;
        if (!replaced)
            env.emplace_back(*e);
    }
    env.push_back("XDG_DATA_HOME=" + home.toStdString());
    env.push_back("XDG_CONFIG_HOME=" + (base + QStringLiteral("/config")).toStdString());
    env.push_back("XDG_STATE_HOME=" + (base + QStringLiteral("/state")).toStdString());
    env.push_back("XDG_DESKTOP_DIR=" + (base + QStringLiteral("/desktop")).toStdString());
    env.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("LOWERDEV_SIM=" + (base + QStringLiteral("/sim")).toStdString());
    return env;
}

std::optional<Start> startOnce(Display &display, const char *program, const QString &base, const QString &home,
                               std::string &error)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR"));
    QTemporaryDir runtimeDir(runtime + QStringLiteral("/varkel-run-XXXXXX"));
    const std::vector<std::string> env = childEnvironment(base, home, runtimeDir.path());
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), nullptr};

    const double begin = monotonicMs();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (pid == 0) {
        execve(program, argv, envp.data());
        _exit(127);
    }
    const std::optional<double> mapped = display.waitForMap(pid);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!mapped) {
        error = std::string(program) + " mapped no window (exit status " + std::to_string(status) + ")";
        return std::nullopt;
    }
    return Start{*mapped - begin, double(usage.ru_maxrss) / 1024.0};
}

const Measurements &measure()
{
    static const Measurements measured = [] {
        Measurements m;
        Display display;
        m.error = display.open();
        if (!m.error.empty())
            return m;
        QTemporaryDir dir;
        const QString emptyHome = dir.path() + QStringLiteral("/empty");
        const QString fullHome = dir.path() + QStringLiteral("/macros");
        QDir().mkpath(emptyHome);
        fillDataHome(fullHome, 40, 50);
        // VARKEL_BENCH_PROGRAM names another build of the program to time (it needs the program
        // folder beside it), for comparing two builds run against run.
        const char *program = std::getenv("VARKEL_BENCH_PROGRAM");
        program = program && *program ? program : VARKEL_PROGRAM;
        const std::array<std::pair<const char *, QString>, CaseCount> cases = {
            std::pair{VARKEL_MINIMAL_WINDOW, emptyHome}, std::pair{program, emptyHome}, std::pair{program, fullHome}};
        // One round first, not counted: the files and libraries come into the page cache, and the
        // simulated keyboard makes its memory file.
        for (int round = -1; round < Rounds; ++round) {
            for (int c = 0; c < CaseCount; ++c) {
                const std::optional<Start> start =
                    startOnce(display, cases[c].first, dir.path(), cases[c].second, m.error);
                if (!start)
                    return m;
                if (round >= 0)
                    m.starts[c].push_back(*start);
            }
        }
        return m;
    }();
    return measured;
}

// Each repetition is one round's start of one program.
void BM_WindowMapped(benchmark::State &state, Case which)
{
    const Measurements &m = measure();
    if (!m.error.empty()) {
        state.SkipWithError(m.error.c_str());
        return;
    }
    static std::array<size_t, CaseCount> next{};
    const Start start = m.starts[which][next[which]++ % m.starts[which].size()];
    for (auto _ : state)
        state.SetIterationTime(start.ms / 1e3);
    state.counters["peak_rss_MiB"] = start.rssMiB;
}

// Each repetition is one round: the program's start-up and peak memory over the minimal
// program's in the same round.
void BM_StartRatio(benchmark::State &state, Case which)
{
    const Measurements &m = measure();
    if (!m.error.empty()) {
        state.SkipWithError(m.error.c_str());
        return;
    }
    static std::array<size_t, CaseCount> next{};
    const size_t round = next[which]++ % m.starts[which].size();
    const Start program = m.starts[which][round], minimal = m.starts[Minimal][round];
    for (auto _ : state)
        state.SetIterationTime(program.ms / 1e3);
    state.counters["start_ratio"] = program.ms / minimal.ms;
    state.counters["rss_ratio"] = program.rssMiB / minimal.rssMiB;
    state.counters["program_ms"] = program.ms;
    state.counters["minimal_ms"] = minimal.ms;
    state.counters["program_MiB"] = program.rssMiB;
    state.counters["minimal_MiB"] = minimal.rssMiB;
}

BENCHMARK_CAPTURE(BM_WindowMapped, minimal, Minimal)->UseManualTime()->Iterations(1)->Repetitions(Rounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowMapped, empty, Empty)->UseManualTime()->Iterations(1)->Repetitions(Rounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowMapped, macros2000, Macros2000)->UseManualTime()->Iterations(1)->Repetitions(Rounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartRatio, empty, Empty)->UseManualTime()->Iterations(1)->Repetitions(Rounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartRatio, macros2000, Macros2000)->UseManualTime()->Iterations(1)->Repetitions(Rounds)->Unit(benchmark::kMillisecond);

}  // namespace
