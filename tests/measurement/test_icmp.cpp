/*
 * Checks the ping code in three layers: building and validating echo packets, the pinger's state
 * across many pings, and the service that turns results into a reachable or unreachable verdict.
 * The packet helpers compute checksums on their own, so the code under test is not compared with
 * itself. Most pinger tests use a fake transport that records requests and can answer them, with
 * further replies injected through its signal; the event loop has to run before a follow-up ping
 * goes out. One test uses a real loopback socket and is skipped if none opens.
 */
#include "support/EventLoop.h"

#include "measurement/IcmpPacket.h"
#include "measurement/IcmpPinger.h"
#include "measurement/PingService.h"
#include "platform/system/IcmpSocket.h"

#include <gtest/gtest.h>
#include <iostream>

namespace {

PingFingerprint fingerprintOf(quint8 seed)
{
    PingFingerprint f{};
    for (int i = 0; i < 16; ++i)
        f[i] = quint8(seed + i * 7);
    return f;
}

// RFC 1071 over the message with its checksum field zeroed, as a receiver computes it.
quint16 referenceChecksum(QByteArray message)
{
    message[2] = 0;
    message[3] = 0;
    quint32 sum = 0;
    for (int i = 0; i + 1 < message.size(); i += 2)
        sum += (quint8(message[i]) << 8) | quint8(message[i + 1]);
    // Carries are added back until the sum fits 16 bits: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

void storeChecksum(QByteArray &icmp)
{
    const quint16 c = referenceChecksum(icmp);
    icmp[2] = char(c >> 8);
    icmp[3] = char(c & 0xFF);
}

// Prepends an IPv4 header with time to live 64 and source 127.0.0.1. The low four bits of
// versionIhl count 32-bit words: 0x45 means 20 bytes, while 0x46 means 24, so four zero bytes are
// added.
QByteArray ipv4(const QByteArray &icmp, quint8 versionIhl = 0x45, quint8 protocol = 1)
{
    QByteArray header(20, 0);
    header[0] = char(versionIhl);
    header[8] = 64;
    header[9] = char(protocol);
    header[12] = 127;
    header[15] = 1;
    const int extra = 4 * (versionIhl & 0x0F) - 20;
    if (extra > 0)
        header.append(QByteArray(extra, 0));
    return header + icmp;
}

// An ICMP echo message with a correct checksum.
QByteArray echo(quint8 type, quint16 id, quint16 seq, const PingFingerprint &f, QByteArray extra = {})
{
    // The smallest message: 8 header bytes plus the 16-byte fingerprint. Identifier and sequence
    // go high byte first, and the checksum is stored last because it depends on them.
    QByteArray m(24, 0);
    m[0] = char(type);
    m[4] = char(id >> 8);
    m[5] = char(id & 0xFF);
    m[6] = char(seq >> 8);
    m[7] = char(seq & 0xFF);
    std::memcpy(m.data() + 8, f.data(), 16);
    m += extra;
    storeChecksum(m);
    return m;
}

// The reply a peer sends to a request: type 0, checksum recomputed.
QByteArray replyTo(const QByteArray &request)
{
    QByteArray m = request;
    m[0] = 0;
    // Changing type 8 to 0 takes 0x0800 out of the sum, so the request's checksum would no longer
    // match.
    storeChecksum(m);
    return ipv4(m);
}

} // namespace

TEST(IcmpPacket, Requests)
{
    const PingFingerprint f = fingerprintOf(3);
    // The payload has to hold the fingerprint, so sizes below 16 are raised: 10 and 0 both give 8
    // + 16 = 24 bytes. Size 20 gives 28, and the odd size 17 is refused.
    struct Row
    {
        int payloadSize;
        int length; // 0: fails
    } rows[] = {{16, 24}, {10, 24}, {0, 24}, {20, 28}, {64, 72}, {17, 0}};
    for (const Row &r : rows) {
        const auto built = buildEchoRequest(0x1234, 5, f, r.payloadSize);
        if (r.length == 0) {
            ASSERT_TRUE(std::holds_alternative<PingError>(built));
            EXPECT_EQ(std::get<PingError>(built), PingError::of(PingError::unexpectedPayloadLength));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<QByteArray>(built)) << r.payloadSize;
        const QByteArray m = std::get<QByteArray>(built);
        EXPECT_EQ(m.size(), r.length);
        EXPECT_EQ(m.mid(4, 4), QByteArray::fromHex("12340005"));
        EXPECT_EQ(quint8(m[0]), 8);
        EXPECT_EQ(m.mid(8, 16), QByteArray(reinterpret_cast<const char *>(f.data()), 16));
        const quint16 wire = quint16((quint8(m[2]) << 8) | quint8(m[3]));
        EXPECT_EQ(wire, referenceChecksum(m)) << r.payloadSize;
    }
}

TEST(IcmpPacket, ChecksumThatFoldsToAllOnesIsZero)
{
    // Choose the last fingerprint word so that the sum folds to 0xFFFF.
    PingFingerprint f{};
    QByteArray m = echo(8, 0x0102, 3, f);
    // The last word is still zero here. Type, identifier and sequence give 0x0800 + 0x0102 +
    // 0x0003 = 0x0905, so the word needed is 0xFFFF - 0x0905 = 0xF6FA; the total is then 0xFFFF
    // and its complement 0.
    const quint16 rest = quint16(~referenceChecksum(m)); // folded sum without the last word
    const quint16 word = quint16(0xFFFF - rest);
    f[14] = quint8(word >> 8);
    f[15] = quint8(word & 0xFF);
    const auto built = buildEchoRequest(0x0102, 3, f, 16);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(built));
    const QByteArray request = std::get<QByteArray>(built);
    EXPECT_EQ(request.mid(2, 2), QByteArray(2, 0));
    EXPECT_EQ(referenceChecksum(request), 0);

