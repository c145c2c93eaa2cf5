// varkelctl apply and keytable, run as processes on the shipped data and the simulated keyboard.
#include "SimKeyboardFixture.h"

#include "app/DataInit.h"
#include "apply/KeyMatrix.h"
#include "macro/MacroFile.h"
#include "settings/ProfileStore.h"
#include "support/KeyboardLockHolder.h"
#include "support/Varkelctl.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

class ApplyCommandTest : public SimKeyboardFixture {
protected:
    void SetUp() override
    {
        SimKeyboardFixture::SetUp();
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dir.path() + "/home");
        env.insert("LOWERDEV_SIM", simFolder());
        env.remove("LOWERDEV_SIM_FAIL");
    }

    CtlRun varkelctl(const QStringList &args) const { return RunVarkelctl(args, env); }

    // A data folder with three profiles (the second current) and one macro file; the shipped
    // layout is loaded in this process as well, to build the expected tables.
    void writeDataFolder()
    {
        ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
        const QString data = dir.path() + "/home/" + Options().appdir + "/";
        ASSERT_TRUE(QDir().mkpath(data + "Mac"));
        SetDataFolder(data);
        StMacro macro = MacroOf(0x4242, {{0x41, 1, 10}, {0x41, 0, 10}});
        macro.MacroFlags = MacroFlagUnsaved;
        ASSERT_EQ(WriteMacroFile(data + "Mac/m4242.mck", macro), MacroFileWrite::Written);
        ProfileList list;
        for (uint32_t id : {0x111111u, 0x222222u, 0x333333u}) {
            ProfileRecord record = profile(id);
            std::memcpy(record.keys, g_defKEY, sizeof record.keys);
            record.keys[5].normal = MacroFunc(0x4242, g_defKEY[5].normal.matrixIndex);
            record.keys[5].fnSlot = -1;
            list.append(record);
        }
        ASSERT_TRUE(SaveProfileStore(list));
        ASSERT_TRUE(SaveCurrentId(list.find(0x222222)));
        MacroList::instance().add(macro);
        expected = *list.find(0x222222);
    }

    QProcessEnvironment env;
    ProfileRecord expected;
};

TEST_F(ApplyCommandTest, FreshDataFolderAppliesTheFirstDefaultProfile)
{
    const CtlRun run = varkelctl({"apply"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("flags 0x0007"));
    EXPECT_TRUE(run.out.contains("  key table                ok\n"));
    EXPECT_TRUE(run.out.endsWith("apply succeeded\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(steps(), QStringList({"password", "password answer", "begin", "config request", "config answer",
                                    "key table", "config write", "end"}));
}

