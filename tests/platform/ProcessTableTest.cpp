// ProcessTable against a fake /proc tree built by the test, and against the real one.
#include "platform/ProcessTable.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <unistd.h>

namespace {
// What a fake process entry holds. No exe link models a kernel thread or a process of another
// user (readlink refused); a broken entry models files that cannot be read at all.
struct FakeEntry {
    const char *name;                 // the entry's name in the /proc folder
    std::optional<QByteArray> exe;    // target of the exe link; none: no link
    std::optional<QByteArray> cmdline;  // bytes of cmdline; none: no file
    bool present;                     // expected among the scanned processes
    const char *exeName;
    const char *argv0Name;
};

class ProcessTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString entryPath(const char *name) const { return root.path() + '/' + name; }
    void add(const FakeEntry &entry) const
    {
        const QString folder = entryPath(entry.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        if (entry.exe) {
            ASSERT_EQ(::symlink(entry.exe->constData(), QFile::encodeName(folder + "/exe").constData()), 0);
        }
        if (entry.cmdline) {
            QFile file(folder + "/cmdline");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*entry.cmdline);
        }
    }
    void rewrite(const char *name, const QByteArray &cmdline) const
    {
        QFile file(entryPath(name) + "/cmdline");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cmdline);
    }
    std::map<int, RunningProcess> scan() const
    {
        std::map<int, RunningProcess> byPid;
        for (const RunningProcess &process : ScanProcesses(root.path()))
            byPid[process.pid] = process;
        return byPid;
    }

    QTemporaryDir root;
};

template <size_t N>
QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);  // keeps embedded NULs
}
}  // namespace

