/*
 * Builds echo requests and judges received datagrams, with one checksum routine serving both
 * directions. buildEchoRequest fills a header, has it summed and lays out the bytes; validateReply
 * finds the ICMP part behind the IP header, parses it and sums it again to compare. Failures come
 * back as PingError values inside the variants. No state is kept here, so the caller supplies the
 * identifier, fingerprint and failed sequence numbers each time.
 */
#include "measurement/IcmpPacket.h"

#include <QRandomGenerator>
#include <cstring>

std::optional<ICMPType> icmpTypeFromRaw(quint8 raw)
{
    if (raw == 0)
        return ICMPType::EchoReply;
    if (raw == 8)
        return ICMPType::EchoRequest;
    return std::nullopt;
}

// Reads 24 bytes without a length check, so the caller must have made sure they are there, as
// validateReply does.
IcmpEchoHeader IcmpEchoHeader::parse(const char *b)
{
    const auto *u = reinterpret_cast<const quint8 *>(b);
    IcmpEchoHeader h;
    h.type = u[0];
    h.code = u[1];
    // Low byte first, unlike the two fields below, to match what icmpChecksum returns: wire bytes
    // 12 34 become 0x3412 here but 0x1234 as an identifier.
    h.checksum = quint16(u[2] | (u[3] << 8));
    h.identifier = quint16((u[4] << 8) | u[5]);
    h.sequenceNumber = quint16((u[6] << 8) | u[7]);
    std::memcpy(h.fingerprint.data(), u + 8, 16);
    return h;
}

IPHeader IPHeader::parse(const QByteArray &d)
{
    IPHeader h;
    // Short input gives an all-zero header, not an error.
    if (d.size() < 20)
        return h;
    const auto *u = reinterpret_cast<const quint8 *>(d.constData());
    // memcpy copes with unaligned offsets. The bytes are not swapped, so a little-endian machine
    // reads a length of 00 54 as 0x5400.
    auto raw16 = [u](int at) {
        quint16 v;
        std::memcpy(&v, u + at, 2);
        return v;
    };
    h.versionAndHeaderLength = u[0];
    h.differentiatedServices = u[1];
    h.totalLength = raw16(2);
    h.identification = raw16(4);
    h.flagsAndFragmentOffset = raw16(6);
    h.timeToLive = u[8];
    h.protocol = u[9];
    h.headerChecksum = raw16(10);
    std::memcpy(h.sourceAddress.data(), u + 12, 4);
    std::memcpy(h.destinationAddress.data(), u + 16, 4);
    return h;
}

QString PingError::description() const
{
    // Indexed by Kind, so the order and number of names must match the enum exactly.
    static const char *const names[] = {
        "invalidLength", "checksumMismatch", "invalidType", "invalidCode", "identifierMismatch",
        "invalidSequenceIndex", "socketOptionsSetError", "responseTimeout", "unknownHostError",
        "addressLookupError", "hostNotFound", "addressMemoryError", "requestError", "requestTimeout",
        "checksumOutOfBounds", "unexpectedPayloadLength", "packageCreationFailed", "socketNil",
        "invalidHeaderOffset"};
    return QString::fromLatin1(names[kind]);
}

std::variant<quint16, PingError> icmpChecksum(const IcmpEchoHeader &h, const QByteArray &extra)
{
    if (extra.size() % 2 != 0)
        return PingError::of(PingError::unexpectedPayloadLength);
    // Words are read low byte first, so the sum's two bytes land on the wire
    // in the order the standard checksum puts them.
    quint64 sum = quint64(h.type) + (quint64(h.code) << 8);
    // The identifier and sequence are in host order and are swapped to the low-byte-first form of
    // the other words: 0x1234 adds 0x3412.
    sum += quint64(h.identifier >> 8) + (quint64(h.identifier & 0xFF) << 8);
    sum += quint64(h.sequenceNumber >> 8) + (quint64(h.sequenceNumber & 0xFF) << 8);
    for (int i = 0; i < 16; i += 2)
        sum += quint64(h.fingerprint[i]) + (quint64(h.fingerprint[i + 1]) << 8);
    const auto *u = reinterpret_cast<const quint8 *>(extra.constData());
    for (qsizetype i = 0; i < extra.size(); i += 2)
        sum += quint64(u[i]) + (quint64(u[i + 1]) << 8);
    // Carries are folded back until the sum fits 16 bits, which can take two passes: 0x2FFFF
    // becomes 0x10001, then 0x0002.
    while (sum > 0xFFFF)
        sum = (sum >> 16) + (sum & 0xFFFF);
    // A sum that folds to 0xFFFF gives the checksum 0x0000, which is what
    // every receiver computes and expects for such a message.
    return quint16(~quint16(sum));
}

