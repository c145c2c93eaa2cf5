// Cost of an apply: encoding a full profile (key table with Fn slots, 32 macros of 127 events,
// 7 gestures, the LED table of the custom mode), and a whole `varkelctl apply --flags 0x0007`
// against the simulated keyboard compared with the waits the protocol fixes for that run. Beside
// it, `varkelctl import` of that profile's file against `varkelctl profiles` on the same data.
#include "BriefRun.h"
#include "app/DataInit.h"
#include "apply/KeyMatrix.h"
#include "apply/LedTable.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr int MacroCount = 32;
constexpr int EventsPerMacro = 127;
constexpr int FnSlots = 48;

StMacro LongMacro(uint32_t id)
{
    StMacro macro = NewMacroRecord(QStringLiteral("bench %1").arg(id));
    macro.MacroId = id;
    macro.LoopCount = 3;
    for (int i = 0; i < EventsPerMacro; ++i)
        macro.Events[i] = {uint16_t(0x41 + i % 26), uint16_t(i % 2 ? 0 : 1), uint32_t(i % 3 ? 20 : 300)};
    return macro;
}

// The full profile on top of whatever layout is loaded: Fn slots on the first 48 keys, a macro
// on 32 others, every gesture set, the custom lighting mode with every key coloured.
ProfileRecord FullProfile(uint32_t id)
{
    ProfileRecord record{};
    record.magic = ProfileMagic;
    record.profileId = id;
    std::memcpy(record.keys, g_defKEY, sizeof record.keys);
    for (int k = 0; k < MaxKeys; ++k) {
        KeyInfo &key = record.keys[k];
        if (key.normal.funid == 0)
            key.normal.funid = FunidKey;
        key.fnSlot = k < FnSlots ? k : -1;
        key.fn.funid = 0x03000021 + uint32_t(k % 8);
    }
    // The macros go on keys without Fn slot whose matrix index is their own: not 75 and 80,
    // which the keyboard reads as one key.
    for (int k = FnSlots, m = 0; k < MaxKeys && m < MacroCount; ++k) {
        const int index = g_defKEY[k].normal.matrixIndex;
        if (g_defKEY[k].normal.funid == 0 || index == 75 || index == 80)
            continue;
        KeyFunc &func = record.keys[k].normal;
        func.funid = 0x05000000;
        func.macroId = 0x100 + uint32_t(m++);
        func.matrixIndex = index;
    }
    for (int g = 0; g < GestureCount; ++g) {
        record.gestures[g].normal.funid = 0x03000021 + uint32_t(g);
        record.gestures[g].normal.matrixIndex = 124 + g;
    }
    record.lightingMode = 17;
    for (int m = 0; m < 18; ++m)
        record.modes[m].step = record.modes[m].percent = 3;
    for (int k = 0; k < MaxKeys; ++k)
        record.groupKeyColours[0][k] = 0x00102030u + uint32_t(k);
    return record;
}

void FillMacroList(MacroList &list)
{
    list.clear();
    for (int m = 0; m < MacroCount; ++m)
        list.add(LongMacro(0x100 + uint32_t(m)));
}

void BM_EncodeFullProfile(benchmark::State &state)
{
    SetupLog(0, QString());
    for (int k = 0; k < MaxKeys; ++k) {
        KeyInfo &key = g_defKEY[k];
        key = KeyInfo{};
        key.normal.funid = FunidKey;
        key.normal.keyCode = uint8_t(0x41 + k % 26);
        key.normal.matrixIndex = k;
        LedKeyTable[k] = key;
    }
    LedKeyCount = MaxKeys;
    MacroList &macros = MacroList::instance();
    FillMacroList(macros);
    const ProfileRecord record = FullProfile(0x123456);
    KeyTable table;
    MacroArea area;
    int count = 0;
    for (auto _ : state) {
        FillMatrix(record, macros, table, area, count);
        LedBuffer led = BuildLedTable(record);
        benchmark::DoNotOptimize(table.data());
        benchmark::DoNotOptimize(led.data());
    }
    if (count != MacroCount)
        state.SkipWithError("not every macro was encoded");
}
BENCHMARK(BM_EncodeFullProfile)->Unit(benchmark::kMicrosecond);

// The waits of one apply with flags 0x0007 in the custom mode with this many macro chunks:
// password and configuration-read settles (10 + 10), after the read 10, after the LED table 15,
// 15 per macro chunk, after the key table 10, after the configuration write 10, at the end 20.
double FixedWaitsMs(int chunks)
{
    return 10 + 10 + 10 + 15 + 15.0 * chunks + 10 + 10 + 20;
}

// A data folder (XDG_DATA_HOME) holding three full profiles, the first one current, and their
// macros unless `withMacros` is false (an empty macro folder).
QString PrepareDataHome(const QTemporaryDir &dir, bool withMacros = true)
{
    LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    const QString data = dir.path() + QStringLiteral("/home/") + Options().appdir + QLatin1Char('/');
    QDir().mkpath(data + QStringLiteral("Mac"));
    SetDataFolder(data);
    for (int m = 0; withMacros && m < MacroCount; ++m) {
        StMacro macro = LongMacro(0x100 + uint32_t(m));
        macro.MacroFlags = MacroFlagsDirty;
        WriteMacroFile(data + QStringLiteral("Mac/bench %1.mck").arg(m), macro);
    }
    ProfileList list;
    for (uint32_t id : {0x111111u, 0x222222u, 0x333333u})
        list.append(FullProfile(id));
    SaveProfileStore(list);
    SaveCurrentId(list.at(0));
    return dir.path() + QStringLiteral("/home");
}

