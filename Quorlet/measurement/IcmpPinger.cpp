/*
 * Drives a series of pings as a loop of timers and socket signals. create() opens the socket and
 * start() sends the first request; a reply, a time-out or a failed send then leads to endPing,
 * which updates the statistics, reports, moves the sequence on if asked and lets scheduleNext arm
 * the next ping or close the series. m_isPinging marks a ping in flight, and m_killswitch makes
 * later events fall through once the series is stopped. After a halt, start() opens a new socket.
 */
#include "measurement/IcmpPinger.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUuid>
#include <cmath>
#include <cstring>
#include <limits>

std::variant<Destination, PingError> Destination::resolveIPv4(const QString &host)
{
    // Surrounding blanks are allowed and an IPv6 literal is refused. The stored host keeps the
    // text as given.
    QHostAddress address;
    if (!address.setAddress(host.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return PingError::of(PingError::hostNotFound);
    return Destination{host, address.toIPv4Address()};
}

QString Destination::ipAddress() const
{
    return QHostAddress(ipv4Address).toString();
}

IcmpPinger::TransportFactory IcmpPinger::systemSockets()
{
    return [](quint16 identifier, std::optional<int> ttl, QString *why) -> std::unique_ptr<IcmpTransport> {
        return IcmpSocket::open(identifier, ttl, why);
    };
}

std::variant<std::unique_ptr<IcmpPinger>, PingError>
IcmpPinger::create(const QString &host, const PingConfiguration &configuration, TransportFactory factory,
                   QString *why)
{
    auto destination = Destination::resolveIPv4(host);
    if (const auto *error = std::get_if<PingError>(&destination)) {
        if (why)
            *why = QStringLiteral("%1 is no IPv4 address").arg(host);
        return *error;
    }
    return create(std::get<Destination>(destination), configuration, std::move(factory), why);
}

std::variant<std::unique_ptr<IcmpPinger>, PingError>
IcmpPinger::create(const Destination &destination, const PingConfiguration &configuration, TransportFactory factory,
                   QString *why)
{
    // The constructor is private, so std::make_unique could not call it. If the socket fails to
    // open, the pinger is destroyed on return.
    std::unique_ptr<IcmpPinger> pinger(new IcmpPinger(destination, configuration, std::move(factory)));
    if (auto error = pinger->openSocket(why))
        return *error;
    return pinger;
}

IcmpPinger::IcmpPinger(const Destination &destination, const PingConfiguration &configuration,
                       TransportFactory factory)
    : m_destination(destination)
    , m_configuration(configuration)
    , m_factory(std::move(factory))
    , m_identifier(quint16(QRandomGenerator::global()->bounded(65535)))
{
    // A UUID is exactly 16 bytes, the size of the fingerprint by which validateReply tells this
    // pinger's packets from others.
    const QByteArray uuid = QUuid::createUuid().toRfc4122();
    std::memcpy(m_fingerprint.data(), uuid.constData(), 16);
    m_sequenceStart.start();
    m_timeoutTimer.setSingleShot(true);
    m_nextTimer.setSingleShot(true);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &IcmpPinger::timeout);
    connect(&m_nextTimer, &QTimer::timeout, this, &IcmpPinger::beginPing);
}

IcmpPinger::~IcmpPinger()
{
    m_timeoutTimer.stop();
    m_transport.reset();
}

std::optional<PingError> IcmpPinger::openSocket(QString *why)
{
    // An empty factory also ends in socketNil, with why left untouched.
    m_transport = m_factory ? m_factory(m_identifier, m_configuration.timeToLive, why) : nullptr;
    if (!m_transport)
        return PingError::of(PingError::socketNil);
    // If the transport reports an identifier of its own, it replaces the random one: requests
    // carry m_identifier and replies are checked against it, so a stale value would make them
    // mismatch.
    if (const auto assigned = m_transport->assignedIdentifier())
        m_identifier = *assigned;
    connect(m_transport.get(), &IcmpTransport::datagramReceived, this, &IcmpPinger::handleReply);
    return std::nullopt;
}

void IcmpPinger::releaseSocket()
{
    m_timeoutTimer.stop();
    if (!m_transport)
        return;
    // A halt can come from inside the socket's own delivery (the reply that
    // reaches the target count): it goes once that delivery has returned.
    m_transport->disconnect(this);
    // release() empties m_transport at once, so start() can open a new socket before the old one
    // is deleted.
    m_transport.release()->deleteLater();
}

std::optional<PingError> IcmpPinger::start()
{
    if (!m_transport) {
        if (auto error = openSocket(nullptr))
            return error;
    }
    // Must be cleared first, since beginPing returns at once while it is set.
    m_killswitch = false;
    beginPing();
    return std::nullopt;
}

void IcmpPinger::beginPing()
{
    // Keeps a second start() during a ping, or a next-ping timer still pending, from sending
    // another request.
    if (m_isPinging || m_killswitch)
        return;
    m_isPinging = true;
    m_sequenceStart.restart();
    // Armed before sending, so that a failed send can stop it and a missing transport still ends
    // in a time-out. Seconds are rounded to milliseconds, 5.0 giving 5000, and negative values
    // count as 0.
    m_timeoutTimer.start(int(std::lround(std::max(0.0, m_configuration.timeoutInterval) * 1000)));
    sendRequest();
}

// Call it before the sequence advances: it stamps the current numbers and the time since
// beginPing.
PingResponse IcmpPinger::makeResponse() const
{
    PingResponse r;
    r.identifier = m_identifier;
    r.ipAddress = m_destination.ipAddress();
    r.sequenceNumber = m_sequenceIndex;
    r.trueSequenceNumber = m_trueSequenceIndex;
    r.duration = double(m_sequenceStart.nsecsElapsed()) / 1e9;
    return r;
}

void IcmpPinger::sendRequest()
{
    const auto request = buildEchoRequest(m_identifier, m_sequenceIndex, m_fingerprint, m_configuration.payloadSize);
    if (const auto *error = std::get_if<PingError>(&request)) {
        // A request that cannot be built is not retried with the same
        // number: the next ping moves on.
        PingResponse r = makeResponse();
        r.error = *error;
        m_erroredIndices.insert(m_sequenceIndex);
        m_timeoutTimer.stop();
        endPing(r, true);
        return;
    }
    if (!m_transport)
        return; // the time-out ends this ping
    const IcmpTransport::SendResult sent = m_transport->send(std::get<QByteArray>(request), m_destination.ipv4Address);
    if (sent == IcmpTransport::SendResult::Sent)
        return;
    PingResponse r = makeResponse();
    r.error = PingError::of(sent == IcmpTransport::SendResult::TimedOut ? PingError::requestTimeout
                                                                        : PingError::requestError);
    m_erroredIndices.insert(m_sequenceIndex);
    m_timeoutTimer.stop();
    // The next request reuses the number.
    endPing(r, false);
}

void IcmpPinger::handleReply(const QByteArray &datagram)
{
    // Datagrams that arrive between pings are dropped.
    if (m_killswitch || !m_isPinging)
        return;
    const auto verdict = validateReply(datagram, m_identifier, m_fingerprint, m_sequenceIndex, m_erroredIndices);
    std::optional<PingError> error;
    // A fault ends the ping just as a good reply does. An ignored datagram leaves it waiting with
    // its timer still running.
    if (const auto *e = std::get_if<PingError>(&verdict))
        error = *e;
    else if (!std::get<bool>(verdict))
        return;
    m_timeoutTimer.stop();
    PingResponse r = makeResponse();
    r.byteCount = datagram.size();
    r.error = error;
    if (!error)
        r.ipHeader = IPHeader::parse(datagram);
    endPing(r, true);
}

void IcmpPinger::timeout()
{
    // stop() does not stop this timer, so it can fire with no ping in flight.
    if (!m_isPinging)
        return;
    PingResponse r = makeResponse();
    r.error = PingError::of(PingError::responseTimeout);
    // If ping 3 times out and its reply comes during ping 4, validateReply finds 3 in this set and
    // ignores it.
    m_erroredIndices.insert(m_sequenceIndex);
    endPing(r, true);
}

// Common end of each ping that is not cut off by stop(). The report goes out before the sequence
// moves, so callbacks still see this ping's number. Without advance neither counter moves, and the
// failed send is not counted as transmitted.
void IcmpPinger::endPing(PingResponse response, bool advance)
{
    m_isPinging = false;
    if (!response.error) {
        const double d = response.duration;
        // The first reply seeds both bounds; otherwise the minimum would stay at its initial 0.
        m_durationMin = m_received == 0 ? d : std::min(m_durationMin, d);
        m_durationMax = m_received == 0 ? d : std::max(m_durationMax, d);
        ++m_received;
        m_durationSum += d;
        m_durationSquares += d * d;
    }
    report(response);
    if (advance)
        advanceSequence();
    scheduleNext();
}

void IcmpPinger::report(const PingResponse &response)
{
    // Tested once, so the delegate still gets a response during which the observer stopped the
    // series.
    if (m_killswitch)
        return;
    if (observer)
        observer(response);
    if (delegate)
        delegate->responseReceived(response);
}

void IcmpPinger::advanceSequence()
{
    // The wire number wraps from 65535 to 0 while the 64-bit one counts on.
    m_sequenceIndex = m_sequenceIndex == 65535 ? 0 : quint16(m_sequenceIndex + 1);
    m_trueSequenceIndex =
        m_trueSequenceIndex == std::numeric_limits<quint64>::max() ? 0 : m_trueSequenceIndex + 1;
}

bool IcmpPinger::mayContinue() const
{
    if (m_killswitch)
        return false;
    if (!targetCount)
        return true;
    return m_sequenceIndex < *targetCount;
}

void IcmpPinger::scheduleNext()
{
    // Numbers start at 0, so a target of 3 is reached after pings 0, 1 and 2, when the index is 3.
    // halt(true) zeroes the index, but the kill switch then keeps mayContinue false.
    if (targetCount && m_sequenceIndex >= *targetCount) {
        if (m_configuration.haltAfterTarget)
            halt(true);
        else
            finish(m_trueSequenceIndex);
    }
    if (mayContinue())
        m_nextTimer.start(int(std::lround(std::max(0.0, m_configuration.pingInterval) * 1000)));
}

void IcmpPinger::stop(bool reset)
{
    m_killswitch = true;
    m_isPinging = false;
    m_nextTimer.stop();
    // A ping in flight is abandoned without a report and not counted: stopping during the fourth
    // of four sent pings gives 3. The summary must go out before the reset, as finish reads the
    // running sums.
    const quint64 transmitted = m_trueSequenceIndex;
    finish(transmitted);
    if (reset) {
        m_sequenceIndex = 0;
        m_trueSequenceIndex = 0;
        m_erroredIndices.clear();
        m_received = 0;
        m_durationSum = m_durationSquares = m_durationMin = m_durationMax = 0;
    }
}

void IcmpPinger::halt(bool reset)
{
    stop(reset);
    releaseSocket();
}

void IcmpPinger::finish(quint64 transmitted)
{
    if (!finished)
        return;
    PingResult result;
    result.responses = responses;
    result.packetsTransmitted = transmitted;
    result.packetsReceived = m_received;
    // Without replies the roundtrip stays unset, which avoids dividing by zero.
    if (m_received > 0) {
        const double n = double(m_received);
        Roundtrip rt;
        rt.minimum = m_durationMin;
        rt.maximum = m_durationMax;
        rt.average = m_durationSum / n;
        // Mean of squares less square of the mean: durations 1 and 3 give 10/2 - 4 = 1, so the
        // deviation is 1. Rounding can push the difference just below zero, where sqrt would
        // return NaN.
        rt.standardDeviation = std::sqrt(std::max(0.0, m_durationSquares / n - rt.average * rt.average));
        result.roundtrip = rt;
    }
    finished(result);
}
