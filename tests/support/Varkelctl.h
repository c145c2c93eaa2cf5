#pragma once
// Runs the built varkelctl as a process, as a user would, and collects what it said.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

struct CtlRun {
    int status;  // the exit code; -1 when varkelctl did not start, did not end or crashed
    QString out;
    QString err;
};

// varkelctl with args in env (this process's environment when none is given), from the built
// program folder or from a copy in programFolder, which then gives the options it reads.
// A run that does not start, does not end within timeoutMs or ends by a signal is a test failure
// (with what the process wrote to stderr) and gives status -1, so no check of the status can pass
// for a varkelctl that hangs or crashes.
inline CtlRun RunVarkelctl(const QStringList &args,
                           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                           const QString &programFolder = QStringLiteral(VARKEL_PROGRAM_DIR),
                           int timeoutMs = 30000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    const QString program = programFolder + QStringLiteral("/varkelctl");
    const QString call = program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs)) {
        ADD_FAILURE() << "varkelctl did not start: " << call.toStdString() << ": " << p.errorString().toStdString();
        return {-1, {}, {}};
    }
    const bool ended = p.waitForFinished(timeoutMs);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    CtlRun run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    if (!ended || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "varkelctl " << (ended ? "crashed" : "did not end in time") << ": " << call.toStdString()
                      << "\nits stderr:\n" << run.err.toStdString();
        run.status = -1;
    }
    return run;
}

// The environment of this process with XDG_DATA_HOME set: varkelctl then uses that data folder,
// and the user options of dataHome/config (none unless the test writes them), never the
// developer's own.
inline QProcessEnvironment WithDataHome(const QString &dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("/config"));
    return env;
}