int RunProcess(const std::string &program, const std::vector<std::string> &args, const std::vector<std::string> &env)
{
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    for (char **e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_VarkelctlApply(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString home = PrepareDataHome(dir);
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + home.toStdString(),
                                          "LOWERDEV_SIM=" + (dir.path() + QStringLiteral("/sim")).toStdString()};
    const std::string program = VARKEL_PROGRAM_DIR "/varkelctl";
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (RunProcess(program, {"apply", "--flags", "0x0007"}, env) != 0) {
            state.SkipWithError("varkelctl apply failed");
            break;
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / 1000);
        totalMs += took.count();
    }
    const double waits = FixedWaitsMs(MacroCount / 4);
    state.counters["fixed_waits_ms"] = waits;
    state.counters["wall_ms"] = totalMs / double(state.iterations());
    state.counters["wall_per_waits"] = totalMs / double(state.iterations()) / waits;
}
BENCHMARK(BM_VarkelctlApply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(FullOrBrief(20));

// Wall time of one run of varkelctl in ms, or a negative value when it failed.
double TimedVarkelctl(const std::vector<std::string> &args, const std::vector<std::string> &env)
{
    const auto start = std::chrono::steady_clock::now();
    if (RunProcess(VARKEL_PROGRAM_DIR "/varkelctl", args, env) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// `varkelctl import` of a file of ten macros into a data folder whose macro folder lacks them
// (ten new macro files and ids), against `varkelctl profiles` on the same data just before. Each
// round starts from a fresh copy of that folder. Fresh ids come from the clock, one per
// millisecond: ten drawn back to back wait at least 1 ms each, which the ratio leaves out.
void BM_VarkelctlImportOverProfiles(benchmark::State &state)
{
    QTemporaryDir source, target;
    const std::string file = (source.path() + QStringLiteral("/full.bk")).toStdString();
    if (TimedVarkelctl({"export", "--profile", "0x111111", file}, {"XDG_DATA_HOME=" + PrepareDataHome(source).toStdString()}) < 0) {
        state.SkipWithError("varkelctl export failed");
        return;
    }
    const std::filesystem::path empty = PrepareDataHome(target, false).toStdString();
    const std::filesystem::path work = target.path().toStdString() + "/work";
    double importMs = 0, profilesMs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(work);
        std::filesystem::copy(empty, work, std::filesystem::copy_options::recursive);
        const std::vector<std::string> env = {"XDG_DATA_HOME=" + work.string()};
        const double profiles = TimedVarkelctl({"profiles"}, env);
        const double imported = TimedVarkelctl({"import", file, "--profile", "0x222222"}, env);
        if (profiles < 0 || imported < 0) {
            state.SkipWithError("varkelctl profiles or import failed");
            break;
        }
        state.SetIterationTime(imported / 1000);
        importMs += imported;
        profilesMs += profiles;
    }
    const double rounds = double(state.iterations());
    const double idWaits = ProfileFileMacroSlots * 1.0;
    state.counters["import_wall_ms"] = importMs / rounds;
    state.counters["id_waits_ms"] = idWaits;
    state.counters["import_less_waits_ms"] = importMs / rounds - idWaits;
    state.counters["profiles_wall_ms"] = profilesMs / rounds;
    state.counters["import_per_profiles"] = (importMs / rounds - idWaits) / (profilesMs / rounds);
}
BENCHMARK(BM_VarkelctlImportOverProfiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(FullOrBrief(20));

}  // namespace

// Wall time of a shell command in ms, or a negative value when it failed.
double TimedShell(const std::string &command)
{
    const auto start = std::chrono::steady_clock::now();
    if (RunProcess("/bin/sh", {"-c", command}, {}) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// `varkelctl macros import-folder` of a folder of 2000 macro files into an empty macro folder,
// against a plain `cp -r` of the same folder followed by one `sync`: every file is written
// whole through a temporary file, and the batch is synced once at its end.
void BM_VarkelctlImportFolderOverCopy(benchmark::State &state)
{
    constexpr int Macros = 2000;
    QTemporaryDir source, target;
    const QString pack = source.path() + QStringLiteral("/Pack");
    QDir().mkpath(pack);
    for (int m = 0; m < Macros; ++m) {
        StMacro macro = LongMacro(0x10000 + uint32_t(m));
        macro.MacroFlags = MacroFlagsDirty;
        WriteMacroFile(pack + QStringLiteral("/m%1.mck").arg(m), macro);
    }
    const std::filesystem::path empty = PrepareDataHome(target, false).toStdString();
    const std::filesystem::path work = target.path().toStdString() + "/work";
    const std::string copy = target.path().toStdString() + "/copy";
    double importMs = 0, copyMs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(work);
        std::filesystem::remove_all(copy);
        std::filesystem::copy(empty, work, std::filesystem::copy_options::recursive);
        const double copied = TimedShell("cp -r '" + pack.toStdString() + "' '" + copy + "' && sync");
        const double imported = TimedVarkelctl({"macros", "import-folder", pack.toStdString()},
                                               {"XDG_DATA_HOME=" + work.string()});
        if (copied < 0 || imported < 0) {
            state.SkipWithError("cp or varkelctl macros import-folder failed");
            break;
        }
        state.SetIterationTime(imported / 1000);
        importMs += imported;
        copyMs += copied;
    }
    const double rounds = double(state.iterations());
    state.counters["import_ms"] = importMs / rounds;
    state.counters["copy_and_sync_ms"] = copyMs / rounds;
    state.counters["import_per_copy"] = importMs / copyMs;
}
BENCHMARK(BM_VarkelctlImportFolderOverCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(FullOrBrief(5));
