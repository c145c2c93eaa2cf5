#pragma once
// One running instance per user. The first instance owns a lock file and listens on a local
// socket beside it, both named after the instance name and the user id (reachable by this user
// only); a later start finds the lock taken, connects and hands over a window message for the
// first instance's window with a given title, then exits. The lock decides who is first; the
// socket only carries the message. The socket is a plain Unix stream socket watched by the event
// loop, so that the program links no network library for it.
#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Called in the first instance for every accepted message: title of the target window,
    // message number and parameters.
    using Handler = std::function<void(const QString &title, uint32_t msg, uintptr_t wParam, intptr_t lParam)>;

    enum class State {
        First,        // this process is the first instance and now listens
        AnotherRuns,  // another instance holds the lock
        CheckFailed,  // the check could not be made (see failure()); nobody else was found
    };

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    State acquire(Handler handler);
    // Why the check failed, for the log.
    QString failure() const { return m_failure; }
    // Sends a message to the running instance; false when none answers.
    bool sendToRunning(const QString &title, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    QString socketPath() const { return m_socketPath; }

    // Whether an instance of that name runs: connects to its socket and sends nothing.
    static bool IsRunning(const QString &name);

private:
    void acceptConnections();
    void readConnection(int fd);
    void closeConnection(int fd);
    void closeServer();

    struct Connection {
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray received;
    };

    QString m_name;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_listening;
    std::map<int, Connection> m_connections;
    Handler m_handler;
    QString m_failure;
};
