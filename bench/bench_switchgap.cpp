// How long the user-interface thread is kept from its event loop while the automatic switch sends
// a profile in the background, against the same loop left idle. The main window runs on the
// shipped program folder and a simulated keyboard; a watched program "starts" and "ends" by the
// window's process source, so each iteration is a switch to the watched profile and the switch
// back, each started by a tick of the switch as its timer would. A 1 ms timer on the
// user-interface thread records the longest time between two of its turns during the switches,
// and then during as long an idle stretch. The first switch of the run is reported on its own.
#include "BriefRun.h"
#include "NoTray.h"
#include "app/DataInit.h"
#include "apply/ApplyWorker.h"
#include "base/Folders.h"
#include "controls/MenuLibrary.h"
#include "settings/ImmediateProfileEdit.h"
#include "settings/SettingsStore.h"
#include "ui/main/CVarkelDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>

namespace {

const QString Game = QStringLiteral("bench-game.exe");

// Runs the event loop, calls start() from it, and goes on until done() holds (or 10 s pass); the
// longest time between two turns of a 1 ms timer meanwhile, in milliseconds.
double longestGap(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), longest = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done() || clock.elapsed() > 10000)
            loop.quit();
    });
    tick.start(1);
    QTimer::singleShot(0, start);
    loop.exec();
    return double(longest) / 1e6;
}

uint32_t currentId()
{
    const ProfileRecord *current = SettingsStore::instance().currentProfile();
    return current ? current->profileId : 0;
}

void BM_SwitchGapOverIdleGap(benchmark::State &state)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", (dir.path() + "/home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    qputenv("LOWERDEV_SIM", (dir.path() + "/sim").toUtf8());
    if (!LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")) || !QDir().mkpath(DataFolder())) {
        state.SkipWithError("the program folder could not be loaded");
        return;
    }
    LoadMenuLibrary();
    NoTray tray;
    CVarkelDlg dialog(tray);
    if (!dialog.Initialise()) {
        state.SkipWithError("the main window did not start");
        return;
    }
    const uint32_t first = currentId();
    const uint32_t watched = SettingsStore::instance().profileAt(1)->profileId;
    SetProgramToWatchNow(SettingsStore::instance(), watched, Game);
    QStringList running;
    dialog.SetProcessSource([&running] { return running; });
    // There and back; the longest gap of both.
    const auto switches = [&] {
        double gap = 0;
        for (const auto &[processes, target] : {std::pair{QStringList{Game}, watched}, std::pair{QStringList{}, first}}) {
            running = processes;
            gap = std::max(gap, longestGap([&] { dialog.SwitchTick(); },
                                           [target] { return ApplyWorkerIdle() && currentId() == target; }));
        }
        return gap;
    };
    // The first switch of a run also pays for what the program sets up on first use.
    state.counters["first_switch_gap_ms"] = switches();
    double switchGap = 0, idleGap = 0;
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        switchGap = std::max(switchGap, switches());
        const qint64 stretch = took.elapsed();
        QElapsedTimer idle;
        idle.start();
        idleGap = std::max(idleGap, longestGap([] {}, [&] { return idle.elapsed() >= stretch; }));
    }
    state.counters["switch_gap_ms"] = switchGap;
    state.counters["idle_gap_ms"] = idleGap;
    state.counters["gap_ratio"] = idleGap > 0 ? switchGap / idleGap : 0;
}
BENCHMARK(BM_SwitchGapOverIdleGap)->Iterations(FullOrBrief(10))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