std::variant<QByteArray, PingError> buildEchoRequest(quint16 identifier, quint16 sequenceNumber,
                                                     const PingFingerprint &fingerprint, int payloadSize)
{
    IcmpEchoHeader h;
    h.type = quint8(ICMPType::EchoRequest);
    h.identifier = identifier;
    h.sequenceNumber = sequenceNumber;
    h.fingerprint = fingerprint;
    QByteArray extra;
    // The fingerprint counts as the first 16 payload bytes: 56 adds 40 random bytes for a 64-byte
    // message, while 16 or less adds none. An odd size such as 17 leaves an odd remainder, which
    // icmpChecksum refuses.
    if (payloadSize - 16 > 0) {
        extra.resize(payloadSize - 16);
        for (char &c : extra)
            c = char(QRandomGenerator::global()->generate64() & 0xFF);
    }
    const auto checksum = icmpChecksum(h, extra);
    if (const auto *error = std::get_if<PingError>(&checksum))
        return *error;
    const quint16 sum = std::get<quint16>(checksum);
    QByteArray out(IcmpEchoHeader::size, 0);
    auto *u = reinterpret_cast<quint8 *>(out.data());
    u[0] = h.type;
    u[1] = 0;
    u[2] = quint8(sum & 0xFF);
    u[3] = quint8(sum >> 8);
    u[4] = quint8(identifier >> 8);
    u[5] = quint8(identifier & 0xFF);
    u[6] = quint8(sequenceNumber >> 8);
    u[7] = quint8(sequenceNumber & 0xFF);
    std::memcpy(u + 8, fingerprint.data(), 16);
    return out + extra;
}

std::variant<bool, PingError> validateReply(const QByteArray &datagram, quint16 identifier,
                                            const PingFingerprint &fingerprint, quint16 currentSequence,
                                            const QSet<quint16> &erroredSequences)
{
    // 44 bytes is the least an IP header without options and an echo header need; it also makes
    // the reads of u[0] and u[9] below valid.
    if (datagram.size() < 20 + IcmpEchoHeader::size)
        return PingError::of(PingError::invalidLength, datagram.size());
    const auto *u = reinterpret_cast<const quint8 *>(datagram.constData());
    // The low four bits count 32-bit words: 0x45 gives 20 bytes, 0x46 gives 24, and the datagram
    // must then hold at least 48.
    const int hl = 4 * (u[0] & 0x0F);
    if ((u[0] >> 4) != 4 || u[9] != 1 || hl < 20 || datagram.size() < hl + IcmpEchoHeader::size)
        return PingError::of(PingError::invalidHeaderOffset);
    const IcmpEchoHeader h = IcmpEchoHeader::parse(datagram.constData() + hl);
    const QByteArray extra = datagram.mid(hl + IcmpEchoHeader::size);
    // Compared before the checksum and the other fields, so that foreign traffic is ignored and
    // not reported as a fault of our ping.
    if (h.fingerprint != fingerprint)
        return false;
    const auto checksum = icmpChecksum(h, extra);
    if (const auto *error = std::get_if<PingError>(&checksum))
        return *error;
    if (h.checksum != std::get<quint16>(checksum))
        return PingError::of(PingError::checksumMismatch, h.checksum, std::get<quint16>(checksum));
    // Our own request, seen again on loopback by a raw socket: not a reply.
    if (h.type == quint8(ICMPType::EchoRequest) && h.code == 0 && h.identifier == identifier)
        return false;
    if (h.type != quint8(ICMPType::EchoReply))
        return PingError::of(PingError::invalidType, h.type);
    if (h.code != 0)
        return PingError::of(PingError::invalidCode, h.code);
    if (h.identifier != identifier)
        return PingError::of(PingError::identifierMismatch, h.identifier, identifier);
    // Tested before the failed set, because a number whose send failed is used again and is then
    // both current and in that set.
    if (h.sequenceNumber == currentSequence)
        return true;
    if (erroredSequences.contains(h.sequenceNumber))
        return false;
    // For example, a second reply to an answered ping 6 while 7 is in flight gives received 6,
    // expected 7.
    return PingError::of(PingError::invalidSequenceIndex, h.sequenceNumber, currentSequence);
}
