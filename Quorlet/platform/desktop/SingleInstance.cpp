#include "platform/desktop/SingleInstance.h"
#include "platform/desktop/BaseDirectories.h"

#include "platform/DistributedNotificationCenter.h"
#include "platform/desktop/AppIdentity.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray kReopen = QByteArrayLiteral("reopen\n");
// The longest request line read; a longer one is refused.
constexpr qint64 kMaxRequestBytes = 64;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kClaimLockTimeoutMs = 5000;
// A later launch says what it wants at once; a connection that says nothing
// for this long is dropped.
constexpr int kIdleTimeoutMs = 3000;
// A connection that could not be taken for want of descriptors (or memory)
// waits in the socket's queue; it is tried again after this long.
constexpr int kAcceptRetryMs = 500;
constexpr int kListenBacklog = 50;
// How long a later launch waits for the running one to answer over the bus.
constexpr int kBusAnswerTimeoutMs = 2000;
const QString kTokenKey = QStringLiteral("request");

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

// Whether a process listens on the unix socket whose file is (dev, ino). The
// kernel's socket diagnostics name the file each listening socket is bound
// to by device and inode, which holds also when the file was renamed into
// place after binding (as QLocalServer does with access options), where the
// path it was bound with is no longer the file's. Nothing when the kernel
// does not tell.
std::optional<bool> hasListener(dev_t dev, ino_t ino)
{
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    const timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    struct
    {
        nlmsghdr header;
        unix_diag_req request;
    } query = {};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_UNIX;
    query.request.udiag_states = 1u << 10; // TCP_LISTEN
    query.request.udiag_show = UDIAG_SHOW_VFS;
    sockaddr_nl kernel = {};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &query, sizeof query, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0) {
        ::close(fd);
        return std::nullopt;
    }
    // The kernel's dev_t: 12 bits of major above 20 bits of minor.
    const unsigned wantedMajor = major(dev);
    const unsigned wantedMinor = minor(dev);
    alignas(nlmsghdr) char buffer[32 * 1024];
    std::optional<bool> answer; // set once the dump has said yes or ended
    bool failed = false;
    // A machine with very many listening sockets still answers in a few thousand messages.
    for (int round = 0; round < 4096 && !answer && !failed; ++round) {
        const ssize_t length = ::recv(fd, buffer, sizeof buffer, 0);
        if (length <= 0)
            break;
        int left = int(length);
        for (auto *message = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(message, left) && !answer && !failed;
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_type == NLMSG_DONE) {
                answer = false;
            } else if (message->nlmsg_type == NLMSG_ERROR
                       || message->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg))) {
                failed = true;
            } else {
                const auto *socketInfo = static_cast<const unix_diag_msg *>(NLMSG_DATA(message));
                int attributes = int(message->nlmsg_len) - int(NLMSG_LENGTH(sizeof *socketInfo));
                for (auto *attribute = reinterpret_cast<const rtattr *>(socketInfo + 1); RTA_OK(attribute, attributes);
                     attribute = RTA_NEXT(attribute, attributes)) {
                    if (attribute->rta_type != UNIX_DIAG_VFS || RTA_PAYLOAD(attribute) < sizeof(unix_diag_vfs))
                        continue;
                    unix_diag_vfs file;
                    std::memcpy(&file, RTA_DATA(attribute), sizeof file);
                    if (file.udiag_vfs_ino == ino && (file.udiag_vfs_dev >> 20) == wantedMajor
                        && (file.udiag_vfs_dev & 0xfffff) == wantedMinor)
                        answer = true;
                }
            }
        }
    }
    ::close(fd);
    return answer;
}

