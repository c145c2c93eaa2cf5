// The apply worker: progress and closing of the progress dialog, the failure box, merged requests
// and stopping, against the simulated keyboard.
#include "SimKeyboardFixture.h"

#include "WinMessage.h"
#include "apply/ApplyWorker.h"
#include "base/Messages.h"
#include "platform/WindowRegistry.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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
        sequence = SequenceLock();  // a failed test must not leave the worker blocked
        StopApplyWorker();
        SimKeyboardFixture::TearDown();
    }

    int logCount(const char *text) const { return int(log().count(QLatin1String(text))); }

    // Holds the keyboard, so that the next apply the worker starts waits inside ApplySetting
    // (it is then "running") until release().
    void holdKeyboard() { sequence = driver->LockSequence(); }
    void release() { sequence = SequenceLock(); }
    // Waits until the worker has started apply number n.
    bool started(int n)
    {
        return WaitFor([&] { return logCount("Start Apply") >= n; });
    }
    ApplyProfileSource source()
    {
        return [this] { return &record; };
    }

    ProfileRecord record;
    SequenceLock sequence;
};

const QStringList FullApply{"password", "password answer", "begin", "config request", "config answer",
                            "key table", "config write", "end"};

TEST_F(ApplyWorkerTest, ProgressDialogGetsProgressAndIsClosedTwice)
{
    MessageRecorder dialog;
    WindowRegistry::add(QStringLiteral("MyProgressDlg.."), &dialog);
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    EXPECT_FALSE(StartApplyWorker(driver.get(), source()));
    RequestApplyWithProgress();
    ASSERT_TRUE(WaitFor([&] { return dialog.received.count("16:0") == 2; }));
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
    ASSERT_TRUE(WaitFor([&] { return dialog.received.count("16:0") == 2; }));
    WindowRegistry::remove(&dialog);
    EXPECT_EQ(prompts.shown, QStringList{"Error:    Update settings failed!      "});
    EXPECT_EQ(dialog.received, QStringList({"16:0", "16:0"}));
}

TEST_F(ApplyWorkerTest, WithoutProgressDialogTheApplyRunsAfterASecond)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    QElapsedTimer timer;
    timer.start();
    RequestApplyWithProgress();
    ASSERT_TRUE(WaitFor([&] { return logCount("Apply Over") == 1; }));
    EXPECT_GE(timer.elapsed(), 1000);
    EXPECT_TRUE(log().contains("ApplySetting: hWnd=0"));
    EXPECT_EQ(steps(), FullApply);
}

// Requests made during a run are merged into one next run: every requested part is applied,
// and the extra wakes of the merged requests run nothing.
TEST_F(ApplyWorkerTest, RequestsDuringAnApplyAreMergedIntoTheNextRun)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    EXPECT_TRUE(ApplyWorkerIdle());
    holdKeyboard();
    RequestApply(0x0001);
    ASSERT_TRUE(started(1));
    EXPECT_FALSE(ApplyWorkerIdle());
    RequestApply(0x0002);
    RequestApply(0x8004);  // bit 15 belongs to the progress request only
    release();
    ASSERT_TRUE(WaitFor([&] { return logCount("Apply Over") == 2; }));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(logCount("Start Apply"), 2);
    EXPECT_EQ(logCount("Apply Over"), 2);
    EXPECT_TRUE(ApplyWorkerIdle());
    const QString text = log();
    EXPECT_LT(text.indexOf("nFlag=0x1"), text.indexOf("nFlag=0x6"));
    EXPECT_EQ(steps(), QStringList({"password", "password answer", "key table", "end", "password",
                                    "password answer", "begin", "config request", "config answer",
                                    "config write", "end"}));
}

TEST_F(ApplyWorkerTest, StopWaitsForTheRunningApplyAndDropsQueuedRequests)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    RequestApply(0x0001);
    ASSERT_TRUE(WaitFor([&] { return !steps().isEmpty(); }));  // the apply is writing the keyboard
    RequestApply(0x0002);
    StopApplyWorker();
    EXPECT_EQ(logCount("Start Apply"), 1);
    const QString text = log();
    EXPECT_LT(text.indexOf("Apply Over"), text.indexOf("thread exit"));
    EXPECT_EQ(steps(), QStringList({"password", "password answer", "key table", "end"}));
    RequestApply(0x0001);  // no worker: ignored
    StopApplyWorker();
}

// An apply that still waits for the keyboard (another holder has it) has not started: stopping
// gives it up at once instead of waiting for the other holder.
TEST_F(ApplyWorkerTest, StopGivesUpAnApplyStillWaitingForTheKeyboard)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    holdKeyboard();
    RequestApply(0x0001);
    ASSERT_TRUE(started(1));
    const auto stopping = std::chrono::steady_clock::now();
    StopApplyWorker();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 3s);
    release();
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_TRUE(log().contains("the wait for the keyboard was cancelled")) << qPrintable(log());
}

