#pragma once
// One running instance per user. The first instance listens on a local socket named after the
// instance name and the user id (reachable by this user only); a later start connects and hands
// over a window message for the first instance's window with a given title, then exits.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Called in the first instance for every accepted message: title of the target window,
    // message number and parameters.
    using Handler = std::function<void(const QString &title, uint32_t msg, uintptr_t wParam, intptr_t lParam)>;

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance (it now listens); false when another runs.
    bool acquire(Handler handler);
    // Sends a message to the running instance; false when none answers.
    bool sendToRunning(const QString &title, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    QString socketPath() const { return m_socketPath; }

private:
    void readConnection(class QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer m_server;
    Handler m_handler;
};