    // The reply to it (type 0 changes the sum) and a reply with a zero
    // checksum of its own both pass.
    EXPECT_EQ(std::get<bool>(validateReply(replyTo(request), 0x0102, f, 3, {})), true);
    PingFingerprint g{};
    QByteArray reply = echo(0, 0x0102, 3, g);
    // Without the 0x0800 of the request type the sum is 0x0105, so this reply needs 0xFEFA as its
    // last word.
    const quint16 rest2 = quint16(~referenceChecksum(reply));
    const quint16 word2 = quint16(0xFFFF - rest2);
    g[14] = quint8(word2 >> 8);
    g[15] = quint8(word2 & 0xFF);
    reply = echo(0, 0x0102, 3, g);
    EXPECT_EQ(reply.mid(2, 2), QByteArray(2, 0));
    const auto v = validateReply(ipv4(reply), 0x0102, g, 3, {});
    // The streamed text is evaluated only when the assertion fails, so std::get for the error does
    // not throw on success.
    ASSERT_TRUE(std::holds_alternative<bool>(v)) << std::get<PingError>(v).description().toStdString();
    EXPECT_TRUE(std::get<bool>(v));
}

TEST(IcmpPacket, ReplyChecks)
{
    const PingFingerprint f = fingerprintOf(9);
    const PingFingerprint other = fingerprintOf(77);
    const quint16 id = 0x4321;
    const QSet<quint16> errored{7};
    QByteArray wrongSum = echo(0, id, 5, f);
    wrongSum[3] = char(quint8(wrongSum[3]) + 1);
    QByteArray foreignWrongSum = echo(0, id, 5, other);
    foreignWrongSum[3] = char(quint8(foreignWrongSum[3]) + 1);
    // The error carries the checksum with its first wire byte as the low half. The wire bytes are
    // EA CF here, so goodSum is 0xCFEA; raising the second byte to D0 gives 0xD0EA, which is
    // goodSum + 0x100.
    const quint16 goodSum = quint16(quint8(echo(0, id, 5, f)[2]) | (quint8(echo(0, id, 5, f)[3]) << 8));

    using V = std::variant<bool, PingError>;
    // True accepts the reply, false ignores it, and an error says why it was refused. The rows
    // also fix the order of checks: a foreign fingerprint with a bad checksum gives false, so the
    // fingerprint has to be examined before the sum. A looped-back request is ignored although its
    // type is not 0, and sequence 7 is ignored because it is in the errored set, where 9 is an
    // error.
    struct Row
    {
        const char *what;
        // The minimum is 20 + 24 = 44 bytes. A six-word IP header needs 24 + 24 = 48, so 44 bytes
        // of such a datagram are too few.
        QByteArray datagram;
        V expected;
    } rows[] = {
        {"43 bytes", ipv4(echo(0, id, 5, f)).left(43), PingError::of(PingError::invalidLength, 43)},
        {"44 bytes, plain header", ipv4(echo(0, id, 5, f)), true},
        {"header length 6 needs 48 bytes", ipv4(echo(0, id, 5, f), 0x46).left(44),
         PingError::of(PingError::invalidHeaderOffset)},
        {"header length 6 with 48 bytes", ipv4(echo(0, id, 5, f), 0x46), true},
        {"UDP", ipv4(echo(0, id, 5, f), 0x45, 17), PingError::of(PingError::invalidHeaderOffset)},
        {"IPv6 version", ipv4(echo(0, id, 5, f), 0x65), PingError::of(PingError::invalidHeaderOffset)},
        {"foreign fingerprint, wrong checksum", ipv4(foreignWrongSum), false},
        {"checksum off by one", ipv4(wrongSum),
         PingError::of(PingError::checksumMismatch, quint16(goodSum + 0x100), goodSum)},
        {"own request looped back", ipv4(echo(8, id, 5, f)), false},
        {"another type", ipv4(echo(3, id, 5, f)), PingError::of(PingError::invalidType, 3)},
        {"another code", ipv4([&] {
             QByteArray m = echo(0, id, 5, f);
             m[1] = 1;
             storeChecksum(m);
             return m;
         }()),
         PingError::of(PingError::invalidCode, 1)},
        {"another identifier", ipv4(echo(0, 0x1111, 5, f)),
         PingError::of(PingError::identifierMismatch, 0x1111, id)},
        {"late reply to a failed ping", ipv4(echo(0, id, 7, f)), false},
        {"unknown sequence", ipv4(echo(0, id, 9, f)), PingError::of(PingError::invalidSequenceIndex, 9, 5)},
        {"odd extra payload", ipv4(echo(0, id, 5, f, QByteArray(3, 'x'))),
         PingError::of(PingError::unexpectedPayloadLength)},
        {"even extra payload", ipv4(echo(0, id, 5, f, QByteArray(4, 'x'))), true},
    };
    for (const Row &r : rows) {
        const V got = validateReply(r.datagram, id, f, 5, errored);
        EXPECT_EQ(got.index(), r.expected.index()) << r.what;
        // std::get on the wrong alternative would throw, so a row with the wrong kind of result is
        // reported and left.
        if (got.index() != r.expected.index())
            continue;
        if (got.index() == 1) {
            EXPECT_EQ(std::get<PingError>(got), std::get<PingError>(r.expected))
                << r.what << ": " << std::get<PingError>(got).description().toStdString() << " "
                << std::get<PingError>(got).received << "/" << std::get<PingError>(got).expected;
        } else {
            EXPECT_EQ(std::get<bool>(got), std::get<bool>(r.expected)) << r.what;
        }
    }
}

