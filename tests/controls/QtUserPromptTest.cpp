#include "controls/QtUserPrompt.h"

#include <QApplication>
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
