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
#include <sys/un.h>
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

// A socket's path must fit the kernel's address (108 bytes with its end):
// a longer one can be neither bound nor reached, and every launch would run.
bool fitsSocketAddress(const QString &path)
{
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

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
    const QString name = QStringLiteral("/quorlet.sock");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat st;
        if (::stat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 077) == 0) {
            if (fitsSocketAddress(runtime + name))
                return runtime + name;
            qInfo().noquote() << "[APP] the runtime folder's path is too long for a socket; the instance socket "
                                 "goes into a private folder with a shorter path";
        }
    }
    // The shared temporary folder: a folder of our own in it, unless someone
    // else took that name first; then one in the user's cache folder. A
    // folder whose path is too long is passed over for /tmp.
    QStringList candidates{QDir::tempPath() + QStringLiteral("/quorlet-%1").arg(::getuid())};
    if (!fitsSocketAddress(candidates.first() + name))
        candidates << QStringLiteral("/tmp/quorlet-%1").arg(::getuid());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    candidates << cache + QStringLiteral("/quorlet-run");
    for (const QString &folder : std::as_const(candidates)) {
        if (!fitsSocketAddress(folder + name))
            continue;
        if (folder.startsWith(cache))
            QDir().mkpath(cache);
        if (privateFolder(folder))
            return folder + name;
    }
    const QString own = candidates.last();
    QDir().mkpath(cache);
    if (!privateFolder(own) || !fitsSocketAddress(own + name))
        qWarning().noquote() << "[APP] no private folder for the instance socket:" << candidates.join(QStringLiteral(", "))
                             << "are not ours or their paths are too long";
    return own + name;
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

bool SingleInstance::runsThisProgram(quint32 pid)
{
    if (pid == 0)
        return false;
    struct stat mine;
    struct stat theirs;
    const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
    return ::stat("/proc/self/exe", &mine) == 0 && ::stat(exe.constData(), &theirs) == 0
           && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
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
