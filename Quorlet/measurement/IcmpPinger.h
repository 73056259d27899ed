#pragma once

#include "measurement/IcmpPacket.h"
#include "platform/system/IcmpSocket.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

struct PingConfiguration
{
    double pingInterval = 1.0;    // pause between the end of a ping and the next
    double timeoutInterval = 5.0; // time-out of each ping
    bool handleBackgroundTransitions = true;
    std::optional<int> timeToLive;
    int payloadSize = 16; // bytes after the 8-byte ICMP header, fingerprint included
    bool haltAfterTarget = true;

    PingConfiguration() = default;
    explicit PingConfiguration(double interval, double timeout = 5.0)
        : pingInterval(interval)
        , timeoutInterval(timeout)
    {
    }
};

struct Destination
{
    QString host;
    quint32 ipv4Address = 0; // host byte order

    // Dotted-quad text only: a name would need a DNS query, which goes off
    // the machine, so names are not resolved (hostNotFound).
    static std::variant<Destination, PingError> resolveIPv4(const QString &host);
    QString ipAddress() const;
};

struct PingResponse
{
    quint16 identifier = 0;
    std::optional<QString> ipAddress;
    quint16 sequenceNumber = 0;
    quint64 trueSequenceNumber = 0;
    double duration = 0; // seconds
    std::optional<PingError> error;
    std::optional<qint64> byteCount;
    std::optional<IPHeader> ipHeader;
};

struct Roundtrip
{
    double minimum = 0;
    double maximum = 0;
    double average = 0;
    double standardDeviation = 0;
};

struct PingResult
{
    std::vector<PingResponse> responses;
    quint64 packetsTransmitted = 0;
    quint64 packetsReceived = 0;
    std::optional<Roundtrip> roundtrip;

    std::optional<double> lossFraction() const
    {
        if (packetsTransmitted == 0)
            return std::nullopt;
        return 1.0 - double(packetsReceived) / double(packetsTransmitted);
    }
};

class PingDelegate
{
public:
    virtual ~PingDelegate() = default;
    virtual void responseReceived(const PingResponse &response) = 0;
};

// Pings one IPv4 destination: at most one echo request in flight; each ping
// ends with a reply, a time-out or a send failure and is reported; the next
// request leaves pingInterval seconds after the previous ping ended. An
// optional target count ends the series with a summary.
//
// Everything runs on the thread that owns the pinger (the socket's notifier
// and both timers live there), so nothing is locked.
class IcmpPinger : public QObject
{
    Q_OBJECT
public:
    using TransportFactory =
        std::function<std::unique_ptr<IcmpTransport>(quint16 identifier, std::optional<int> timeToLive, QString *why)>;
    // The system's ICMP sockets (IcmpSocket::open).
    static TransportFactory systemSockets();

    // From a host text; fails with the resolution error, or with socketNil
    // when no socket opens (why then tells the reason).
    static std::variant<std::unique_ptr<IcmpPinger>, PingError>
    create(const QString &host, const PingConfiguration &configuration, TransportFactory factory,
           QString *why = nullptr);
    static std::variant<std::unique_ptr<IcmpPinger>, PingError>
    create(const Destination &destination, const PingConfiguration &configuration, TransportFactory factory,
           QString *why = nullptr);
    ~IcmpPinger() override;

    // Begins or resumes pinging; reopens the socket after halt.
    std::optional<PingError> start();
    // Ends the series; reset also zeroes the sequence counters.
    void stop(bool reset);
    // stop, then the socket is released.
    void halt(bool reset);

    std::function<void(const PingResponse &)> observer;
    std::function<void(const PingResult &)> finished;
    PingDelegate *delegate = nullptr;
    std::optional<quint64> targetCount;
    // Kept for callers that collect responses themselves; the summary counts
    // on its own and does not depend on it.
    std::vector<PingResponse> responses;

    const Destination &destination() const { return m_destination; }
    const PingConfiguration &configuration() const { return m_configuration; }
    quint16 identifier() const { return m_identifier; }
    const PingFingerprint &fingerprint() const { return m_fingerprint; }
    quint16 sequenceIndex() const { return m_sequenceIndex; }
    quint64 trueSequenceIndex() const { return m_trueSequenceIndex; }
    bool isPinging() const { return m_isPinging; }
    bool hasSocket() const { return m_transport != nullptr; }
    IcmpTransport *transport() const { return m_transport.get(); }

    // The time-out timer's entry, and the socket's: public for tests.
    void timeout();
    void handleReply(const QByteArray &datagram);

private:
    IcmpPinger(const Destination &destination, const PingConfiguration &configuration, TransportFactory factory);
    std::optional<PingError> openSocket(QString *why);
    void releaseSocket();
    void beginPing();
    void sendRequest();
    void endPing(PingResponse response, bool advance);
    void report(const PingResponse &response);
    void advanceSequence();
    void scheduleNext();
    bool mayContinue() const;
    void finish(quint64 transmitted);
    PingResponse makeResponse() const;

    Destination m_destination;
    PingConfiguration m_configuration;
    TransportFactory m_factory;
    std::unique_ptr<IcmpTransport> m_transport;
    quint16 m_identifier = 0;
    PingFingerprint m_fingerprint{};
    QElapsedTimer m_sequenceStart;
    quint16 m_sequenceIndex = 0;
    quint64 m_trueSequenceIndex = 0;
    QSet<quint16> m_erroredIndices;
    bool m_isPinging = false;
    bool m_killswitch = false;
    QTimer m_timeoutTimer;
    QTimer m_nextTimer;
    // Running counts of the summary.
    quint64 m_received = 0;
    double m_durationSum = 0;
    double m_durationSquares = 0;
    double m_durationMin = 0;
    double m_durationMax = 0;
};
