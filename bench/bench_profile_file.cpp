// Profile files with ten 127-event macros: building the exported image, checking and planning an
// import, and the import's commit that writes ten new macro files.
#include "base/Folders.h"
#include "macro/MacroFolder.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// A profile whose keys 0..9 each play their own macro of 127 events, and those macros.
struct TenMacros {
    ProfileRecord profile;
    MacroList list;
    QByteArray file;

    TenMacros()
    {
        profile = NewProfileRecord(QStringLiteral("bench"));
        for (int k = 0; k < ProfileFileMacroSlots; ++k) {
            StMacro macro = NewMacroRecord(QStringLiteral("Macro %1").arg(k));
            macro.MacroId = 0x010000 + uint32_t(k);
            for (int e = 0; e < 127; ++e)
                macro.Events[e] = {uint16_t(0x41 + e % 26), uint16_t(e % 2 ? 0 : 1), 20};
            list.add(macro);
            profile.keys[k].normal.funid = 0x05000000;
            profile.keys[k].normal.macroId = macro.MacroId;
        }
        ProfileFileImage image;
        BuildProfileFileImage(profile, list, image);
        file = QByteArray(reinterpret_cast<const char *>(&image), sizeof image);
    }
};

const TenMacros &Fixture()
{
    static const TenMacros fixture;
    return fixture;
}

// A data folder with an empty macro folder.
const QTemporaryDir &DataDir()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        SetDataFolder(dir.path() + QLatin1Char('/'));
        return QDir().mkpath(MacroFolderPath());
    }();
    (void)made;
    return dir;
}

void BM_BuildProfileFileImage(benchmark::State &state)
{
    const TenMacros &fixture = Fixture();
    ProfileFileImage image;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildProfileFileImage(fixture.profile, fixture.list, image));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildProfileFileImage)->Unit(benchmark::kMicrosecond);

void BM_CheckAndPlanProfileFile(benchmark::State &state)
{
    DataDir();
    const TenMacros &fixture = Fixture();
    const MacroList library;
    const MacroTree topLevel = LoadTopLevelMacroTree();
    uint32_t next = 0x100000;
    ProfileFileImage image;
    for (auto _ : state) {
        if (!CheckProfileFile(fixture.file, image).ok())
            state.SkipWithError("the file did not check");
        const ProfileImportPlan plan = PlanProfileImport(image, library, topLevel, [&next] { return ++next; });
        benchmark::DoNotOptimize(plan.macros.data());
    }
}
BENCHMARK(BM_CheckAndPlanProfileFile)->Unit(benchmark::kMicrosecond);

// The import's commit of ten new macros: ten macro files written and taken into the list, the
// profile copied. Ids come from a counter: the clock gives 256 ids a second, so rounds drawn
// back to back from it would measure the clock. Each round starts from an empty library.
void BM_CommitTenNewMacros(benchmark::State &state)
{
    DataDir();
    ProfileFileImage image;
    CheckProfileFile(Fixture().file, image);
    ProfileRecord target = NewProfileRecord(QStringLiteral("target"));
    uint32_t next = 0x200000;
    for (auto _ : state) {
        MacroList list;
        MacroTree topLevel = LoadTopLevelMacroTree();
        const ProfileImportPlan plan = PlanProfileImport(image, list, topLevel, [&next] { return ++next; });
        if (!CommitProfileImport(plan, target, list, topLevel).ok() || list.count() != uint32_t(ProfileFileMacroSlots))
            state.SkipWithError("the commit failed");
        state.PauseTiming();
        for (const QString &name : QDir(MacroFolderPath()).entryList(QDir::Files))
            QFile::remove(MacroFolderPath() + QLatin1Char('/') + name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommitTenNewMacros)->Unit(benchmark::kMillisecond);
}  // namespace
