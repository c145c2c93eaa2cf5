#include "platform/SingleInstance.h"

#include "base/Messages.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int ConnectTimeoutMs = 500;
constexpr quint32 ProtocolTag = 0x564B4C31;  // "VKL1"

// Only the restore request of a second start and the close request of another program are
// accepted from outside; anything else is dropped.
bool acceptedFromOutside(uint32_t msg, intptr_t lParam)
{
    return (msg == Msg::TrayNotify && lParam == Msg::TrayRestore) || msg == Msg::CloseRequest;
}

QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}
}  // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent),
      m_socketPath(QStringLiteral("%1/%2-%3").arg(socketFolder(), name).arg(getuid()))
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

bool SingleInstance::acquire(Handler handler)
{
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(ConnectTimeoutMs))
        return false;
    QLocalServer::removeServer(m_socketPath);  // a stale socket of an instance that crashed
    m_handler = std::move(handler);
    return m_server.listen(m_socketPath);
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
