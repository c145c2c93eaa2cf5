// Data initialisation of the shipped files: options, key layout, LED positions, Fn layer,
// gestures, and the interface texts.
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/TextTable.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>

static void BM_DataInitialisation(benchmark::State &state)
{
    SetProgramFolder(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    for (auto _ : state) {
        LoadTextTable(ProgramFile(QStringLiteral("text.xml")));
        benchmark::DoNotOptimize(RunDataInitialisation(QString()));
    }
}
BENCHMARK(BM_DataInitialisation)->Unit(benchmark::kMicrosecond);
