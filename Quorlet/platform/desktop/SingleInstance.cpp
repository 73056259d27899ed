#include "platform/desktop/SingleInstance.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kReopen = QByteArrayLiteral("reopen\n");
constexpr int kConnectTimeoutMs = 1000;
constexpr int kClaimLockTimeoutMs = 5000;

// A folder only we may enter: ours, a real directory, no access for others.
// Made when absent; a folder of ours with looser modes is tightened.
bool privateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

// An exclusive lock on a file, held while the object lives; waits at most timeoutMs.
class ClaimLock
{
public:
    ClaimLock(const QString &path, int timeoutMs)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        const QDeadlineTimer deadline(timeoutMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            QThread::msleep(10);
        }
        m_locked = true;
    }
    ~ClaimLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath.isEmpty() ? defaultSocketPath() : socketPath)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat st;
        if (::stat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 077) == 0)
            return runtime + QStringLiteral("/quorlet.sock");
    }
    // The shared temporary folder: a folder of our own in it, unless someone
    // else took that name first; then one in the user's cache folder.
    const QString shared = QDir::tempPath() + QStringLiteral("/quorlet-%1").arg(::getuid());
    if (privateFolder(shared))
        return shared + QStringLiteral("/quorlet.sock");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(cache);
    const QString own = cache + QStringLiteral("/quorlet-run");
    if (!privateFolder(own))
        qWarning().noquote() << "[APP] no private folder for the instance socket:" << shared << "and" << own
                             << "are not ours";
    return own + QStringLiteral("/quorlet.sock");
}

long SingleInstance::peerUid(const QLocalSocket &socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return -1;
    struct ucred cred = {};
    socklen_t length = sizeof cred;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return -1;
    return long(cred.uid);
}

bool SingleInstance::isRunning(const QString &socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath.isEmpty() ? defaultSocketPath() : socketPath);
    const bool running = socket.waitForConnected(kConnectTimeoutMs) && peerUid(socket) == long(::getuid());
    socket.abort();
    return running;
}

SingleInstance::Peer SingleInstance::notifyRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
            return Peer::None;
        case QLocalSocket::ConnectionRefusedError:
            // A socket file nobody listens on: left by a process that died.
            return Peer::Stale;
        default:
            // Someone may be there: leave the file alone.
            return Peer::Foreign;
        }
    }
    if (peerUid(socket) != long(::getuid())) {
        socket.abort();
        return Peer::Foreign;
    }
    socket.write(kReopen);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return Peer::Ours;
}

bool SingleInstance::claim()
{
    if (m_server)
        return true;
    // Processes started together take turns here: the first one listens before
    // the next looks, so none of them removes a socket another has just bound.
    const ClaimLock lock(m_socketPath + QStringLiteral(".lock"), kClaimLockTimeoutMs);
    if (!lock.locked())
        qWarning().noquote() << "[APP] could not lock" << m_socketPath + QStringLiteral(".lock")
                             << "- claiming the instance without it";
    switch (notifyRunningInstance()) {
    case Peer::Ours:
        qInfo().noquote() << "[APP] Quorlet already runs: asked it to come forward";
        return false;
    case Peer::Foreign:
        // Keep running rather than refuse to start; without a socket of our
        // own a later launch starts a second instance, which beats none.
        qWarning().noquote() << "[APP]" << m_socketPath
                             << "belongs to no Quorlet of this user: running without the instance socket";
        return true;
    case Peer::Stale:
        if (lock.locked())
            QLocalServer::removeServer(m_socketPath);
        break;
    case Peer::None:
        break;
    }
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        // Keep running as the only instance we know of rather than refuse to start.
        qWarning().noquote() << "[APP] could not listen on" << m_socketPath << ":" << server->errorString();
        delete server;
        return true;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (peerUid(*socket) != long(::getuid())) {
            qWarning("[APP] refused a connection to the instance socket from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            const QByteArray line = socket->readLine(64);
            if (line == kReopen)
                Q_EMIT reopenRequested();
            socket->disconnectFromServer();
        });
    }
}