// A socket file at path that we may not connect to, in a folder only we may
// enter, that no process listens on: what a Quorlet started as another user
// with our runtime folder (sudo -E) leaves behind, or a file someone with the
// right to put it there left. Nobody but us needs it: it may be replaced.
bool isDeadSocketInOurFolder(const QString &path)
{
    struct stat folder;
    struct stat file;
    const QByteArray native = QFile::encodeName(path);
    const QByteArray parent = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::lstat(parent.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::getuid()
        || (folder.st_mode & 077) != 0)
        return false;
    if (::lstat(native.constData(), &file) != 0 || !S_ISSOCK(file.st_mode))
        return false;
    return hasListener(file.st_dev, file.st_ino) == std::optional<bool>(false);
}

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
    , m_idleTimeoutMs(kIdleTimeoutMs)
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

QString SingleInstance::defaultSocketPath()
{
    const QString name = QStringLiteral("/quorlet.sock");
    const QString runtime = BaseDirectories::runtimeDir();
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
    const QString cache = BaseDirectories::cacheHome();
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
    return fd < 0 ? -1 : peerUid(int(fd));
}

long SingleInstance::peerUid(int fd)
{
    struct ucred cred = {};
    socklen_t length = sizeof cred;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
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
            // We may not connect (another user's socket). In our own private
            // folder with no one listening it is dead all the same; anywhere
            // else, or with a listener, someone may be there: leave it alone.
            if (isDeadSocketInOurFolder(m_socketPath)) {
                qInfo().noquote() << "[APP]" << m_socketPath
                                  << "is another user's socket that no one listens on: replacing it";
                return Peer::Stale;
            }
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
    if (isPrimary())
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
            ::unlink(QFile::encodeName(m_socketPath).constData());
        break;
    case Peer::None:
        break;
    }
    // Keep running as the only instance we know of even when it cannot listen.
    listen();
    return true;
}

bool SingleInstance::listen()
{
    const QByteArray native = QFile::encodeName(m_socketPath);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    QString failure;
    if (!fitsSocketAddress(m_socketPath)) {
        failure = QStringLiteral("the path is too long for a socket");
    } else {
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        struct stat st;
        if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
        } else if (::chmod(native.constData(), 0700) != 0 || ::lstat(native.constData(), &st) != 0
                   || ::listen(m_listenFd, kListenBacklog) != 0) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
            ::unlink(native.constData()); // the file this very call made
        } else {
            m_boundDevice = st.st_dev;
            m_boundInode = st.st_ino;
        }
    }
    if (!failure.isEmpty()) {
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        m_listenFd = -1;
        qWarning().noquote() << "[APP] could not listen on" << m_socketPath << ":" << failure;
        return false;
    }
    m_notifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::stopListening()
{
    // Called from the notifier's own signal too: it goes once that returns.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
    }
    m_notifier = nullptr;
    if (m_acceptRetry)
        m_acceptRetry->stop();
    if (m_listenFd < 0)
        return;
    ::close(m_listenFd);
    m_listenFd = -1;
    // Only the file this instance bound goes: another one may be there by now.
    const QByteArray native = QFile::encodeName(m_socketPath);
    struct stat st;
    if (::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == m_boundDevice
        && st.st_ino == m_boundInode)
        ::unlink(native.constData());
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            serve(fd);
            continue;
        }
        const int code = errno;
        switch (code) {
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            continue;
        case EAGAIN:
            return;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            // The caller waits in the queue meanwhile, and the socket file stays.
            if (m_acceptFailure.changedTo(QStringLiteral("descriptors")))
                qWarning().noquote() << "[APP] cannot take a connection to the instance socket:"
                                     << std::strerror(code) << "- trying again every" << kAcceptRetryMs << "ms";
            m_notifier->setEnabled(false);
            if (!m_acceptRetry) {
                m_acceptRetry = new QTimer(this);
                m_acceptRetry->setSingleShot(true);
                connect(m_acceptRetry, &QTimer::timeout, this, [this] {
                    if (m_notifier)
                        m_notifier->setEnabled(true);
                });
            }
            m_acceptRetry->start(kAcceptRetryMs);
            return;
        default: {
            // The listening socket itself failed: a new one takes its place,
            // under the lock that launches take turns with.
            qWarning().noquote() << "[APP] the instance socket failed:" << std::strerror(code) << "- listening anew";
            stopListening();
            const ClaimLock lock(m_socketPath + QStringLiteral(".lock"), kClaimLockTimeoutMs);
            listen();
            return;
        }
        }
    }
}

