// The program's start-up and shutdown, run as a process in a program folder of its own with the
// generated skin set and a simulated keyboard; a close request from outside ends it.
#include "base/Version.h"
#include "base/Messages.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *file : {"varkel", "liblowerdev.so"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VARKEL_PROGRAM_DIR "/") + file, folder("prog") + file));
        for (QDirIterator skins(QStringLiteral(VARKEL_PROGRAM_DIR "/skins"), QDir::Files); skins.hasNext();) {
            const QFileInfo skin = skins.nextFileInfo();
            ASSERT_TRUE(QFile::copy(skin.filePath(), folder("prog/Skins") + skin.fileName()));
        }
        writeFile("prog/text.xml", "<texts><tc_title><config>Test Board</config></tc_title>"
                                   "<tc_version><config>9.9</config></tc_version></texts>");
        writeCfg("");
        writeSkin("Test Board");
    }

    QString folder(const QString &name)
    {
        QDir().mkpath(dir.path() + "/" + name);
        return dir.path() + "/" + name + "/";
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writeCfg(const QByteArray &extra) { writeFile("prog/Cfg.INI", "[OPT]\nDebug=2\nappdir=VarkelTest\nVID=4617\nPID=5\n" + extra); }
    void writeSkin(const QString &title)
    {
        QByteArray bytes(192, '\0');
        for (QChar c : title)
            bytes.append(char(c.unicode())).append('\0');
        bytes.append(2, '\0');
        QDir(folder("prog/Skins")).remove("mak.skn");
        writeFile("prog/Skins/MAK.skn", bytes);
    }

    // Starts the program and waits until it ended by itself or its main window is up.
    void start(QProcess &p, const QString &runtime)
    {
        QFile::remove(logPath());
        launch(p, runtime);
        QElapsedTimer timer;
        timer.start();
        while (!p.waitForFinished(50) && !log().contains("Start Thread") && timer.elapsed() < 20000) {
        }
    }
    // Starts the program in the test's folders, with runtime as its runtime folder.
    void launch(QProcess &p, const QString &runtime)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DESKTOP_DIR", folder("desk"));
        env.insert("XDG_STATE_HOME", stateHome);
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");  // never the user's own options
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("LOWERDEV_SIM", dir.path() + "/sim");
        env.insert("LOWERDEV_SIM_COUNT", keyboards);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(folder("prog") + "varkel", arguments);
    }
    // Runs the program until it ends by itself, or until its main window is up: then a close
    // request from outside (as another program sends it) ends it. Returns the log.
    QString run()
    {
        QProcess p;
        start(p, folder("run"));
        if (p.state() != QProcess::NotRunning)
            askToClose(folder("run"));
        p.waitForFinished(20000);
        EXPECT_EQ(p.state(), QProcess::NotRunning);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        return log();
    }
    QString logPath() { return stateHome + "/varkel/Log.txt"; }
    QString log()
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void askToClose(const QString &runtime)
    {
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        int argc = 1;
        char name[] = "test";
        char *argv[] = {name};
        QCoreApplication app(argc, argv);
        SingleInstance other(QStringLiteral("VARKEL_TORMIN_MUTEX"));
        EXPECT_TRUE(other.sendToRunning(windowTitle, Msg::CloseRequest, 0, 0));
        qunsetenv("XDG_RUNTIME_DIR");
    }

    QTemporaryDir dir;
    QString windowTitle = QStringLiteral("Test Board");  // where a close request goes
    QStringList arguments;
    QString stateHome = dir.path() + "/state";  // the log goes to its varkel/Log.txt (Debug=2)
    QString keyboards = QStringLiteral("1");  // how many simulated keyboards are attached
};

}  // namespace

