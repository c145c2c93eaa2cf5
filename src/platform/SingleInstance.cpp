#include "platform/SingleInstance.h"

#include "base/Folders.h"
#include "base/Messages.h"
#include "platform/SafeFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int ConnectTimeoutMs = 500;
constexpr int MaxSocketPathBytes = 107;  // sockaddr_un's path, less its terminating NUL
constexpr quint32 ProtocolTag = 0x564B4C31;  // "VKL1"

// Only the restore request of a second start and the close request of another program are
// accepted from outside; anything else is dropped.
bool acceptedFromOutside(uint32_t msg, intptr_t lParam)
{
    return (msg == Msg::TrayNotify && lParam == Msg::TrayRestore) || msg == Msg::CloseRequest;
}

// The user's runtime folder; without one a private folder in the data folder, never a shared
// folder where another user could put a file at the name first.
QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    const QString folder = DataFolder() + QStringLiteral("run");
    bool tightened = false;
    PreparePrivateFolder(folder, tightened);  // a failure shows when the lock or socket is made there
    return folder;
}

QString socketPathFor(const QString &name)
{
    return QStringLiteral("%1/%2-%3").arg(socketFolder(), name).arg(getuid());
}
}  // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_name(name), m_socketPath(socketPathFor(name))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readConnection(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance()
{
    m_server.close();
}

SingleInstance::State SingleInstance::acquire(Handler handler)
{
    if (m_name.isEmpty() || m_name.contains(QLatin1Char('/'))) {
        m_failure = QStringLiteral("the instance name \"%1\" is not a file name").arg(m_name);
        return State::CheckFailed;
    }
    if (QFile::encodeName(m_socketPath).size() > MaxSocketPathBytes) {
        m_failure = QStringLiteral("the socket path %1 is too long").arg(m_socketPath);
        return State::CheckFailed;
    }
    m_lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);  // held for the whole run; a crashed holder's lock is taken over
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return State::AnotherRuns;
        m_failure = QStringLiteral("the lock file cannot be created (%1)").arg(m_lock->fileName());
        return State::CheckFailed;
    }
    QLocalServer::removeServer(m_socketPath);  // a stale socket of an instance that crashed
    m_handler = std::move(handler);
    if (!m_server.listen(m_socketPath)) {
        m_failure = QStringLiteral("no socket at %1: %2").arg(m_socketPath, m_server.errorString());
        return State::CheckFailed;
    }
    return State::First;
}

bool SingleInstance::IsRunning(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(socketPathFor(name));
    const bool running = probe.waitForConnected(ConnectTimeoutMs);
    probe.abort();
    return running;
}

bool SingleInstance::sendToRunning(const QString &title, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    QByteArray packet;
    QDataStream out(&packet, QIODevice::WriteOnly);
    out << ProtocolTag << title << quint32(msg) << quint64(wParam) << qint64(lParam);
    socket.write(packet);
    const bool written = socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

void SingleInstance::readConnection(QLocalSocket *socket)
{
    QDataStream in(socket);
    in.startTransaction();
    quint32 tag = 0, msg = 0;
    QString title;
    quint64 wParam = 0;
    qint64 lParam = 0;
    in >> tag >> title >> msg >> wParam >> lParam;
    if (!in.commitTransaction())
        return;  // wait for the rest of the packet
    if (tag == ProtocolTag && m_handler && acceptedFromOutside(msg, intptr_t(lParam)))
        m_handler(title, msg, uintptr_t(wParam), intptr_t(lParam));
    socket->disconnectFromServer();
}
