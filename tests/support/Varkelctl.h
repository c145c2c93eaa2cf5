#pragma once
// Runs the built varkelctl as a process, as a user would, and collects what it said.
#include <QProcess>
#include <QString>
#include <QStringList>

struct CtlRun {
    int status;
    QString out;
    QString err;
};

// varkelctl with args in env (this process's environment when none is given), from the built
// program folder or from a copy in programFolder, which then gives the options it reads.
inline CtlRun RunVarkelctl(const QStringList &args,
                           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                           const QString &programFolder = QStringLiteral(VARKEL_PROGRAM_DIR))
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programFolder + QStringLiteral("/varkelctl"), args);
    p.waitForFinished(20000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The environment of this process with XDG_DATA_HOME set: varkelctl then uses that data folder.
inline QProcessEnvironment WithDataHome(const QString &dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}
