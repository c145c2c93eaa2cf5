#pragma once
// A child process that runs `sleep 30` under a chosen argv[0] (bash's exec -a), for tests that
// look for it among the running processes. It is killed when the object goes.
#include "platform/ProcessTable.h"

#include <QProcess>
#include <QThread>
#include <chrono>

class ChildProcess {
public:
    // program is run by name or path; argv0 is what the child's command line shows.
    ChildProcess(const QString &argv0, const QString &program = QStringLiteral("sleep"))
    {
        m_process.setProgram(QStringLiteral("/bin/bash"));
        m_process.setArguments({QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\" 30"), argv0, program});
        m_process.start();
    }
    ~ChildProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    qint64 pid() const { return m_process.processId(); }

    // Waits until bash has replaced itself by the program, so that /proc shows the child
    // under argv0Name; the entry seen, or a process with pid 0 when it never showed.
    RunningProcess waitUntilRunning(const QString &argv0Name)
    {
        if (!m_process.waitForStarted(5000))
            return {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const RunningProcess &process : ScanProcesses()) {
                if (process.pid == pid() && process.argv0Name == argv0Name)
                    return process;
            }
            QThread::msleep(10);
        }
        return {};
    }

    // Ends the child and waits until it is gone.
    void end()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};