namespace {

// Messages are recorded whatever the result, so sent counts failed attempts too. With answer set,
// the reply is emitted inside send(), before the caller learns that the message went out, so the
// pinger must already be expecting it.
class FakeTransport : public IcmpTransport
{
public:
    std::vector<QByteArray> sent;
    SendResult result = SendResult::Sent;
    bool answer = false; // replies at once, as loopback does
    SendResult send(const QByteArray &message, quint32) override
    {
        sent.push_back(message);
        if (answer && result == SendResult::Sent)
            Q_EMIT datagramReceived(replyTo(message));
        return result;
    }
    QString description() const override { return QStringLiteral("fake"); }
    quint16 lastSequence() const
    {
        const QByteArray &m = sent.back();
        return quint16((quint8(m[6]) << 8) | quint8(m[7]));
    }
};

// The factory and the observer capture this, so a rig has to stay where it was built. The pinger
// owns the fake, and transport is a borrowed pointer to the newest one. Creating the pinger
// already opens it, which lets tests adjust the fake before start().
struct PingerRig
{
    FakeTransport *transport = nullptr;
    int opened = 0;
    std::unique_ptr<IcmpPinger> pinger;
    std::vector<PingResponse> reports;

    explicit PingerRig(PingConfiguration config)
    {
        auto made = IcmpPinger::create(QStringLiteral("127.0.0.1"), config,
                                       [this](quint16, std::optional<int>, QString *) {
                                           auto t = std::make_unique<FakeTransport>();
                                           transport = t.get();
                                           ++opened;
                                           return std::unique_ptr<IcmpTransport>(std::move(t));
                                       });
        pinger = std::move(std::get<std::unique_ptr<IcmpPinger>>(made));
        pinger->observer = [this](const PingResponse &r) { reports.push_back(r); };
    }
};

} // namespace

