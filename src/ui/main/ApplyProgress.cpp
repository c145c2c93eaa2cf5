/*
 * Shows the modal progress dialog of a requested apply while a timer polls the driver's lock wait
 * every 50 ms. A dialog closed with the apply still pending cancels that wait.
 */
#include "ui/main/ApplyProgress.h"

#include "apply/ApplyWorker.h"
#include "base/TextTable.h"
#include "controls/CProgressDlg.h"
#include "device/CUSBDriver.h"

#include <QTimer>

namespace {
constexpr int WaitWatchMs = 50;
}  // namespace

bool RunApplyProgress(QWidget *parent, CUSBDriver &driver)
{
    CProgressDlg progress(parent);
    progress.UseSkinLayout(Text(Tc::msg12));

    QTimer waitWatch;
    waitWatch.setInterval(WaitWatchMs);
    QObject::connect(&waitWatch, &QTimer::timeout, &progress, [&] {
        if (progress.WaitingText().isEmpty() && driver.LockWaitedFor() >= ApplyWaitShownAfter)
            progress.ShowWaiting(Text(Tx::lock_wait));
    });
    // Started before the request, so a wait that begins at once is still noticed.
    waitWatch.start();
    RequestApplyWithProgress();
    progress.Run();
    // Closed by the user (Cancel or the close button): an apply still waiting never starts.
    if (ProgressApplyPending())
        driver.CancelCurrentLockWait();
    return ProgressApplySucceeded();
}
