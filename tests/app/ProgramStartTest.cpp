// The program's start-up and shutdown, run as a process in a program folder of its own.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(VARKEL_PROGRAM_DIR "/varkel", folder("prog") + "varkel"));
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
    void writeCfg(const QByteArray &extra) { writeFile("prog/Cfg.INI", "[OPT]\nDebug=2\nappdir=VarkelTest\n" + extra); }
    void writeSkin(const QString &title)
    {
        QByteArray bytes(192, '\0');
        for (QChar c : title)
            bytes.append(char(c.unicode())).append('\0');
        bytes.append(2, '\0');
        folder("prog/Skins");
        writeFile("prog/Skins/MAK.skn", bytes);
    }

    // Runs the program and returns its log.
    QString run(const QString &runtimeFolder = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DESKTOP_DIR", folder("desk"));
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", runtimeFolder.isEmpty() ? folder("run") : runtimeFolder);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(folder("prog") + "varkel", {});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        QFile log(folder("desk") + "Log.txt");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(ProgramStart, LogsTheLaunchPreparesTheDataFolderAndExits)
{
    const QString log = run();
    EXPECT_TRUE(log.startsWith("\r\n"));
    EXPECT_TRUE(log.contains("   --------------------------------------------------\r\n"));
    EXPECT_TRUE(log.contains(", App Ver=9.9\r\n"));
    EXPECT_TRUE(log.contains("Mk AppData=" + dir.path() + "/data/VarkelTest/"));
    EXPECT_TRUE(log.endsWith("   Driver exit"));
    EXPECT_TRUE(QDir(dir.path() + "/data/VarkelTest").exists());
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
    EXPECT_TRUE(run().contains("Mk AppData="));
}

TEST_F(ProgramStart, AFailedInstanceCheckIsLoggedAndStartUpGoesOn)
{
    writeFile("not-a-folder", "x");
    const QString log = run(dir.path() + "/not-a-folder");
    EXPECT_TRUE(log.contains("Single instance check failed: the lock file cannot be created")) << qPrintable(log);
    EXPECT_TRUE(log.contains("running as the only instance"));
    EXPECT_TRUE(log.endsWith("   Driver exit"));
}
