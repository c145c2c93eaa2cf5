// The program's file dialogs, answered by a test: a name typed without an extension gets the
// kind's suffix; a cancelled dialog gives nothing.
#include "controls/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Acts on the file dialog once it is open.
void WhenTheDialogOpens(const std::function<void(QFileDialog &)> &act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            act(*dialog);
        }
    });
    timer->start();
}

TEST(FileDialogs, ASavedNameWithoutExtensionGetsTheSuffixAndCancelGivesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WhenTheDialogOpens([&](QFileDialog &dialog) {
        dialog.setDirectory(dir.path());
        dialog.selectFile(QStringLiteral("Office"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(AskSaveFile(nullptr, QStringLiteral("bk (*.bk)"), QStringLiteral("bk"), QStringLiteral("P1.bk")),
              dir.path() + QStringLiteral("/Office.bk"));

    // The next dialog opens where the last choice was made, not in the working folder.
    QString opened;
    WhenTheDialogOpens([&](QFileDialog &dialog) {
        opened = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_EQ(AskOpenFile(nullptr, QStringLiteral("mck (*.mck)"), QStringLiteral("mck")), std::nullopt);
    EXPECT_EQ(opened, QDir(dir.path()).absolutePath());
}
}  // namespace
