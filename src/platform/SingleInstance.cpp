#include "platform/SingleInstance.h"

#include "base/Folders.h"
#include "base/Messages.h"
#include "platform/SafeFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int ConnectTimeoutMs = 500;
constexpr int MaxSocketPathBytes = 107;  // sockaddr_un's path, less its terminating NUL
constexpr quint32 ProtocolTag = 0x564B4C31;  // "VKL1"
constexpr qsizetype MaxPacketBytes = 4096;     // a title and four numbers; more is no message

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

bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || bytes.size() > MaxSocketPathBytes)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

// A stream socket connected to the socket at path, or -1 when nobody listens there (a full
// queue is waited on up to the connect time-out).
int connectTo(const QString &path)
{
    sockaddr_un address;
    if (!addressOf(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ConnectTimeoutMs);
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EAGAIN && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // connect() that failed leaves errno set; one that succeeded makes the peer known.
    sockaddr_un peer;
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes all of bytes, waiting up to the connect time-out for room.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd wait{fd, POLLOUT, 0};
            if (::poll(&wait, 1, ConnectTimeoutMs) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}
}  // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_name(name), m_socketPath(socketPathFor(name))
{
}

SingleInstance::~SingleInstance()
{
    closeServer();
}

void SingleInstance::closeServer()
{
    while (!m_connections.empty())
        closeConnection(m_connections.begin()->first);
    if (m_listener < 0)
        return;
    m_listening.reset();
    ::close(m_listener);
    m_listener = -1;
    ::unlink(QFile::encodeName(m_socketPath).constData());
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
    const QByteArray path = QFile::encodeName(m_socketPath);
    ::unlink(path.constData());  // a stale socket of an instance that crashed
    m_handler = std::move(handler);
    sockaddr_un address;
    addressOf(m_socketPath, address);
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The folder is the user's own; the socket is narrowed to the user as well.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(m_listener, SOMAXCONN) != 0) {
        m_failure = QStringLiteral("no socket at %1: %2").arg(m_socketPath, QString::fromLocal8Bit(std::strerror(errno)));
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return State::CheckFailed;
    }
    m_listening = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_listening.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return State::First;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;  // none left (EAGAIN), or no more descriptors: tried again on the next notice
        }
        Connection &connection = m_connections[fd];
        connection.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { readConnection(fd); });
    }
}

bool SingleInstance::IsRunning(const QString &name)
{
    const int fd = connectTo(socketPathFor(name));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool SingleInstance::sendToRunning(const QString &title, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    const int fd = connectTo(m_socketPath);
    if (fd < 0)
        return false;
    QByteArray packet;
    QDataStream out(&packet, QIODevice::WriteOnly);
    out << ProtocolTag << title << quint32(msg) << quint64(wParam) << qint64(lParam);
    const bool written = writeAll(fd, packet);
    ::close(fd);
    return written;
}

void SingleInstance::readConnection(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    QByteArray &received = found->second.received;
    bool ended = false;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            if (received.size() > MaxPacketBytes) {
                closeConnection(fd);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended = n == 0 || errno != EAGAIN;
        break;
    }
    QDataStream in(received);
    quint32 tag = 0, msg = 0;
    QString title;
    quint64 wParam = 0;
    qint64 lParam = 0;
    in >> tag >> title >> msg >> wParam >> lParam;
    const bool complete = in.status() == QDataStream::Ok;
    if (!complete && !ended)
        return;  // wait for the rest of the packet
    closeConnection(fd);
    if (complete && tag == ProtocolTag && m_handler && acceptedFromOutside(msg, intptr_t(lParam)))
        m_handler(title, msg, uintptr_t(wParam), intptr_t(lParam));
}

void SingleInstance::closeConnection(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    // The notifier may be the one whose signal runs now: it goes once that has returned.
    found->second.notifier->setEnabled(false);
    found->second.notifier.release()->deleteLater();
    m_connections.erase(found);
    ::close(fd);
}