void SingleInstance::serve(int fd)
{
    if (peerUid(fd) != long(::getuid())) {
        qWarning("[APP] refused a connection to the instance socket from another user");
        ::close(fd);
        return;
    }
    if (m_connections >= kMaxConnections) {
        if (m_acceptFailure.changedTo(QStringLiteral("cap")))
            qWarning("[APP] %d connections to the instance socket are open: more are closed until they go",
                     kMaxConnections);
        ::close(fd);
        return;
    }
    if (m_acceptFailure.ended())
        qInfo("[APP] the instance socket takes connections again");
    auto *socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete socket;
        return;
    }
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // One that keeps quiet goes.
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    idle->start(m_idleTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
        // The request may come in several writes: its line is waited for (the
        // idle timer ends a wait that never ends), but never past the length
        // a request can have.
        if (!socket->canReadLine() && socket->bytesAvailable() < kMaxRequestBytes)
            return;
        const QByteArray line = socket->readLine(kMaxRequestBytes);
        if (line == kReopen)
            Q_EMIT reopenRequested();
        socket->disconnectFromServer();
    });
}

QString SingleInstance::reopenNotification()
{
    return AppIdentity::bundleIdentifier() + QStringLiteral(".reopen");
}

QString SingleInstance::reopenedNotification()
{
    return AppIdentity::bundleIdentifier() + QStringLiteral(".reopened");
}

bool SingleInstance::claimBusName(DistributedNotificationCenter &bus)
{
    const QString name = AppIdentity::bundleIdentifier();
    if (!bus.isConnected() || bus.registerName(name))
        return true;
    const QString owner = bus.ownerOf(name);
    if (owner.isEmpty() || owner == bus.uniqueName())
        return true;
    const quint32 pid = bus.ownerPid(name);
    if (!runsThisProgram(pid)) {
        // Some other program took the name: leaving would mean never starting.
        qWarning().noquote() << "[APP]" << name << "is held by" << owner << "(pid" << pid
                             << "), which is no Quorlet: starting without the name; the launch-at-login "
                                "helper cannot tell this Quorlet from it";
        return true;
    }
    // The running one answers once it has checked who asks (which needs this
    // process still on the bus); it is waited for a short while.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool answered = false;
    QEventLoop wait;
    QObject answers;
    bus.addObserverFrom(reopenedNotification(), name, &answers,
                        [&](const Notification &note, const DistributedSender &) {
                            if (note.userInfo.value(kTokenKey).toString() != token)
                                return;
                            answered = true;
                            wait.quit();
                        });
    bus.post(reopenNotification(), {{AppIdentity::objectKey(), name}, {kTokenKey, token}});
    if (!answered) {
        QTimer::singleShot(kBusAnswerTimeoutMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (answered)
        qInfo().noquote() << "[APP] Quorlet already runs as" << owner << "(pid" << pid
                          << ") on the session bus: it came forward";
    else
        qWarning().noquote() << "[APP] Quorlet already runs as" << owner << "(pid" << pid
                             << ") on the session bus but did not answer the request to come forward";
    return false;
}

void SingleInstance::listenOnBus(DistributedNotificationCenter &bus)
{
    bus.addObserver(reopenNotification(), this,
                    [this, &bus](const Notification &note, const DistributedSender &sender) {
                        if (!runsThisProgram(sender.pid)) {
                            qWarning().noquote() << "[APP] refused a request to come forward from"
                                                 << sender.uniqueBusName << "(pid" << sender.pid
                                                 << "), which is no Quorlet";
                            return;
                        }
                        Q_EMIT reopenRequested();
                        bus.post(reopenedNotification(),
                                 {{AppIdentity::objectKey(), AppIdentity::bundleIdentifier()},
                                  {kTokenKey, note.userInfo.value(kTokenKey).toString().left(64)}});
                    });
}
