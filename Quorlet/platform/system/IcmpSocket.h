#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class QSocketNotifier;

// Where ICMP echo messages go out and whole IPv4 datagrams (header included)
// come back. The pinger talks to this; tests give it a fake.
class IcmpTransport : public QObject
{
    Q_OBJECT
public:
    enum class SendResult { Sent, Failed, TimedOut };
    using QObject::QObject;
    ~IcmpTransport() override = default;

    // Sends one ICMP message to the IPv4 address (host byte order).
    virtual SendResult send(const QByteArray &message, quint32 ipv4Address) = 0;
    // How it reaches the network, for the log ("datagram ICMP socket").
    virtual QString description() const = 0;
    // The echo identifier the kernel will put on requests when it is not the
    // one asked for (a datagram socket whose wanted identifier was taken).
    virtual std::optional<quint16> assignedIdentifier() const { return std::nullopt; }

Q_SIGNALS:
    // One received datagram: a 20-byte IPv4 header, then the ICMP message.
    void datagramReceived(const QByteArray &datagram);
};

// The system's ICMP socket, on the thread that opens it:
// - an unprivileged datagram socket (IPPROTO_ICMP, allowed for the groups in
//   net.ipv4.ping_group_range), bound with the echo identifier as its port so
//   the kernel keeps that identifier. It hands over the ICMP message alone,
//   so a 20-byte IPv4 header (sender, TTL from IP_RECVTTL) is put before it;
// - else a raw ICMP socket, when the process may open one (CAP_NET_RAW).
class IcmpSocket : public IcmpTransport
{
    Q_OBJECT
public:
    enum class Kind { Datagram, Raw };
    // Null when neither kind opens; why then says what failed.
    static std::unique_ptr<IcmpSocket> open(quint16 identifier, std::optional<int> timeToLive, QString *why);
    ~IcmpSocket() override;

    SendResult send(const QByteArray &message, quint32 ipv4Address) override;
    QString description() const override;
    std::optional<quint16> assignedIdentifier() const override { return m_assigned; }
    Kind kind() const { return m_kind; }

private:
    IcmpSocket(int fd, Kind kind);
    void readAll();

    int m_fd = -1;
    Kind m_kind;
    std::optional<quint16> m_assigned;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
};
