/*
 * Runs a folder importer on a worker thread through std::async, and shows a modal progress window,
 * fed by a timer, only if the import has not finished within ShownAfter. The progress callback and
 * the timer share three atomics. done and total flow from the worker to the window, and cancelled
 * flows back to the worker through the callback's return value. Both paths end in running.get(),
 * so the locals captured by reference outlive the worker's use of them.
 */
#include "ui/macros/FolderImportProgress.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "controls/CProgressDlg.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>

namespace {
constexpr std::chrono::milliseconds ShownAfter(300);  // a short import shows no window at all
constexpr int TickMs = 50;
}  // namespace

FolderImportResult RunFolderImportWithProgress(QWidget *owner, FolderImport import, const FolderImporter &importer)
{
    std::atomic<int> done = 0, total = 0;
    std::atomic<bool> cancelled = false;
    import.progress = [&](int doneNow, int totalNow) {
        done = doneNow;
        total = totalNow;
        return !cancelled.load();
    };
    std::future<FolderImportResult> running = std::async(std::launch::async, importer, import);
    if (running.wait_for(ShownAfter) == std::future_status::ready)
        return running.get();

    CProgressDlg progress(owner);
    progress.UseSkinLayout(Text(Tc::macro_msg21));
    QTimer tick;
    tick.setInterval(TickMs);
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        if (running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            // Once the worker finishes, the timer closes the window itself as Accepted, which
            // tells a completed import apart from a close by the user.
            progress.done(QDialog::Accepted);
            return;
        }
        const int all = total, now = done;
        progress.ShowWaiting(QStringLiteral("%1 / %2").arg(now).arg(all));
        // The percentage comes from one snapshot of both counters. For example, 3 of 8 files gives
        // 3*100/8 = 37, and a total that is still 0 shows 0 instead of dividing by zero.
        SendWinMessage(&progress, Msg::ApplyProgress, uintptr_t(all > 0 ? now * 100 / all : 0));
    });
    tick.start();
    if (progress.Run() != QDialog::Accepted)
        cancelled = true;  // closed by the user: the import stops at its next file
    return running.get();
}