TEST_F(ProgramStart, LogsTheLaunchRunsTheMainWindowAndEndsOnACloseRequest)
{
    const QString log = run();
    EXPECT_TRUE(log.startsWith("\r\n"));
    EXPECT_TRUE(log.contains("   --------------------------------------------------\r\n"));
    // The compiled version, not the 9.9 of this program folder's text.xml.
    EXPECT_TRUE(log.contains(", App Ver=" + ProgramVersion() + "\r\n"));
    EXPECT_TRUE(log.contains("Mk AppData=" + dir.path() + "/data/VarkelTest/"));
    EXPECT_TRUE(log.contains("Teardown: done"));
    EXPECT_TRUE(log.endsWith("   Driver exit"));
    EXPECT_TRUE(QDir(dir.path() + "/data/VarkelTest").exists());
    // The log lives in the state folder, made for it private to the user; the desktop stays empty.
    EXPECT_EQ(QFileInfo(dir.path() + "/state/varkel").permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(QDir(folder("desk")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(ProgramStart, ForeignOrMissingSkinEndsStartUpSilently)
{
    writeSkin("Other Board");
    QString log = run();
    EXPECT_TRUE(log.contains("Error: szText=Other Board, tc_t=Test Board"));
    EXPECT_FALSE(log.contains("Mk AppData="));
    EXPECT_TRUE(log.endsWith("   Driver exit"));

    QFile::remove(folder("prog/Skins") + "MAK.skn");
    log = run();
    EXPECT_TRUE(log.contains("open skn file err"));
}

TEST_F(ProgramStart, TitleOptionIsWhatTheSkinMustCarry)
{
    writeCfg("Title=My Title\n");
    EXPECT_TRUE(run().contains("Error: szText=Test Board, tc_t=Test Board"));
    writeSkin("my title");
    windowTitle = QStringLiteral("My Title");
    EXPECT_TRUE(run().contains("Mk AppData="));
}

// Without a usable runtime folder no close request can reach the program, so the test ends it
// once its main window is up.
TEST_F(ProgramStart, AFailedInstanceCheckIsLoggedAndStartUpGoesOn)
{
    writeFile("not-a-folder", "x");
    QProcess p;
    start(p, dir.path() + "/not-a-folder");
    const QString text = log();
    p.kill();
    p.waitForFinished(5000);
    EXPECT_TRUE(text.contains("Single instance check failed: the lock file cannot be created")) << qPrintable(text);
    EXPECT_TRUE(text.contains("running as the only instance"));
    EXPECT_TRUE(text.contains("Start Thread"));  // the main window came up
}

// A second start hands the restore request (1132 with 515) to the first and ends without a
// window of its own. The first logs nothing for that request, so it is seen to take it by staying
// up; a close request then ends it normally.
TEST_F(ProgramStart, ASecondStartHandsOverToTheFirstAndEnds)
{
    QProcess first;
    start(first, folder("run"));
    ASSERT_EQ(first.state(), QProcess::Running);
    ASSERT_TRUE(log().contains("Start Thread"));

    QProcess second;
    launch(second, folder("run"));
    EXPECT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(first.waitForFinished(500));  // the request did not end it
    const QString text = log();
    EXPECT_EQ(text.count(", App Ver=" + ProgramVersion()), 2);  // both started
    EXPECT_EQ(text.count("Start Thread"), 1);   // only the first has a main window
    EXPECT_EQ(text.count("Driver exit"), 1);    // the second has ended, the first not

    askToClose(folder("run"));
    EXPECT_TRUE(first.waitForFinished(5000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(log().endsWith("   Driver exit"));
}

// A program killed outright (a crash: nothing of it cleans up) leaves its socket and lock behind;
// the next start still becomes the running program with its window, and answers a second start.
TEST_F(ProgramStart, AStartAfterACrashedInstanceRunsTheWindow)
{
    QProcess crashed;
    start(crashed, folder("run"));
    ASSERT_EQ(crashed.state(), QProcess::Running);
    crashed.kill();  // SIGKILL
    ASSERT_TRUE(crashed.waitForFinished(5000));
    ASSERT_EQ(crashed.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(QDir(folder("run")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());

    QProcess next;
    start(next, folder("run"));
    ASSERT_EQ(next.state(), QProcess::Running) << log().toStdString();
    EXPECT_EQ(log().count("Start Thread"), 1);
    QProcess second;  // hands over to the new instance, not to the dead one
    launch(second, folder("run"));
    EXPECT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(next.state(), QProcess::Running);
    askToClose(folder("run"));
    EXPECT_TRUE(next.waitForFinished(5000));
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
}

// Started at login without the keyboard and without a tray (the offscreen platform has none),
// with a tray icon wanted and the window not to be shown without the keyboard (the user's
// options: TrayIcon=3, Suwnd=0), the tray start waits its ten seconds for a notification area,
// then ends by itself without a box, which would hold the program up.
TEST_F(ProgramStart, TrayStartWithoutKeyboardOrTrayEndsQuietly)
{
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config/varkel"));
    QFile options(dir.path() + "/config/varkel/cfg.ini");
    ASSERT_TRUE(options.open(QIODevice::WriteOnly));
    options.write("[OPT]\nTrayIcon=3\nSuwnd=0\n");
    options.close();
    arguments = QStringList{"--tray"};
    keyboards = QStringLiteral("0");
    QProcess p;
    start(p, folder("run"));
    ASSERT_EQ(p.state(), QProcess::Running);
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QString text = log();
    EXPECT_TRUE(text.contains("No notification area came in time")) << qPrintable(text);
    EXPECT_TRUE(text.contains("No keyboard and no tray: the tray start ends")) << qPrintable(text);
    EXPECT_TRUE(text.endsWith("   Driver exit"));
}

// --tray is the only switch: anything else is named on standard error with the usage and
// ignored, and the program starts as usual.
TEST_F(ProgramStart, UnknownArgumentsAreReportedAndIgnored)
{
    arguments = QStringList{"--bogus", "-x"};
    QProcess p;
    start(p, folder("run"));
    ASSERT_EQ(p.state(), QProcess::Running);
    EXPECT_TRUE(log().contains("Start Thread"));
    askToClose(folder("run"));
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(errors.contains("varkel: ignoring --bogus -x\nusage: varkel [--tray]\n")) << qPrintable(errors);
}

// A log folder that cannot be made is said once on standard error, with its path and the reason;
// the program starts all the same and logs to standard error.
TEST_F(ProgramStart, AnUnmakeableLogFolderIsReportedOnceAndStartUpGoesOn)
{
    writeFile("blocker", "a file where the state folder would be");
    stateHome = dir.path() + "/blocker/state";
    QProcess p;
    launch(p, folder("run"));
    QString errors;
    QElapsedTimer timer;
    timer.start();
    while (!errors.contains("Start Thread") && timer.elapsed() < 20000 && !p.waitForFinished(50))
        errors += QString::fromUtf8(p.readAllStandardError());
    ASSERT_TRUE(errors.contains("Start Thread")) << qPrintable(errors);
    askToClose(folder("run"));
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString line = "Cannot make the log folder " + stateHome + "/varkel: Not a directory; logging to standard error";
    EXPECT_TRUE(errors.split('\n').contains(line)) << qPrintable(errors);
    EXPECT_EQ(errors.count("log folder"), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/blocker/state"));
}
