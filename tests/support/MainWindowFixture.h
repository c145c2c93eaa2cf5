#pragma once
// The fixture of the main-window tests: a temporary data folder, a simulated keyboard of the
// test's own and the shipped program folder. open() builds and initialises the window; the
// teardown hands out what is still queued (a late message of the worker, a deferred delete), so
// that nothing the window started outlives the test.
#include "app/DataInit.h"
#include "apply/ApplySetting.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "support/FakeTray.h"
#include "support/SimTrace.h"
#include "ui/main/CVarkelDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", (dir.path() + "/home").toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        qputenv("LOWERDEV_SIM", (dir.path() + "/sim").toUtf8());
        for (const char *name : {"LOWERDEV_SIM_FAIL", "LOWERDEV_SIM_COUNT"})
            qunsetenv(name);
        ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
        ASSERT_TRUE(QDir().mkpath(DataFolder()));
        SetupLog(2, dir.path() + "/Log.txt");
        SetRestoreFlag(false);
    }
    void TearDown() override
    {
        dialog.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetupLog(0, QString());
        for (const char *name : {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "LOWERDEV_SIM", "LOWERDEV_SIM_FAIL",
                                 "LOWERDEV_SIM_COUNT"})
            qunsetenv(name);
    }

    CVarkelDlg &open(bool trayPresent = false)
    {
        tray = std::make_unique<FakeTray>(trayPresent);
        dialog = std::make_unique<CVarkelDlg>(*tray);
        QObject::connect(dialog.get(), &CVarkelDlg::programEnds, [this] { ++ends; });
        EXPECT_TRUE(dialog->Initialise());
        return *dialog;
    }
    QString log() const
    {
        QFile file(dir.path() + "/Log.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The reports the simulated keyboard was sent whose bytes start with prefix (hex), decoded.
    QList<QByteArray> sent(const char *prefix) const { return SentReports(dir.path() + "/sim", prefix); }

    QTemporaryDir dir;
    std::unique_ptr<FakeTray> tray;
    std::unique_ptr<CVarkelDlg> dialog;
    int ends = 0;
};