TEST_F(ProcessTableTest, NamesComeFromTheExeLinkAndArgv0OfEachProcess)
{
    const QByteArray longFolder = '/' + QByteArray(5000, 'a');  // argv[0] over several reads
    const FakeEntry entries[] = {
        {"101", "/usr/bin/editor", raw("editor\0--file\0notes.txt\0"), true, "editor", "editor"},
        {"102", "/usr/bin/editor (deleted)", raw("/usr/bin/editor\0"), true, "editor", "editor"},
        {"103", "/usr/lib/loader/preloader", raw("C:\\Games\\Game.exe\0-windowed\0"), true, "preloader", "Game.exe"},
        {"104", "/opt/tool", raw("Z:/mixed\\sep/Tool.EXE\0"), true, "tool", "Tool.EXE"},
        {"105", std::nullopt, raw("/usr/bin/others\0"), true, "", "others"},              // exe refused
        {"106", "/usr/bin/daemon", raw("daemon: worker [idle]"), true, "daemon", "daemon: worker [idle]"},
        {"107", "/usr/bin/\xc3\xa9t\xc3\xa9", raw("\xc3\xa9t\xc3\xa9\0"), true, "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"108", "/opt/\xff\xfe/fine", raw("bad\xff\0"), true, "fine", ""},               // only the name counts
        {"109", "/usr/bin/bad\xff", raw("/usr/bin/bad\xfe\0"), false, "", ""},          // neither name is UTF-8
        {"110", "/usr/bin/long-name", longFolder + raw("/long-name\0-x\0"), true, "long-name", "long-name"},
        {"2", std::nullopt, QByteArray(), false, "", ""},                                // kernel thread
        {"3", std::nullopt, std::nullopt, false, "", ""},                                // ended, files gone
        {"self", "/usr/bin/editor", raw("editor\0"), false, "", ""},                     // not a process
        {"12ab", "/usr/bin/editor", raw("editor\0"), false, "", ""},
        {"-5", "/usr/bin/editor", raw("editor\0"), false, "", ""},
    };
    for (const FakeEntry &entry : entries)
        add(entry);
    // A process whose files cannot be read: cmdline is a folder and exe no link.
    ASSERT_TRUE(QDir().mkpath(entryPath("111") + "/cmdline"));
    QFile exe(entryPath("111") + "/exe");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    // A process that ended between listing the folder and opening its entry: a dangling link.
    ASSERT_EQ(::symlink("gone", QFile::encodeName(entryPath("112")).constData()), 0);

    const std::map<int, RunningProcess> found = scan();
    for (const FakeEntry &entry : entries) {
        const auto it = found.find(QByteArray(entry.name).toInt());
        ASSERT_EQ(it != found.end(), entry.present) << entry.name;
        if (!entry.present)
            continue;
        EXPECT_EQ(it->second.exeName, QString::fromUtf8(entry.exeName)) << entry.name;
        EXPECT_EQ(it->second.argv0Name, QString::fromUtf8(entry.argv0Name)) << entry.name;
    }
    EXPECT_EQ(found.count(111), 0u);
    EXPECT_EQ(found.count(112), 0u);
    EXPECT_EQ(found.size(), 9u);
}

TEST_F(ProcessTableTest, AMissingRootGivesNoProcesses)
{
    EXPECT_TRUE(ScanProcesses(root.path() + "/missing").empty());
    EXPECT_TRUE(ScanProcesses(root.path()).empty());
}

TEST(ProcessNames, EachProcessGivesItsExeNameAndADifferentArgv0Name)
{
    const std::vector<RunningProcess> processes = {
        {10, "preloader", "Game.exe"}, {11, "bash", "bash"}, {12, "", "others"}, {13, "daemon", ""}};
    EXPECT_EQ(ProcessNames(processes), (QStringList{"preloader", "Game.exe", "bash", "others", "daemon"}));
}

TEST(ProcessTableLive, FindsAChildByItsWindowsStyleArgv0)
{
    ChildProcess child(QStringLiteral("C:\\Games\\GAME.EXE"));
    const RunningProcess seen = child.waitUntilRunning(QStringLiteral("GAME.EXE"));
    ASSERT_NE(seen.pid, 0) << "the child never showed in /proc";
    EXPECT_EQ(seen.exeName, QStringLiteral("sleep"));
    EXPECT_TRUE(ProcessNames(ScanProcesses()).contains(QStringLiteral("GAME.EXE")));

    // This test's own process is found under its executable's name.
    bool self = false;
    for (const RunningProcess &process : ScanProcesses())
        self |= process.pid == ::getpid() && process.exeName == QStringLiteral("test_platform");
    EXPECT_TRUE(self);

    child.end();
    for (const RunningProcess &process : ScanProcesses())
        EXPECT_NE(process.pid, seen.pid) << "the ended child is still listed";
}

// The tick's scanner reuses what it read before, but a process that ran exec shows its new
// names, an ended one goes and a new one comes.
TEST_F(ProcessTableTest, AScannerFollowsExecEndAndStartBetweenScans)
{
    add({"201", "/usr/bin/bash", raw("/opt/game/run.sh\0"), true, "", ""});
    add({"202", "/usr/bin/editor", raw("editor\0"), true, "", ""});
    ProcessScanner scanner(root.path());
    const auto names = [&] {
        QStringList sorted = ProcessNames(scanner.scan());
        sorted.sort();
        return sorted;
    };
    EXPECT_EQ(names(), (QStringList{"bash", "editor", "run.sh"}));

    // 201 replaces itself by the game; 202 ends; 203 starts.
    const QString exe = entryPath("201") + "/exe";
    ASSERT_TRUE(QFile::remove(exe));
    ASSERT_EQ(::symlink("/opt/game/Game.bin", QFile::encodeName(exe).constData()), 0);
    rewrite("201", raw("./Game.bin\0"));
    ASSERT_TRUE(QDir(entryPath("202")).removeRecursively());
    add({"203", "/usr/bin/tool", raw("tool\0"), true, "", ""});

    EXPECT_EQ(names(), (QStringList{"Game.bin", "tool"}));
}

// A loader rewrites argv[0] after it starts, or a scan reads cmdline inside execve (empty): the
// scanner reads argv[0] again, so the new name is seen on the next scan.
TEST_F(ProcessTableTest, Argv0IsReadAgainWhenYoungWhenItReadEmptyAndLater)
{
    add({"301", "/usr/bin/wine-preloader", raw("/usr/bin/wine-preloader\0"), true, "", ""});
    add({"302", "/usr/bin/starter", QByteArray(), true, "", ""});
    ProcessScanner scanner(root.path());
    const auto names = [&] {
        QStringList sorted = ProcessNames(scanner.scan());
        sorted.sort();
        return sorted;
    };
    EXPECT_EQ(names(), (QStringList{"starter", "wine-preloader"}));
    rewrite("301", raw("C:\\Games\\Game.exe\0"));
    EXPECT_EQ(names(), (QStringList{"Game.exe", "starter", "wine-preloader"}));

    for (int scan = 0; scan < 20; ++scan)
        names();
    rewrite("302", raw("/opt/starter/Launcher\0"));
    rewrite("301", raw("other\0"));  // settled, and still read again in its turn
    EXPECT_EQ(names(), (QStringList{"Launcher", "other", "starter", "wine-preloader"}));
}

// Among many processes a scan reads only some argv[0]s again: a young process's first, then the
// settled ones in turn, so that every rewrite is seen within a bounded number of scans.
TEST_F(ProcessTableTest, ArgvZeroRereadsAreSharedOutYoungFirst)
{
    constexpr int Settled = 64;
    for (int pid = 1000; pid < 1000 + Settled; ++pid)
        add({QByteArray::number(pid).constData(), "/usr/bin/worker", raw("worker\0"), true, "", ""});
    ProcessScanner scanner(root.path());
    for (int scan = 0; scan < 12; ++scan)
        scanner.scan();
    const auto count = [](const std::vector<RunningProcess> &table, const QString &argv0) {
        return std::count_if(table.begin(), table.end(),
                             [&](const RunningProcess &process) { return process.argv0Name == argv0; });
    };

    add({"2000", "/usr/bin/wine-preloader", raw("/usr/bin/wine-preloader\0"), true, "", ""});
    scanner.scan();
    rewrite("2000", raw("C:\\Games\\Game.exe\0"));
    for (int pid = 1000; pid < 1000 + Settled; ++pid)
        rewrite(QByteArray::number(pid).constData(), raw("renamed\0"));
    std::vector<RunningProcess> table = scanner.scan();
    EXPECT_EQ(count(table, "Game.exe"), 1) << "the young process is read first";
    const auto budget = qsizetype(ProcessScanner::rereadBudget(Settled + 1));
    EXPECT_EQ(count(table, "renamed"), budget - 1) << "the rest of the share goes to settled ones";

    const qsizetype scansForAll = (Settled + budget - 2) / (budget - 1);  // the young one keeps a place
    for (qsizetype scan = 1; scan < scansForAll; ++scan)
        table = scanner.scan();
    EXPECT_EQ(count(table, "renamed"), Settled) << "each settled process had its turn";
}