TEST_F(ApplyCommandTest, KeytablePrintsTheTableAnApplySends)
{
    writeDataFolder();
    KeyTable table{};
    MacroArea area;
    int count = 0;
    FillMatrix(expected, MacroList::instance(), table, area, count);
    ASSERT_EQ(count, 1);

    const CtlRun run = varkelctl({"keytable"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), KeyTableEntries);
    for (int i = 0; i < KeyTableEntries; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("%1 %2").arg(i).arg(table[i], 8, 16, QLatin1Char('0')));
    EXPECT_EQ(lines[g_defKEY[5].normal.matrixIndex].section(' ', 1), "10000100");
    EXPECT_TRUE(traceLines().isEmpty());  // the keyboard is not touched

    EXPECT_EQ(varkelctl({"keytable", "--profile", "0x111111"}).status, 0);
    const CtlRun missing = varkelctl({"keytable", "--profile", "123"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("no profile with id 123"));
}

TEST_F(ApplyCommandTest, ChosenProfileAndFlagsWithTheMacroChunk)
{
    writeDataFolder();
    const CtlRun run = varkelctl({"apply", "--flags", "1", "--profile", "333333"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("applying profile 0x333333"));
    EXPECT_TRUE(run.out.contains("macro chunk 0 (0xcc)"));
    EXPECT_EQ(steps(), QStringList({"password", "password answer", "macro cc", "key table", "end"}));
    EXPECT_EQ(sent("0605cc").mid(8, 8), QByteArray::fromHex("00010a048a040000"));
}

TEST_F(ApplyCommandTest, RestoreAndFailuresAndUsage)
{
    CtlRun run = varkelctl({"apply", "--restore", "--flags", "0x0002"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(sent("0603").at(8), 0);  // game mode off during a restore
    EXPECT_EQ(sent("0603").mid(8 + 8 + 61, 2), QByteArray::fromHex("55aa"));

    env.insert("LOWERDEV_SIM", simFolder() + "-failing");
    env.insert("LOWERDEV_SIM_FAIL", "3,4,5");
    run = varkelctl({"apply", "--flags", "0x0001"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains("  key table                FAILED: Input/output error\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("apply failed\n"));

    env.insert("LOWERDEV_SIM_COUNT", "0");
    run = varkelctl({"apply"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("no keyboard found"));

    for (const QStringList &args : {QStringList{"apply", "--flags"}, QStringList{"apply", "--flags", "xyz"},
                                    QStringList{"apply", "--bogus"}, QStringList{"keytable", "extra"}})
        EXPECT_EQ(varkelctl(args).status, 2) << args.join(' ').toStdString();
}

// Two programs applying to one keyboard at once take turns: each whole sequence, password to
// apply-phase end, reaches the keyboard unbroken.
// Another program holding the keyboard (here this test, through its own open of the lock) keeps
// varkelctl from writing, with or without a runtime folder: it waits, and sends one whole
// sequence once the keyboard is free.
TEST_F(ApplyCommandTest, AnApplyWaitsWhileAnotherProgramHoldsTheKeyboard)
{
    for (const bool runtimeFolder : {false, true}) {
        SCOPED_TRACE(runtimeFolder ? "with XDG_RUNTIME_DIR" : "without XDG_RUNTIME_DIR");
        QFile::remove(simFolder() + "/trace.log");
        QProcessEnvironment e = env;
        if (runtimeFolder)
            e.insert("XDG_RUNTIME_DIR", dir.path());
        else
            e.remove("XDG_RUNTIME_DIR");
        KeyboardLockHolder other(simFolder());
        ASSERT_TRUE(other.held());
        QProcess apply;
        apply.setProcessEnvironment(e);
        apply.start(QStringLiteral(VARKEL_PROGRAM_DIR "/varkelctl"), {"apply"});
        ASSERT_TRUE(apply.waitForStarted(10000));
        EXPECT_FALSE(apply.waitForFinished(1500)) << "varkelctl did not wait for the keyboard";
        EXPECT_TRUE(traceLines().isEmpty());
        other.release();
        ASSERT_TRUE(apply.waitForFinished(20000));
        EXPECT_EQ(apply.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(apply.exitCode(), 0) << apply.readAllStandardError().toStdString();
        EXPECT_EQ(steps(), QStringList({"password", "password answer", "begin", "config request", "config answer",
                                        "key table", "config write", "end"}));
    }
}

// A key whose macro file is gone: the rest is applied, and the command says which key got no
// macro and ends with status 1 instead of "apply succeeded" alone.
TEST_F(ApplyCommandTest, AMissingMacroIsReportedAndTheRestApplied)
{
    writeDataFolder();
    ASSERT_TRUE(QFile::remove(DataFolder() + "Mac/m4242.mck"));
    const CtlRun run = varkelctl({"apply", "--profile", "0x222222"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains("apply succeeded")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("warning: the macro of key 5 is missing from the macro folder")) << run.err.toStdString();
    EXPECT_TRUE(steps().contains("key table"));
}

// With two keyboards an apply could not tell which one is meant: it writes neither and lists them.
TEST_F(ApplyCommandTest, TwoKeyboardsAreListedAndNeitherIsWritten)
{
    env.insert("LOWERDEV_SIM_COUNT", "2");
    const CtlRun run = varkelctl({"apply"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("2 keyboards are connected")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("sim:1") && run.err.contains("sim:2")) << run.err.toStdString();
    EXPECT_TRUE(traceLines().isEmpty());
}

// Held past --wait: the apply fails with the reason and writes nothing.
TEST_F(ApplyCommandTest, AKeyboardHeldPastTheWaitEndsTheApplyAsBusy)
{
    KeyboardLockHolder other(simFolder());
    ASSERT_TRUE(other.held());
    const auto started = std::chrono::steady_clock::now();
    const CtlRun run = varkelctl({"--wait", "1", "apply"});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("the keyboard is busy: another program is writing to it")) << run.err.toStdString();
    EXPECT_TRUE(traceLines().isEmpty());
    EXPECT_EQ(varkelctl({"--wait", "soon", "apply"}).status, 2);
}

// Matrix indexes of 132 and more in a stored profile place nothing: the key table printed and
// the one sent keep entry 0 as the keys put it.
TEST_F(ApplyCommandTest, OutOfTableIndexesLeaveEntryZeroAlone)
{
    writeDataFolder();
    ProfileList list;
    ASSERT_EQ(LoadProfileStore(list), 3);
    ProfileRecord &record = *list.find(0x222222);
    KeyTable plain{};
    MacroArea area;
    int count = 0;
    FillMatrix(record, MacroList::instance(), plain, area, count);
    record.gestures[0].normal = KeyFuncOf(0x080000B4);
    record.gestures[0].normal.matrixIndex = 222;
    record.keys[5].normal.matrixIndex = 140;
    ASSERT_TRUE(SaveProfileStore(list));

    const CtlRun table = varkelctl({"keytable"});
    ASSERT_EQ(table.status, 0) << table.err.toStdString();
    EXPECT_TRUE(table.out.startsWith(QStringLiteral("0 %1\n").arg(plain[0], 8, 16, QLatin1Char('0'))));
    EXPECT_EQ(table.err.count("Matrix inx warning"), 1);

    const CtlRun apply = varkelctl({"apply"});
    ASSERT_EQ(apply.status, 0) << apply.err.toStdString();
    EXPECT_EQ(sent("0604c8").mid(8, 4), QByteArray::fromHex(QByteArray::number(plain[0], 16).rightJustified(8, '0')));
}

}  // namespace
