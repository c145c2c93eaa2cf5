// The apply worker: progress and closing of the progress dialog, the failure box, merged requests
// and stopping, against the simulated keyboard.
#include "SimKeyboardFixture.h"

#include "WinMessage.h"
#include "apply/ApplyWorker.h"
#include "base/Messages.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

class ApplyWorkerTest : public SimKeyboardFixture {
protected:
    void SetUp() override
    {
        SimKeyboardFixture::SetUp();
        record = profile();
        connect();
    }
    void TearDown() override
    {
        if (!releasedOnce)
            release();  // a failed test must not leave the worker blocked
        StopApplyWorker();
        SimKeyboardFixture::TearDown();
    }

    // Waits (handling posted events) until done() holds; false after 5 s.
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    int logCount(const char *text) const { return int(log().count(QLatin1String(text))); }

    // A profile source whose first call blocks until release() (the apply is then "running").
    ApplyProfileSource blockingSource()
    {
        return [this]() -> const ProfileRecord * {
            if (calls.fetch_add(1) == 0) {
                entered.set_value();
                released.wait();
            }
            return &record;
        };
    }
    void release()
    {
        releasedOnce = true;
        releaser.set_value();
    }

    ProfileRecord record;
    std::atomic<int> calls{0};
    std::promise<void> entered;
    std::promise<void> releaser;
    std::shared_future<void> released = releaser.get_future().share();
    bool releasedOnce = false;
};

const QStringList FullApply{"password", "password answer", "begin", "config request", "config answer",
                            "key table", "config write", "end"};

TEST_F(ApplyWorkerTest, ProgressDialogGetsProgressAndIsClosedTwice)
{
    MessageRecorder dialog;
    WindowRegistry::add(QStringLiteral("MyProgressDlg.."), &dialog);
    ASSERT_TRUE(StartApplyWorker(driver.get(), [this] { return &record; }));
    EXPECT_FALSE(StartApplyWorker(driver.get(), [this] { return &record; }));
    RequestApplyWithProgress();
    ASSERT_TRUE(waitFor([&] { return dialog.received.count("16:0") == 2; }));
    WindowRegistry::remove(&dialog);
    EXPECT_EQ(dialog.received, QStringList({"1067:20", "1067:40", "1067:100", "16:0", "16:0"}));
    EXPECT_EQ(steps(), FullApply);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(log().contains("Start Apply: hDevice=0x"));
    EXPECT_TRUE(log().contains("nFlag=0x8007"));
}

TEST_F(ApplyWorkerTest, FailedApplyShowsTheBoxAndStillClosesTheDialog)
{
    MessageRecorder dialog;
    WindowRegistry::add(QStringLiteral("MyProgressDlg.."), &dialog);
    ASSERT_TRUE(StartApplyWorker(driver.get(), [] { return nullptr; }));
    RequestApplyWithProgress();
    ASSERT_TRUE(waitFor([&] { return dialog.received.count("16:0") == 2; }));
    WindowRegistry::remove(&dialog);
    EXPECT_EQ(prompts.shown, QStringList{"Error:    Update settings failed!      "});
    EXPECT_EQ(dialog.received, QStringList({"16:0", "16:0"}));
}

TEST_F(ApplyWorkerTest, WithoutProgressDialogTheApplyRunsAfterASecond)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), [this] { return &record; }));
    QElapsedTimer timer;
    timer.start();
    RequestApplyWithProgress();
    ASSERT_TRUE(waitFor([&] { return logCount("Apply Over") == 1; }));
    EXPECT_GE(timer.elapsed(), 1000);
    EXPECT_TRUE(log().contains("ApplySetting: hWnd=0"));
    EXPECT_EQ(steps(), FullApply);
}

// Requests made during a run are merged into one next run: every requested part is applied,
// and the extra wakes of the merged requests run nothing.
TEST_F(ApplyWorkerTest, RequestsDuringAnApplyAreMergedIntoTheNextRun)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), blockingSource()));
    RequestApply(0x0001);
    entered.get_future().wait();
    RequestApply(0x0002);
    RequestApply(0x8004);  // bit 15 belongs to the progress request only
    release();
    ASSERT_TRUE(waitFor([&] { return logCount("Apply Over") == 2; }));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(logCount("Apply Over"), 2);
    const QString text = log();
    EXPECT_LT(text.indexOf("nFlag=0x1"), text.indexOf("nFlag=0x6"));
    EXPECT_EQ(steps(), QStringList({"password", "password answer", "key table", "end", "password",
                                    "password answer", "begin", "config request", "config answer",
                                    "config write", "end"}));
}

TEST_F(ApplyWorkerTest, StopWaitsForTheRunningApplyAndDropsQueuedRequests)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), blockingSource()));
    RequestApply(0x0001);
    entered.get_future().wait();
    RequestApply(0x0002);
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        StopApplyWorker();
        stopped = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(stopped.load());
    release();
    stopper.join();
    EXPECT_EQ(calls.load(), 1);
    const QString text = log();
    EXPECT_LT(text.indexOf("Apply Over"), text.indexOf("thread exit"));
    EXPECT_EQ(steps(), QStringList({"password", "password answer", "key table", "end"}));
    RequestApply(0x0001);  // no worker: ignored
    StopApplyWorker();
}

}  // namespace
