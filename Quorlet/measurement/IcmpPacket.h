#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <variant>

// The wire side of the reachability check: ICMP echo requests, their
// checksum, and the examination of received IPv4 datagrams. Pure functions.

enum class ICMPType : quint8 { EchoReply = 0, EchoRequest = 8 };
std::optional<ICMPType> icmpTypeFromRaw(quint8 raw);

using PingFingerprint = std::array<quint8, 16>;

// The first 24 bytes of every echo message: type, code, checksum (as on the
// wire), identifier and sequence (host order here), fingerprint.
struct IcmpEchoHeader
{
    quint8 type = 0;
    quint8 code = 0;
    quint16 checksum = 0; // the two wire bytes read low byte first
    quint16 identifier = 0;
    quint16 sequenceNumber = 0;
    PingFingerprint fingerprint{};

    static constexpr int size = 24;
    static IcmpEchoHeader parse(const char *bytes);
};

// The first 20 bytes of a received datagram, 16-bit fields as they arrived.
struct IPHeader
{
    quint8 versionAndHeaderLength = 0;
    quint8 differentiatedServices = 0;
    quint16 totalLength = 0;
    quint16 identification = 0;
    quint16 flagsAndFragmentOffset = 0;
    quint8 timeToLive = 0;
    quint8 protocol = 0;
    quint16 headerChecksum = 0;
    std::array<quint8, 4> sourceAddress{};
    std::array<quint8, 4> destinationAddress{};

    static IPHeader parse(const QByteArray &datagram); // needs 20 bytes
};

struct PingError
{
    enum Kind {
        invalidLength,
        checksumMismatch,
        invalidType,
        invalidCode,
        identifierMismatch,
        invalidSequenceIndex,
        socketOptionsSetError,
        responseTimeout,
        unknownHostError,
        addressLookupError,
        hostNotFound,
        addressMemoryError,
        requestError,
        requestTimeout,
        checksumOutOfBounds,
        unexpectedPayloadLength,
        packageCreationFailed,
        socketNil,
        invalidHeaderOffset,
    };
    Kind kind = packageCreationFailed;
    // The payloads: received/expected (or received/calculated), err.
    qint64 received = 0;
    qint64 expected = 0;

    static PingError of(Kind k, qint64 received = 0, qint64 expected = 0) { return {k, received, expected}; }
    bool operator==(const PingError &o) const = default;
    QString description() const;
};

// The standard Internet checksum of the header (its checksum field taken as
// zero) and the extra payload, as the two wire bytes read low byte first.
// Fails with unexpectedPayloadLength for an odd payload.
std::variant<quint16, PingError> icmpChecksum(const IcmpEchoHeader &header, const QByteArray &extraPayload);

// An echo request: the 24-byte header and payloadSize - 16 random bytes.
std::variant<QByteArray, PingError> buildEchoRequest(quint16 identifier, quint16 sequenceNumber,
                                                     const PingFingerprint &fingerprint, int payloadSize);

// Examines one received IPv4 datagram (header included): true for the reply
// to the ping in flight, false for a datagram to ignore (another pinger's,
// a late reply to a failed ping, our own request seen on loopback), or the
// fault of a reply meant for us.
std::variant<bool, PingError> validateReply(const QByteArray &datagram, quint16 identifier,
                                            const PingFingerprint &fingerprint, quint16 currentSequence,
                                            const QSet<quint16> &erroredSequences);