TEST(IcmpPinger, TimeoutThenLateReplyIsDropped)
{
    PingerRig rig(PingConfiguration(0.01, 60));
    ASSERT_FALSE(rig.pinger->start());
    ASSERT_EQ(rig.transport->sent.size(), 1u);
    EXPECT_EQ(rig.transport->lastSequence(), 0);
    const QByteArray first = rig.transport->sent[0];

    // Triggered by hand, so the test need not wait for a real timeout. The next ping, with
    // sequence 1, goes out once the event loop runs.
    rig.pinger->timeout();
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.reports[0].error, PingError::of(PingError::responseTimeout));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return rig.transport->sent.size() == 2; }));
    EXPECT_EQ(rig.transport->lastSequence(), 1);

    Q_EMIT rig.transport->datagramReceived(replyTo(first)); // late
    // Ping 0 has already been reported as failed, so its late reply must neither add a report nor
    // end ping 1, which is still in flight.
    EXPECT_EQ(rig.reports.size(), 1u);
    EXPECT_TRUE(rig.pinger->isPinging());

    // Another pinger's reply leaves the ping in flight.
    Q_EMIT rig.transport->datagramReceived(ipv4(echo(0, rig.pinger->identifier(), 1, fingerprintOf(1))));
    // Identifier and sequence both fit the ping in flight; only the fingerprint told this reply
    // apart.
    EXPECT_EQ(rig.reports.size(), 1u);

    Q_EMIT rig.transport->datagramReceived(replyTo(rig.transport->sent[1]));
    ASSERT_EQ(rig.reports.size(), 2u);
    EXPECT_FALSE(rig.reports[1].error);
    EXPECT_EQ(rig.reports[1].sequenceNumber, 1);
    // The size covers the whole datagram: 20 bytes of IP header plus 24 of ICMP.
    EXPECT_EQ(rig.reports[1].byteCount, 44);
    ASSERT_TRUE(rig.reports[1].ipHeader);
    EXPECT_EQ(rig.reports[1].ipHeader->timeToLive, 64);
    EXPECT_EQ(rig.reports[1].ipAddress, QStringLiteral("127.0.0.1"));
}

TEST(IcmpPinger, SendFailureReusesTheNumber)
{
    PingerRig rig(PingConfiguration(0.01, 60));
    rig.transport->result = IcmpTransport::SendResult::Failed;
    rig.pinger->start();
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.reports[0].error, PingError::of(PingError::requestError));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return rig.transport->sent.size() == 2; }));
    // A failed send leaves number 0 unused, so the retry takes it again, yet both attempts are
    // reported.
    EXPECT_EQ(rig.transport->lastSequence(), 0);
    EXPECT_EQ(rig.reports.size(), 2u);
    rig.pinger->stop(false);
}

