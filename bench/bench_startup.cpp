// Start-up of the main window beside a minimal Qt widget program (a window with one line of
// text, so both pay for the font set-up), measured the same way: each
// repetition starts a fresh process (this program again, told what to be by VARKEL_BENCH_CHILD),
// which reports the monotonic time of its first finished paint and its peak resident memory,
// then ends at once. The program child runs the start-up steps of the real program (data files,
// menu library, skin check, data folder, single instance, main window) on the shipped program
// folder and a simulated keyboard, with an empty data folder or one of 2000 macros, and with no
// keyboard attached. The main window also starts at device pixel ratio 2 (QT_SCALE_FACTOR=2, the
// skin's @2x twins), against the same run's 1x start; twins_opened counts the @2x files a child
// opened, which at ratio 1 must stay 0.
// Run it on the offscreen platform (the default here) or, with DISPLAY set, under X.
#include "BriefRun.h"
#include "NoTray.h"
#include "app/DataInit.h"
#include "app/SkinCheck.h"
#include "base/Folders.h"
#include "controls/MenuLibrary.h"
#include "controls/SkinImage.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "platform/SingleInstance.h"
#include "ui/main/CVarkelDlg.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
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

// Prints "<first paint, monotonic ns> <peak RSS kB> <@2x files opened>" and ends the process
// without teardown: only the start-up is measured.
[[noreturn]] void reportFirstPaint()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld %d\n", static_cast<long long>(monotonicNs()), usage.ru_maxrss, TwinFilesOpened());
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

// What one child start reported.
struct ChildStart {
    double ms = 0;     // from the start to the first paint
    double rssKb = 0;  // peak resident memory
    int twins = 0;     // @2x files opened
};

// One child start at a scale factor (1: none set).
bool startChild(const char *mode, const QTemporaryDir &dir, bool keyboard, int scale, ChildStart &result)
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
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (scale != 1)
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    child.setProcessEnvironment(env);
    const int64_t start = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return false;
    long long paintedAt = 0;
    long rss = 0;
    int twins = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %ld %d", &paintedAt, &rss, &twins) != 3)
        return false;
    result = {double(paintedAt - start) / 1e6, double(rss), twins};
    return true;
}

void runStarts(benchmark::State &state, const char *mode, int macroCount, bool keyboard = true, int scale = 1)
{
    QTemporaryDir dir;
    fillDataFolder(dir.path() + QStringLiteral("/home"), macroCount);
    ChildStart last;
    int twins = 0;
    for (auto _ : state) {
        if (!startChild(mode, dir, keyboard, scale, last)) {
            state.SkipWithError("the child did not report its first paint");
            return;
        }
        state.SetIterationTime(last.ms / 1000.0);
        twins = std::max(twins, last.twins);
    }
    state.counters["peak_rss_MiB"] = last.rssKb / 1024.0;
    state.counters["twins_opened"] = twins;
}

void BM_FirstPaint_Minimal(benchmark::State &state)
{
    runStarts(state, "minimal", 0);
}
void BM_FirstPaint_MainWindow(benchmark::State &state)
{
    runStarts(state, "program", int(state.range(0)));
}
// The same start at device pixel ratio 2: the window draws from the skin's @2x twins.
void BM_FirstPaint_MainWindowRatio2(benchmark::State &state)
{
    runStarts(state, "program", 0, true, 2);
}
// Without the keyboard the window still shows (the shipped Suwnd=1) with its status line.
void BM_FirstPaint_NoKeyboard(benchmark::State &state)
{
    runStarts(state, "program", 0, false);
}

BENCHMARK(BM_FirstPaint_Minimal)->UseManualTime()->Iterations(1)->Repetitions(Repetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint_MainWindow)->Arg(0)->Arg(2000)->UseManualTime()->Iterations(1)->Repetitions(Repetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint_MainWindowRatio2)->UseManualTime()->Iterations(1)->Repetitions(Repetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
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
