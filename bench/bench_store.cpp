// Start-up costs of the stored user data: reading a macro folder of 2000 macro files into a
// macro list, and saving and loading the profile store.
#include "base/Folders.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int MacroFileCount = 2000;

// A data folder with a "Mac" folder of 2000 macro files of 60 events each.
const QTemporaryDir &DataDir()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        SetDataFolder(dir.path() + QLatin1Char('/'));
        StMacro macro = NewMacroRecord(QStringLiteral("bench"));
        for (int i = 0; i < 60; ++i)
            macro.Events[i] = {uint16_t(0x41 + i % 26), uint16_t(i % 2 ? 0 : 1), 20};
        for (int n = 0; n < MacroFileCount; ++n) {
            macro.MacroId = uint32_t(n + 1);
            macro.MacroFlags = MacroFlagsDirty;
            WriteMacroFile(dir.path() + QStringLiteral("/Mac/Macro %1.mck").arg(n), macro);
        }
        return true;
    }();
    (void)filled;
    return dir;
}

void BM_LoadMacroFolder(benchmark::State &state)
{
    const QString folder = DataDir().path() + QStringLiteral("/Mac");
    for (auto _ : state) {
        MacroList list;
        if (LoadMacroFolderIntoList(folder, true, list) != MacroFileCount)
            state.SkipWithError("not every macro file was read");
    }
}
BENCHMARK(BM_LoadMacroFolder)->Unit(benchmark::kMillisecond);

void FillProfiles(ProfileList &list, int count)
{
    for (int n = 0; n < count; ++n) {
        ProfileRecord record = NewProfileRecord(QStringLiteral("Profile %1").arg(n));
        list.append(record);
    }
}

void BM_SaveProfileStore(benchmark::State &state)
{
    DataDir();
    ProfileList list;
    FillProfiles(list, int(state.range(0)));
    for (auto _ : state)
        SaveProfileStore(list);
}
BENCHMARK(BM_SaveProfileStore)->Arg(3)->Arg(40)->Unit(benchmark::kMillisecond);

// The same write without its sync (file and folder): the difference to BM_SaveProfileStore/40
// is what making the save durable costs.
void BM_SaveProfileStoreUnsynced(benchmark::State &state)
{
    DataDir();
    ProfileList list;
    FillProfiles(list, 40);
    const QByteArray image = ProfileStoreImage(list);
    for (auto _ : state)
        SafeWrite(ProfileStorePath(), image, ExistingFile::Replace, FileAccess::Private, FileSync::Later);
}
BENCHMARK(BM_SaveProfileStoreUnsynced)->Unit(benchmark::kMillisecond);

void BM_LoadProfileStore(benchmark::State &state)
{
    DataDir();
    ProfileList stored;
    FillProfiles(stored, int(state.range(0)));
    SaveProfileStore(stored);
    for (auto _ : state) {
        ProfileList list;
        benchmark::DoNotOptimize(LoadProfileStore(list));
    }
}
BENCHMARK(BM_LoadProfileStore)->Arg(3)->Arg(40)->Unit(benchmark::kMillisecond);
}  // namespace
