// The test helper that runs varkelctl must turn a hang, a crash or a failed start into a test
// failure: otherwise a check of "status 0" would pass for a varkelctl that never ends.
#include "support/Varkelctl.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// A program folder whose "varkelctl" is a shell script with the given body.
QString FakeVarkelctl(const QTemporaryDir &folder, const QByteArray &body)
{
    QFile script(folder.filePath(QStringLiteral("varkelctl")));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder.path();
}

CtlRun RunFake(const QString &folder, int timeoutMs = 30000)
{
    return RunVarkelctl({QStringLiteral("profiles")}, QProcessEnvironment::systemEnvironment(), folder, timeoutMs);
}
}  // namespace

TEST(VarkelctlRunner, AHangingRunFailsAndGivesNoStatus)
{
    QTemporaryDir folder;
    const QString program = FakeVarkelctl(folder, "echo waiting >&2; exec sleep 30");
    CtlRun run{};
    EXPECT_NONFATAL_FAILURE(run = RunFake(program, 500), "did not end in time");
    EXPECT_EQ(run.status, -1);
}

TEST(VarkelctlRunner, ACrashFailsAndGivesNoStatus)
{
    QTemporaryDir folder;
    const QString program = FakeVarkelctl(folder, "kill -SEGV $$");
    CtlRun run{};
    EXPECT_NONFATAL_FAILURE(run = RunFake(program), "crashed");
    EXPECT_EQ(run.status, -1);
}

TEST(VarkelctlRunner, AProgramThatCannotStartFails)
{
    QTemporaryDir folder;  // no varkelctl in it
    CtlRun run{};
    EXPECT_NONFATAL_FAILURE(run = RunFake(folder.path()), "did not start");
    EXPECT_EQ(run.status, -1);
}

TEST(VarkelctlRunner, ANormalExitKeepsItsStatusAndStreams)
{
    QTemporaryDir folder;
    const CtlRun run = RunFake(FakeVarkelctl(folder, "echo out; echo err >&2; exit 3"));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "out\n");
    EXPECT_EQ(run.err, "err\n");
}
