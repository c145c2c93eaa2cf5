// The macro editor with a macro folder of 2000 macros in 40 folders: reading the folder into a
// macro list (what start-up does, the yardstick), opening the editor up to its first paint, one
// repaint of the tree with every folder open beside one of a 20-item tree, and opening a full
// macro (126 events with delays) into the event list up to its paint. Offscreen platform, the
// shipped program folder and its generated skin.
#include "WinMessage.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/Messages.h"
#include "config/AppOptions.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "ui/macros/CMacroDlg.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {
constexpr int Folders = 40, MacrosPerFolder = 50;

void StartApplication()
{
    static int argc = 1;
    static char name[] = "bench_macroeditor";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

StMacro BenchMacro(const QString &name, uint32_t id, int events)
{
    StMacro macro = NewMacroRecord(name);
    macro.MacroId = id;
    for (int n = 0; n < events; ++n)
        macro.Events[n] = {uint16_t(0x41 + n % 26), uint16_t(n % 2 ? 0 : 1), uint32_t(n % 3 ? 20 : 0)};
    macro.MacroFlags = MacroFlagsDirty;
    return macro;
}

// A data folder whose "Mac" holds `folders` folders of `perFolder` macros of 20 events; made
// once per shape and run. The macro list is left empty: the editor reads the folder itself.
QString PrepareFolder(int folders, int perFolder)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    StartApplication();
    LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    g_AppOptions.MacroDir = 1;
    const int key = folders * 10000 + perFolder;
    auto &dir = made[key];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        SetDataFolder(dir->path() + QLatin1Char('/'));
        for (int f = 0; f < folders; ++f) {
            const QString folder = MacroFolderPath() + QStringLiteral("/Group %1/").arg(f, 2, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            for (int m = 0; m < perFolder; ++m) {
                const QString name = QStringLiteral("Macro %1").arg(f * perFolder + m, 4, 10, QLatin1Char('0'));
                StMacro macro = BenchMacro(name, uint32_t(f * perFolder + m + 1), 20);
                WriteMacroFile(folder + name + QStringLiteral(".mck"), macro);
            }
        }
    }
    SetDataFolder(dir->path() + QLatin1Char('/'));
    MacroList::instance().clear();
    return MacroFolderPath();
}

void BM_LoadMacroFolder(benchmark::State &state)
{
    const QString folder = PrepareFolder(Folders, MacrosPerFolder);
    for (auto _ : state) {
        MacroList list;
        if (LoadMacroFolderIntoList(folder, true, list) != Folders * MacrosPerFolder)
            state.SkipWithError("not every macro file was read");
    }
}
BENCHMARK(BM_LoadMacroFolder)->Unit(benchmark::kMillisecond);

// Construction, the folder read into the tree, the window shown and painted; teardown untimed.
void BM_EditorOpenToFirstPaint(benchmark::State &state)
{
    PrepareFolder(Folders, MacrosPerFolder);
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    int items = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            CMacroDlg editor(&owner);
            editor.Initialise();
            editor.show();
            editor.repaint();
            editor.MacroTreeCtrl().viewport()->repaint();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            items = int(editor.MacroTreeCtrl().RecordCount());
        }
    }
    state.counters["tree_items"] = items;
}
BENCHMARK(BM_EditorOpenToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// One repaint of the macro tree with every folder open: 40 folders of 50 (arg 2000), beside a
// tree of 4 folders of 4 macros (arg 20).
void BM_ExpandedTreeRepaint(benchmark::State &state)
{
    const int perFolder = state.range(0) == 2000 ? MacrosPerFolder : 4;
    PrepareFolder(state.range(0) == 2000 ? Folders : 4, perFolder);
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    CMacroDlg editor(&owner);
    editor.Initialise();
    editor.show();
    CTreeCtrlEx &tree = editor.MacroTreeCtrl();
    for (int n = 0; n < tree.topLevelItemCount(); ++n)
        tree.ToggleExpand(tree.topLevelItem(n));
    tree.setCurrentItem(tree.topLevelItem(0)->child(1));
    QCoreApplication::processEvents();
    for (auto _ : state)
        tree.viewport()->repaint();
    state.counters["tree_items"] = int(tree.RecordCount());
}
BENCHMARK(BM_ExpandedTreeRepaint)->Arg(2000)->Arg(20)->Unit(benchmark::kMicrosecond);

// A click on a full macro (126 events, a delay after every third) until the event list is
// filled and painted; two such macros take turns so that every click opens one.
void BM_OpenFullMacroIntoEventList(benchmark::State &state)
{
    static QTemporaryDir dir;
    StartApplication();
    LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    SetDataFolder(dir.path() + QLatin1Char('/'));
    MacroList::instance().clear();
    for (uint32_t id : {1u, 2u}) {
        StMacro macro = BenchMacro(QStringLiteral("Full %1").arg(id), id, 126);
        WriteMacroFile(MacroFolderPath() + QStringLiteral("/Full %1.mck").arg(id), macro);
        macro.MacroFlags = 0;
        MacroList::instance().add(macro);
    }
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    CMacroDlg editor(&owner);
    editor.Initialise();
    editor.show();
    CTreeCtrlEx &tree = editor.MacroTreeCtrl();
    int turn = 0;
    for (auto _ : state) {
        QTreeWidgetItem *item = tree.topLevelItem(turn++ % 2);
        tree.setCurrentItem(item);
        SendWinMessage(&editor, Msg::TreeLeftClick, CMacroDlg::MacroTreeId, intptr_t(item));
        editor.EventListCtrl().viewport()->repaint();
    }
    state.counters["event_items"] = editor.EventListCtrl().topLevelItemCount();
}
BENCHMARK(BM_OpenFullMacroIntoEventList)->Unit(benchmark::kMillisecond);
}  // namespace
