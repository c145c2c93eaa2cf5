// The key function picker with a macro folder of 2000 macros in 20 folders: from construction
// to the macro page painted, beside a bare walk of the same folder (what the tree adds to the
// reading of the files), and one full repaint of the filled tree. Offscreen platform, the
// shipped program folder and its generated skin.
#include "app/DataInit.h"
#include "base/Folders.h"
#include "config/AppOptions.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroRecord.h"
#include "ui/keys/CKeyFunPickDlg.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

namespace {
constexpr int Folders = 20, MacrosPerFolder = 100;

void StartApplication()
{
    static int argc = 1;
    static char name[] = "bench_picker";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// The program folder, and a data folder whose "Mac" holds 20 folders of 100 macros, each
// folder with its picture; made once per run.
void PrepareFolders()
{
    static QTemporaryDir data;
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    StartApplication();
    LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    g_AppOptions.MacroDir = 1;
    SetDataFolder(data.path() + QLatin1Char('/'));
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(QColor(200, 60, 60));
    StMacro macro;
    std::memset(&macro, 0, sizeof macro);
    macro.dwMagicNumber = MacroMagic;
    macro.LoopCount = 1;
    macro.Events[0] = {0x41, 1, 20};
    macro.Events[1] = {0x41, 0, 0};
    for (int f = 0; f < Folders; ++f) {
        const QString folder = MacroFolderPath() + QStringLiteral("/Group %1/").arg(f, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        picture.save(folder + QStringLiteral("Group %1.png").arg(f, 2, 10, QLatin1Char('0')));
        for (int m = 0; m < MacrosPerFolder; ++m) {
            const QString name = QStringLiteral("Macro %1").arg(f * MacrosPerFolder + m, 4, 10, QLatin1Char('0'));
            macro.MacroId = uint32_t(f * MacrosPerFolder + m + 1);
            SetMacroName(macro, name);
            macro.MacroFlags = MacroFlagsDirty;
            WriteMacroFile(folder + name + QStringLiteral(".mck"), macro);
        }
    }
    LoadMacroFolderIntoList(MacroFolderPath(), true, MacroList::instance());
}

void BM_WalkMacroFolder(benchmark::State &state)
{
    PrepareFolders();
    int macros = 0;
    for (auto _ : state) {
        macros = 0;
        MacroFolderVisitor visit;
        visit.macro = [&macros](const QFileInfo &, const StMacro &) { ++macros; };
        WalkMacroFolder(MacroFolderPath(), true, visit);
    }
    state.counters["macros"] = macros;
}
BENCHMARK(BM_WalkMacroFolder)->Unit(benchmark::kMillisecond);

// Construction, opening, for page 2 a click on the macro category (which builds the tree), and
// the paint of the window; the teardown is not timed. Page -1 is the window alone; page 4 is the
// picker of a key's Fn layer opened on its keyboard page (the middle category there).
void BM_PickerToPagePainted(benchmark::State &state)
{
    PrepareFolders();
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    int items = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            CKeyFunPickDlg picker(&owner);
            picker.SetKeyIndex(0);
            picker.SetResult(KeyInfo{});
            picker.SetFnLayer(state.range(0) == 4);
            picker.Initialise();
            picker.show();
            if (state.range(0) == 2 || state.range(0) == 4)
                picker.CategoryButton(2).click();
            picker.repaint();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            items = int(picker.MacroTree().RecordCount());
        }
    }
    state.counters["tree_items"] = items;
}
BENCHMARK(BM_PickerToPagePainted)->Arg(-1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// One repaint of the tree with two folders open and the window shown.
void BM_FullTreeRepaint(benchmark::State &state)
{
    PrepareFolders();
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    CKeyFunPickDlg picker(&owner);
    picker.SetKeyIndex(0);
    picker.SetResult(KeyInfo{});
    picker.Initialise();
    picker.show();
    picker.CategoryButton(2).click();
    CTreeCtrlEx &tree = picker.MacroTree();
    tree.ToggleExpand(tree.topLevelItem(0));
    tree.ToggleExpand(tree.topLevelItem(1));
    tree.setCurrentItem(tree.topLevelItem(0)->child(3));
    QCoreApplication::processEvents();
    for (auto _ : state)
        tree.viewport()->repaint();
}
BENCHMARK(BM_FullTreeRepaint)->Unit(benchmark::kMicrosecond);
}  // namespace
