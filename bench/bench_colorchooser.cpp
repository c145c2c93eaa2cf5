// The colour chooser of the lighting panel, offscreen with the shipped program folder and its
// generated skin: from construction (which reads the recent colours from the user's option
// file) to the first paint of the window; the teardown is not timed. The option file holds
// twelve recent colours, as it does after some use.
#include "app/DataInit.h"
#include "ui/lighting/CColorChooserDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void StartApplication()
{
    static int argc = 1;
    static char name[] = "bench_colorchooser";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static const bool loaded = LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    (void)loaded;
    // The user's option file with twelve recent colours, in a folder of the run's own.
    static QTemporaryDir config;
    static const bool written = [] {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QDir().mkpath(config.path() + QStringLiteral("/varkel"));
        QFile file(config.path() + QStringLiteral("/varkel/cfg.ini"));
        return file.open(QIODevice::WriteOnly)
            && file.write("[OPT]\nTrayIcon=1\nRecentColours=#1E90FF,#E02438,#00C000,#FFD700,#8A2BE2,#FF7F00,"
                          "#FFFFFF,#101010,#00FFFF,#FF00FF,#808000,#008080\n")
                   > 0;
    }();
    (void)written;
}

void BM_ChooserToFirstPaint(benchmark::State &state)
{
    StartApplication();
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    uint32_t colour = 0x38249E;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            CColorChooserDlg chooser(&owner, colour);
            chooser.Initialise();
            chooser.show();
            chooser.repaint();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(chooser.Recent().colours().size());
        }
        colour = (colour + 0x010305) & 0xFFFFFF;  // a new field mark each time
    }
}
BENCHMARK(BM_ChooserToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
