// Recording one key in the macro editor when the recording already holds a few items and when
// it holds about 250 (62 taps with their delays: as long as the keyboard's 256 bytes allow with
// room for the key and its release). Each measured key appends a delay and a press to the list
// and to the list on screen; the recording before it is made outside the timing. Offscreen
// platform, the shipped program folder and its generated skin.
#include "WinMessage.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/Messages.h"
#include "config/AppOptions.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "macro/MacroRecorder.h"
#include "ui/macros/CMacroDlg.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void StartApplication()
{
    static int argc = 1;
    static char name[] = "bench_recording";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

void BM_RecordKey(benchmark::State &state)
{
    const int taps = int(state.range(0));
    StartApplication();
    LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    g_AppOptions.MacroDir = 1;
    QTemporaryDir dir;
    SetDataFolder(dir.path() + QLatin1Char('/'));
    QDir().mkpath(MacroFolderPath());
    StMacro macro = NewMacroRecord(QStringLiteral("Recorded"));
    macro.MacroId = 1;
    macro.MacroFlags = MacroFlagsDirty;
    WriteMacroFile(MacroFolderPath() + QStringLiteral("/Recorded.mck"), macro);
    MacroList::instance().clear();
    SharedLastKeyMessage() = {};

    CMacroDlg editor;
    uint32_t now = 1000;
    editor.SetTickSource([&now] { return now; });
    editor.Initialise();
    editor.show();
    QTreeWidgetItem *item = editor.MacroTreeCtrl().topLevelItem(0);
    SendWinMessage(&editor, Msg::TreeLeftClick, CMacroDlg::MacroTreeId, intptr_t(item));
    int before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (editor.IsRecording())
            editor.RecordClicked();
        editor.RecordClicked();
        for (int tap = 0; tap < taps; ++tap) {
            editor.RecordKey(0x41 + tap % 26, 0);
            now += 50;
            editor.RecordKey(0x41 + tap % 26, KeyUpFlag);
            now += 50;
        }
        before = editor.Events().Count();
        state.ResumeTiming();
        editor.RecordKey(0x5A, 0);
        benchmark::DoNotOptimize(editor.EventListCtrl().topLevelItemCount());
        state.PauseTiming();
        now += 50;
        editor.RecordKey(0x5A, KeyUpFlag);
        state.ResumeTiming();
    }
    state.counters["items"] = before;
    if (editor.IsRecording())
        editor.RecordClicked();
    editor.close();
    MacroList::instance().clear();
}
BENCHMARK(BM_RecordKey)->Arg(1)->Arg(62)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
