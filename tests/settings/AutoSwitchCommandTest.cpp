// varkelctl autoswitch against a data folder prepared by the test and children it starts.
#include "SettingsFixture.h"

#include "support/Varkelctl.h"

#include "base/Utf16Field.h"
#include "settings/ProfileStore.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

namespace {
class AutoSwitchCommandTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The shipped cfg.ini names the data folder "Varkel" under XDG_DATA_HOME.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Varkel")));
        SetDataFolder(dir.path() + QStringLiteral("/Varkel/"));
        // A copy of sleep whose name no other process has, to be found by its executable name.
        sleeper = dir.path() + QStringLiteral("/sleeper%1").arg(::getpid());
        ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), sleeper));
        ASSERT_TRUE(QFile::setPermissions(sleeper, QFile::ReadOwner | QFile::ExeOwner));
    }

    CtlRun varkelctl(const QStringList &args) const { return RunVarkelctl(args, WithDataHome(dir.path())); }
    // Profiles 1..3 watching the given programs, the first one current.
    void writeProfiles(const QStringList &programs) const
    {
        ProfileList list;
        uint32_t id = 0;
        for (const QString &program : programs) {
            ProfileRecord record = NewProfileRecord(QStringLiteral("P%1").arg(++id));
            record.profileId = id;
            SetUtf16Field(record.programName, program);
            list.append(record);
        }
        ASSERT_TRUE(SaveProfileStore(list));
        ASSERT_TRUE(SaveCurrentId(list.at(0)));
    }

    QString sleeper;
};
}  // namespace

TEST_F(AutoSwitchCommandTest, PrintsTheFirstProfileARunningProgramSelects)
{
    const QString sleeperName = QFileInfo(sleeper).fileName();
    // Profile 3 watches the child's executable, profile 2 its Windows-style argv[0]: the
    // earlier profile wins. Profile 1 watches nothing that runs.
    writeProfiles({"no-such-program-" + sleeperName, "game.exe", sleeperName});
    ChildProcess child(QStringLiteral("C:\\Games\\GAME.EXE"), sleeper);
    ASSERT_NE(child.waitUntilRunning(QStringLiteral("GAME.EXE")).pid, 0);

    CtlRun run = varkelctl({"autoswitch"});
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(run.out, QStringLiteral("GAME.EXE selects profile 0x000002 P2\n"));

    // Without profile 2 the child is still found, by its executable's name.
    writeProfiles({"no-such-program-" + sleeperName, "", sleeperName});
    run = varkelctl({"autoswitch"});
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(run.out, QStringLiteral("%1 selects profile 0x000003 P3\n").arg(sleeperName));

    // The profile that is current already is still reported, and marked.
    writeProfiles({sleeperName});
    run = varkelctl({"autoswitch"});
    EXPECT_EQ(run.out, QStringLiteral("%1 selects profile 0x000001 P1 (already current)\n").arg(sleeperName));

    // Nothing is applied or written.
    writeProfiles({"no-such-program-" + sleeperName, "game.exe", sleeperName});
    const QByteArray store = readFile("pro.dct");
    ASSERT_EQ(varkelctl({"autoswitch"}).status, 0);
    EXPECT_EQ(readFile("pro.dct"), store);
    EXPECT_EQ(readFile("curid.dct"), QByteArray::fromHex("01000000"));
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files), (QStringList{"curid.dct", "pro.dct"}));
}

TEST_F(AutoSwitchCommandTest, FailsWhenNothingSelectsAProfile)
{
    // Fresh data folder: the default profiles watch no program.
    CtlRun run = varkelctl({"autoswitch"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QStringLiteral("no profile names a program\n"));

    // The watched programs have ended.
    const QString sleeperName = QFileInfo(sleeper).fileName();
    writeProfiles({"", "GAME-" + sleeperName, sleeperName});
    {
        ChildProcess child(QStringLiteral("GAME-") + sleeperName, sleeper);
        ASSERT_NE(child.waitUntilRunning(QStringLiteral("GAME-") + sleeperName).pid, 0);
        ASSERT_EQ(varkelctl({"autoswitch"}).status, 0);
    }
    run = varkelctl({"autoswitch"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QStringLiteral("no running program selects a profile\n"));

    EXPECT_EQ(varkelctl({"autoswitch", "extra"}).status, 2);
}
