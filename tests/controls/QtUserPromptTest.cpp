#include "apply/ApplyWorker.h"
#include "controls/QtUserPrompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Closes the next message box that opens and remembers its caption and text.
struct BoxCloser {
    QString caption, text;
    QTimer timer;

    BoxCloser()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                caption = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        timer.start();
    }
};
}  // namespace

TEST(QtUserPrompt, ShowsABoxWithTheCaptionOnTheUiThread)
{
    QtUserPrompt prompt;
    BoxCloser closer;
    prompt.message("Load skins failed.", "Error", PromptIcon::Error);
    EXPECT_EQ(closer.caption, "Error");
    EXPECT_EQ(closer.text, "Load skins failed.");
}

TEST(QtUserPrompt, AWorkerThreadWaitsForTheBoxShownOnTheUiThread)
{
    QtUserPrompt prompt;
    BoxCloser closer;
    std::atomic<bool> returned = false;
    QEventLoop loop;
    std::thread worker([&] {
        prompt.message("From the worker", "Warning", PromptIcon::Warning);
        returned = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(closer.caption, "Warning");
    EXPECT_EQ(closer.text, "From the worker");
}

// Exit while the apply worker's failure box is up: the box is taken down, the worker ends and
// stopping it returns promptly, although the worker was waiting for this thread.
TEST(QtUserPrompt, StoppingTheWorkerWhileItsBoxIsShownEndsWithinASecond)
{
    QtUserPrompt prompt;
    SetUserPrompt(&prompt);
    ASSERT_TRUE(StartApplyWorker(nullptr, [] { return nullptr; }));  // every apply fails
    RequestApply(0x0001);
    QString shownText;
    qint64 stopTook = -1;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || stopTook >= 0)
            return;
        watcher.stop();
        shownText = box->text();
        QElapsedTimer timer;
        timer.start();
        StopApplyWorker();  // the exit, requested while the box waits for the user
        stopTook = timer.elapsed();
    });
    watcher.start();
    QElapsedTimer overall;
    overall.start();
    while (stopTook < 0 && overall.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    SetUserPrompt(nullptr);
    EXPECT_EQ(shownText, "   Update settings failed!      ");
    EXPECT_GE(stopTook, 0);
    EXPECT_LT(stopTook, 1000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
