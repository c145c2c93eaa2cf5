#pragma once
// Holds the simulated keyboard's lock the way another program would: its own open of the lock
// file in the keyboard's folder, flocked. Released when destroyed or by release().
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class KeyboardLockHolder {
public:
    explicit KeyboardLockHolder(const QString &simFolder)
    {
        QDir().mkpath(simFolder);
        m_fd = ::open(QFile::encodeName(simFolder + QStringLiteral("/keyboard.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~KeyboardLockHolder() { release(); }
    KeyboardLockHolder(const KeyboardLockHolder &) = delete;
    KeyboardLockHolder &operator=(const KeyboardLockHolder &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_held = false;
    }

private:
    int m_fd = -1;
    bool m_held = false;
};