// The worker applies the snapshot taken when the apply was asked for: the profile and a macro
// it uses may be deleted while the apply waits or runs (an ASan build catches any read of them).
TEST_F(ApplyWorkerTest, AppliesTheSnapshotEvenWhenProfileAndMacroAreDeletedMeanwhile)
{
    ASSERT_TRUE(MacroList::instance().add(MacroOf(0x4242, {{0x41, 1, 10}})));
    auto owned = std::make_unique<ProfileRecord>(profile());
    owned->keys[5].normal = MacroFunc(0x4242, 5);
    ASSERT_TRUE(StartApplyWorker(driver.get(), [&owned] { return owned.get(); }));
    holdKeyboard();
    RequestApply(0x0001);
    ASSERT_TRUE(started(1));
    owned.reset();
    MacroList::instance().clear();
    release();
    ASSERT_TRUE(WaitFor([&] { return logCount("Apply Over") == 1; }));
    const QByteArray keys = sent("0604c8");
    ASSERT_EQ(keys.size(), 1032);
    EXPECT_EQ(keys.mid(8 + 5 * 4, 4), QByteArray::fromHex("10000100"));  // key 5 plays buffer 1
    EXPECT_FALSE(sent("0605cc").isEmpty());                               // the macro's chunk
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// Buffer numbers live in the snapshot: the worker never writes the process-wide macros (a
// stale number there is neither used nor cleared).
TEST_F(ApplyWorkerTest, TheLiveMacroListIsNeverWritten)
{
    StMacro macro = MacroOf(0x4242, {{0x41, 1, 10}});
    macro.Macro_Buffer_ID = 7;
    ASSERT_TRUE(MacroList::instance().add(macro));
    record.keys[5].normal = MacroFunc(0x4242, 5);
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    RequestApply(0x0001);
    ASSERT_TRUE(WaitFor([&] { return logCount("Apply Over") == 1; }));
    EXPECT_EQ(MacroList::instance().find(0x4242)->Macro_Buffer_ID, 7u);
    EXPECT_EQ(sent("0604c8").mid(8 + 5 * 4, 4), QByteArray::fromHex("10000100"));
}

// A box the worker asks for while it is being stopped is only logged: nobody would answer it.
TEST_F(ApplyWorkerTest, BoxesDuringTheStopAreLoggedNotShown)
{
    setenv("LOWERDEV_SIM", qPrintable(simFolder() + "-failing"), 1);
    setenv("LOWERDEV_SIM_FAIL", "3,4,5", 1);  // the key table write fails
    connect();
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    holdKeyboard();
    RequestApply(0x0001);
    ASSERT_TRUE(started(1));
    std::thread stopper([] { StopApplyWorker(); });
    while (!PromptsSilenced())
        std::this_thread::sleep_for(1ms);
    release();
    stopper.join();
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(log().contains("Box not shown while stopping: Error:    Update settings failed!      "));
    EXPECT_FALSE(PromptsSilenced());
}

// A switch never waits for the keyboard: held elsewhere, it comes back Busy with nothing sent
// (the caller asks again later), and once the keyboard is free it is applied.
TEST_F(ApplyWorkerTest, ASwitchFindingTheKeyboardHeldComesBackBusyUnsent)
{
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    QObject context;
    std::vector<SwitchOutcome> outcomes;
    const auto heard = [&](SwitchOutcome outcome) { outcomes.push_back(outcome); };
    holdKeyboard();
    const auto asked = std::chrono::steady_clock::now();
    RequestSwitch(record, &context, heard);
    ASSERT_TRUE(WaitFor([&] { return outcomes.size() == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);  // the lock's wait would take 10 s
    EXPECT_EQ(outcomes[0], SwitchOutcome::Busy);
    EXPECT_TRUE(steps().isEmpty());

    release();
    RequestSwitch(record, &context, heard);
    ASSERT_TRUE(WaitFor([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes[1], SwitchOutcome::Applied);
    EXPECT_EQ(steps(), FullApply);
}

// The user gave up a progress apply waiting for the keyboard: it fails without the failure box
// (the user knows), the dialog is still closed, and nothing is sent once the keyboard is free.
TEST_F(ApplyWorkerTest, AProgressApplyWhoseWaitTheUserCancelsFailsWithoutABox)
{
    MessageRecorder dialog;
    WindowRegistry::add(QStringLiteral("MyProgressDlg.."), &dialog);
    ASSERT_TRUE(StartApplyWorker(driver.get(), source()));
    holdKeyboard();
    RequestApplyWithProgress();
    ASSERT_TRUE(WaitFor([&] { return driver->LockWaitedFor() > 0ms; }));
    EXPECT_TRUE(ProgressApplyPending());
    driver->CancelCurrentLockWait();
    ASSERT_TRUE(WaitFor([&] { return dialog.received.contains("16:0"); }));
    WindowRegistry::remove(&dialog);
    release();
    EXPECT_FALSE(ProgressApplyPending());
    EXPECT_FALSE(ProgressApplySucceeded());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }));
    EXPECT_TRUE(steps().isEmpty());
}

}  // namespace
