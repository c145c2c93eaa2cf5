// Start-up of the main window beside a minimal Qt widget program (a window with one line of
// text, so both pay for the font set-up), measured the same way: each
// repetition starts a fresh process (this program again, told what to be by VARKEL_BENCH_CHILD),
// which reports the monotonic time of its first finished paint and its peak resident memory,
// then ends at once. The program child runs the start-up steps of the real program (data files,
// menu library, skin check, data folder, single instance, main window) on the shipped program
// folder and a simulated keyboard, with an empty data folder or one of 2000 macros, and with no
// keyboard attached.
// Run it on the offscreen platform (the default here) or, with DISPLAY set, under X.
#include "BriefRun.h"
#include "NoTray.h"
#include "app/DataInit.h"
#include "app/SkinCheck.h"
#include "base/Folders.h"
#include "controls/MenuLibrary.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "platform/SingleInstance.h"
#include "ui/main/CVarkelDlg.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const int Repetitions = FullOrBrief(20);

int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Prints "<first paint, monotonic ns> <peak RSS kB>" and ends the process without teardown:
// only the start-up is measured.
[[noreturn]] void reportFirstPaint()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld\n", static_cast<long long>(monotonicNs()), usage.ru_maxrss);
    std::fflush(stdout);
    _exit(0);
}

class FirstPaintDlg : public CVarkelDlg {
public:
    using CVarkelDlg::CVarkelDlg;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        CVarkelDlg::paintEvent(event);
        reportFirstPaint();
    }
};

class MinimalWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 30, 36));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Hello"));
        painter.end();
        reportFirstPaint();
    }
};

int runProgramChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")))
        return 1;
    LoadMenuLibrary();
    if (!CheckSkin())
        return 1;
    QDir().mkpath(DataFolder());
    SingleInstance instance(QStringLiteral("VARKEL_BENCH"));
    instance.acquire({});
    NoTray tray;
    FirstPaintDlg dialog(tray);
    if (!dialog.Initialise())
        return 1;
    return app.exec();
}

int runMinimalChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    MinimalWindow window;
    window.resize(980, 640);
    window.show();
    return app.exec();
}

// A data folder with macroCount macro files of 60 events each.
void fillDataFolder(const QString &home, int macroCount)
{
    const QString mac = home + QStringLiteral("/Varkel/Mac/");
    QDir().mkpath(mac);
    StMacro macro = NewMacroRecord(QStringLiteral("bench"));
    for (int i = 0; i < 60; ++i)
        macro.Events[i] = {uint16_t(0x41 + i % 26), uint16_t(i % 2 ? 0 : 1), 20};
    for (int n = 0; n < macroCount; ++n) {
        macro.MacroId = uint32_t(n + 1);
        macro.MacroFlags = MacroFlagsDirty;
        WriteMacroFile(mac + QStringLiteral("Macro %1.mck").arg(n), macro);
    }
}

// One child start: milliseconds from the start to the first paint, and peak RSS in kB.
bool startChild(const char *mode, const QTemporaryDir &dir, bool keyboard, double &ms, double &rssKb)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARKEL_BENCH_CHILD"), QString::fromLatin1(mode));
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("XDG_DESKTOP_DIR"), dir.path());
    env.insert(QStringLiteral("LOWERDEV_SIM"), dir.path() + QStringLiteral("/sim"));
    env.insert(QStringLiteral("LOWERDEV_SIM_COUNT"), keyboard ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    const int64_t start = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return false;
    long long paintedAt = 0;
    long rss = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %ld", &paintedAt, &rss) != 2)
        return false;
    ms = double(paintedAt - start) / 1e6;
    rssKb = double(rss);
    return true;
}

void runStarts(benchmark::State &state, const char *mode, int macroCount, bool keyboard = true)
{
    QTemporaryDir dir;
    fillDataFolder(dir.path() + QStringLiteral("/home"), macroCount);
    double rssKb = 0;
    for (auto _ : state) {
        double ms = 0;
        if (!startChild(mode, dir, keyboard, ms, rssKb)) {
            state.SkipWithError("the child did not report its first paint");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["peak_rss_MiB"] = rssKb / 1024.0;
}

void BM_FirstPaint_Minimal(benchmark::State &state)
{
    runStarts(state, "minimal", 0);
}
void BM_FirstPaint_MainWindow(benchmark::State &state)
{
    runStarts(state, "program", int(state.range(0)));
}
// Without the keyboard the window still shows (the shipped Suwnd=1) with its status line.
void BM_FirstPaint_NoKeyboard(benchmark::State &state)
{
    runStarts(state, "program", 0, false);
}

BENCHMARK(BM_FirstPaint_Minimal)->UseManualTime()->Iterations(1)->Repetitions(Repetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint_MainWindow)->Arg(0)->Arg(2000)->UseManualTime()->Iterations(1)->Repetitions(Repetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint_NoKeyboard)->UseManualTime()->Iterations(1)->Repetitions(Repetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    const QByteArray child = qgetenv("VARKEL_BENCH_CHILD");
    if (child == "program")
        return runProgramChild(argc, argv);
    if (child == "minimal")
        return runMinimalChild(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