TEST(IcmpPinger, FailedBuildMovesOn)
{
    PingConfiguration config(0.01, 60);
    config.payloadSize = 17; // odd: cannot be built
    PingerRig rig(config);
    rig.pinger->start();
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.reports[0].error, PingError::of(PingError::unexpectedPayloadLength));
    // Unlike a failed send, a failed build uses up its number, so the index moves from 0 to 1.
    EXPECT_EQ(rig.pinger->sequenceIndex(), 1);
    rig.pinger->stop(false);
}

TEST(IcmpPinger, SequenceWrapsAfter65536Pings)
{
    PingerRig rig(PingConfiguration(0, 60));
    rig.transport->answer = true;
    rig.pinger->observer = [&](const PingResponse &r) {
        ASSERT_FALSE(r.error);
        // True numbers start at 0, so 65535 belongs to the 65536th ping. stop(false) keeps the
        // counters for the checks below.
        if (r.trueSequenceNumber == 65535)
            rig.pinger->stop(false);
    };
    rig.pinger->start();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return rig.pinger->trueSequenceIndex() == 65536; }, 60000));
    // The 16-bit number has wrapped to 0 while the true index went on to 65536.
    EXPECT_EQ(rig.pinger->sequenceIndex(), 0);
    EXPECT_EQ(rig.transport->sent.size(), 65536u);
}

TEST(IcmpPinger, TargetCount)
{
    for (bool haltAfterTarget : {true, false}) {
        PingConfiguration config(0, 60);
        config.haltAfterTarget = haltAfterTarget;
        PingerRig rig(config);
        rig.transport->answer = true;
        rig.pinger->targetCount = 3;
        std::optional<PingResult> result;
        rig.pinger->finished = [&](const PingResult &r) { result = r; };
        rig.pinger->start();
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return result.has_value(); }));
        // Leaves time for an unwanted fourth ping to show up.
        TestEventLoop::spin(20);
        EXPECT_EQ(rig.reports.size(), 3u);
        EXPECT_EQ(result->packetsTransmitted, 3u);
        EXPECT_EQ(result->packetsReceived, 3u); // counted, not taken from an empty list
        EXPECT_EQ(result->lossFraction(), 0.0);
        ASSERT_TRUE(result->roundtrip);
        EXPECT_LE(result->roundtrip->minimum, result->roundtrip->average);
        EXPECT_EQ(rig.pinger->hasSocket(), !haltAfterTarget) << haltAfterTarget;
        // After a halt the pinger has let go of the fake, so the borrowed pointer may be used only
        // in this case.
        if (!haltAfterTarget) {
            EXPECT_EQ(rig.transport->sent.size(), 3u);
        }
    }
}

TEST(IcmpPinger, StopWithResetSummarisesTheCountBefore)
{
    PingerRig rig(PingConfiguration(0.01, 60));
    rig.pinger->start();
    rig.pinger->timeout();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return rig.transport->sent.size() == 2; }));
    rig.pinger->timeout();
    std::optional<PingResult> result;
    rig.pinger->finished = [&](const PingResult &r) { result = r; };
    // The result is checked right after this call, so finished has to run inside stop(). It is
    // built from the counters before they are cleared: two timeouts give 2 sent, 0 received and a
    // loss of (2 - 0) / 2 = 1.
    rig.pinger->stop(true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->packetsTransmitted, 2u);
    EXPECT_EQ(result->packetsReceived, 0u);
    EXPECT_EQ(result->lossFraction(), 1.0);
    EXPECT_EQ(rig.pinger->sequenceIndex(), 0);

    // halt releases the socket; start opens a new one.
    rig.pinger->halt(false);
    EXPECT_FALSE(rig.pinger->hasSocket());
    EXPECT_FALSE(rig.pinger->start());
    // One opening came from create() and one from this start(); the first start() used the socket
    // that create() had opened.
    EXPECT_EQ(rig.opened, 2);
    rig.pinger->stop(false);
}

