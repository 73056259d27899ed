/*
 * Opens an ICMP socket, a datagram one first and a raw one if that fails, and turns what arrives
 * into whole IPv4 datagrams. open() sets the socket up completely before the private constructor
 * takes the descriptor, which the object then owns and closes. From there a socket notifier drives
 * readAll() from the event loop, while send() is a direct non-blocking call. The socket kind
 * decides whether readAll() passes the bytes on as they are or builds a header first.
 */
#include "platform/system/IcmpSocket.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads errno when called, so it has to run before close() or another call that may overwrite it.
QString errnoText(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool setTimeToLive(int fd, std::optional<int> ttl)
{
    if (!ttl)
        return true;
    const int value = *ttl;
    return ::setsockopt(fd, IPPROTO_IP, IP_TTL, &value, sizeof value) == 0;
}

} // namespace

std::unique_ptr<IcmpSocket> IcmpSocket::open(quint16 identifier, std::optional<int> timeToLive, QString *why)
{
    QString reasons;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(identifier);
        const int on = 1;
        std::optional<quint16> assigned;
        bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0;
        if (!bound && errno == EADDRINUSE) {
            // Another ping socket has that identifier: let the kernel pick one.
            local.sin_port = 0;
            // The port holds the echo identifier, so port 0 asks for a free one and getsockname()
            // reads back which was given, for m_assigned.
            socklen_t length = sizeof local;
            bound = ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
                    && ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0;
            if (bound)
                assigned = ntohs(local.sin_port);
        }
        if (!bound) {
            reasons = errnoText("datagram ICMP socket bind");
            ::close(fd);
        } else if (::setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on) != 0 || !setTimeToLive(fd, timeToLive)) {
            reasons = errnoText("datagram ICMP socket options");
            ::close(fd);
        } else {
            auto socket = std::unique_ptr<IcmpSocket>(new IcmpSocket(fd, Kind::Datagram));
            socket->m_assigned = assigned;
            return socket;
        }
    } else {
        reasons = errnoText("datagram ICMP socket (net.ipv4.ping_group_range)");
    }
    // Reached after any datagram failure, with its reason kept so that why can name both attempts.
    // The identifier is not used here: a raw socket sends the message with the one it already
    // holds.
    fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        if (setTimeToLive(fd, timeToLive))
            return std::unique_ptr<IcmpSocket>(new IcmpSocket(fd, Kind::Raw));
        reasons += QStringLiteral("; ") + errnoText("raw ICMP socket options");
        ::close(fd);
    } else {
        reasons += QStringLiteral("; ") + errnoText("raw ICMP socket");
    }
    if (why)
        *why = reasons;
    return nullptr;
}

IcmpSocket::IcmpSocket(int fd, Kind kind)
    : m_fd(fd)
    , m_kind(kind)
{
    // One buffer serves each read; recvmsg() cuts a datagram longer than 2048 bytes to that size.
    m_buffer.resize(2048);
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcmpSocket::readAll);
}

IcmpSocket::~IcmpSocket()
{
    // The notifier goes first, since it must not watch a descriptor that is closed and may be
    // reused.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

QString IcmpSocket::description() const
{
    return m_kind == Kind::Datagram ? QStringLiteral("datagram ICMP socket") : QStringLiteral("raw ICMP socket");
}

IcmpTransport::SendResult IcmpSocket::send(const QByteArray &message, quint32 ipv4Address)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(ipv4Address);
    ssize_t n;
    do {
        n = ::sendto(m_fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL,
                     reinterpret_cast<sockaddr *>(&to), sizeof to);
    } while (n < 0 && errno == EINTR);
    if (n == message.size())
        return SendResult::Sent;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return SendResult::TimedOut;
    return SendResult::Failed;
}

void IcmpSocket::readAll()
{
    // Reads until the socket is empty, so one notifier signal can yield several datagrams.
    for (;;) {
        sockaddr_in from{};
        char control[64];
        iovec iov{m_buffer.data(), size_t(m_buffer.size())};
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(m_fd, &msg, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: all read
        }
        if (m_kind == Kind::Raw) {
            Q_EMIT datagramReceived(QByteArray(m_buffer.constData(), n));
            continue;
        }
        int ttl = 64;
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL)
                std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
        }
        // The kernel hands over the ICMP message only; the checks expect a
        // whole IPv4 datagram, so give it the header it would have had.
        QByteArray datagram(20, 0);
        auto *u = reinterpret_cast<quint8 *>(datagram.data());
        // For a 1000-byte message total is 1020, or 0x03FC, so bytes 2 and 3 become 0x03 and 0xFC,
        // high byte first. The bytes not set here, checksum and destination among them, stay zero.
        const quint16 total = quint16(20 + n);
        u[0] = 0x45;
        u[2] = quint8(total >> 8);
        u[3] = quint8(total & 0xFF);
        u[8] = quint8(ttl);
        u[9] = 1; // ICMP
        // The address is already in network order, so its four bytes are copied unchanged.
        std::memcpy(u + 12, &from.sin_addr.s_addr, 4);
        datagram.append(m_buffer.constData(), n);
        Q_EMIT datagramReceived(datagram);
    }
}
