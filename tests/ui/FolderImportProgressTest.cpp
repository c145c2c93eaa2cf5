// A folder import behind the progress window: a quick one shows no window, a long one shows the
// count with Cancel, and Cancel stops the import at its next file.
#include "app/DataInit.h"
#include "controls/CProgressDlg.h"
#include "support/Screens.h"
#include "ui/macros/FolderImportProgress.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {
// An import of 200 files at 5 ms each, telling the progress after every file, as the real one does.
FolderImportResult SlowImport(const FolderImport &import)
{
    FolderImportResult result;
    for (int done = 1; done <= 200; ++done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (import.progress && !import.progress(done, 200)) {
            result.cancelled = true;
            return result;
        }
        result.macros = done;
    }
    return result;
}

CProgressDlg *ShownProgressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<CProgressDlg *>(widget); progress && progress->isVisible())
            return progress;
    return nullptr;
}

class FolderImportScreens : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"))); }
};
}  // namespace

TEST_F(FolderImportScreens, AQuickImportShowsNoWindow)
{
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || ShownProgressWindow(); });
    watch.start(5);
    const FolderImportResult result = RunFolderImportWithProgress(nullptr, {}, [](const FolderImport &) {
        FolderImportResult quick;
        quick.macros = 3;
        return quick;
    });
    EXPECT_EQ(result.macros, 3);
    EXPECT_FALSE(shown);
}

TEST_F(FolderImportScreens, ALongImportShowsItsCountAndCancelStopsIt)
{
    QString seen;
    QImage screen;
    QTimer cancelWhenCounting;
    QObject::connect(&cancelWhenCounting, &QTimer::timeout, [&] {
        CProgressDlg *progress = ShownProgressWindow();
        if (!progress || progress->WaitingText().isEmpty() || !progress->CancelButton().isVisible())
            return;
        seen = progress->WaitingText();
        screen = SaveScreen(*progress, QStringLiteral("macro-import-progress.png"));
        progress->CancelButton().click();
        cancelWhenCounting.stop();
    });
    cancelWhenCounting.start(20);
    const FolderImportResult result = RunFolderImportWithProgress(nullptr, {}, SlowImport);
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(result.macros, 200);
    EXPECT_TRUE(seen.endsWith(QStringLiteral(" / 200"))) << qPrintable(seen);
    EXPECT_FALSE(screen.isNull());
    EXPECT_EQ(ShownProgressWindow(), nullptr);
}