TEST(IcmpPinger, OneEchoToLoopbackOnTheRealSocket)
{
    QString why;
    // A trial opening: whether a process may use ICMP sockets depends on the system, so a refusal
    // skips the test instead of failing it.
    if (!IcmpSocket::open(1, std::nullopt, &why))
        GTEST_SKIP() << "no ICMP socket opens here: " << why.toStdString();
    auto made = IcmpPinger::create(QStringLiteral("127.0.0.1"), PingConfiguration(0.1, 5), IcmpPinger::systemSockets(),
                                   &why);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<IcmpPinger>>(made)) << why.toStdString();
    auto &pinger = std::get<std::unique_ptr<IcmpPinger>>(made);
    std::cout << "[          ] echo over a " << pinger->transport()->description().toStdString() << std::endl;
    std::vector<PingResponse> reports;
    pinger->observer = [&](const PingResponse &r) { reports.push_back(r); };
    std::optional<PingResult> result;
    pinger->finished = [&](const PingResult &r) { result = r; };
    pinger->targetCount = 2;
    ASSERT_FALSE(pinger->start());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return result.has_value(); }));
    ASSERT_EQ(reports.size(), 2u);
    for (const PingResponse &r : reports) {
        // The error is dereferenced only if the expectation fails, which is just when it holds a
        // value.
        EXPECT_FALSE(r.error) << r.error->description().toStdString();
    }
    EXPECT_EQ(result->packetsReceived, 2u);
    ASSERT_TRUE(reports[0].ipHeader);
    EXPECT_EQ(reports[0].ipHeader->sourceAddress, (std::array<quint8, 4>{127, 0, 0, 1}));
}

TEST(PingService, ConsecutiveFailures)
{
    auto factory = [](quint16, std::optional<int>, QString *) {
        return std::unique_ptr<IcmpTransport>(std::make_unique<FakeTransport>());
    };
    struct Row
    {
        // Three failures in a row make the host unreachable, and one answer clears the count:
        // ffoff has two runs of two and stays reachable, while offf ends with three. The empty
        // pattern shows that a host counts as reachable before any result.
        const char *pattern; // f = failed ping, o = answered
        bool reachable;
    } rows[] = {{"", true}, {"ff", true}, {"fff", false}, {"fffo", true}, {"ffoff", true}, {"fffffo", true},
                {"offf", false}};
    for (const Row &r : rows) {
        PingService service(QStringLiteral("127.0.0.1"), factory);
        ASSERT_TRUE(service.isChecking());
        // Stops the service's own pinging, so that the pattern is the only source of results.
        service.ping()->stop(false);
        for (const char *c = r.pattern; *c; ++c) {
            PingResponse response;
            if (*c == 'f')
                response.error = PingError::of(PingError::responseTimeout);
            service.ping()->observer(response);
        }
        EXPECT_EQ(service.isPinging(), r.reachable) << r.pattern;
    }
}

TEST(PingService, UnknownWhenNoSocketOrNoAddress)
{
    PingService noSocket(QStringLiteral("127.0.0.1"), [](quint16, std::optional<int>, QString *why) {
        *why = QStringLiteral("raw ICMP socket: Operation not permitted");
        return std::unique_ptr<IcmpTransport>();
    });
    EXPECT_FALSE(noSocket.isChecking());
    // A missing socket says nothing about the host, so it still counts as reachable, and how()
    // carries the reason the factory wrote.
    EXPECT_TRUE(noSocket.isPinging());
    EXPECT_TRUE(noSocket.how().startsWith(QStringLiteral("unknown"))) << noSocket.how().toStdString();
    EXPECT_TRUE(noSocket.how().contains(QStringLiteral("not permitted")));

    // A host name in place of a numeric address is not checked either, and again counts as
    // reachable.
    PingService name(QStringLiteral("dns.example"), IcmpPinger::systemSockets());
    EXPECT_FALSE(name.isChecking());
    EXPECT_TRUE(name.isPinging());
}
