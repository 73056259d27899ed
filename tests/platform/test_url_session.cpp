#include "platform/URLSession.h"
#include "support/EventLoop.h"
#include "support/StreamingHttpServer.h"

#include <QMutex>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Shared with the completion, which may come after a failed test gave up.
struct Outcome
{
    QMutex lock;
    int calls = 0;
    URLResponse response;
    static URLSession::Completion into(const std::shared_ptr<Outcome> &outcome)
    {
        return [outcome](const URLResponse &r) {
            QMutexLocker locker(&outcome->lock);
            ++outcome->calls;
            outcome->response = r;
        };
    }
    int count()
    {
        QMutexLocker locker(&lock);
        return calls;
    }
};

// A gzip member that never ends: its header, then one deflate block, not the
// last, again and again. Each block's bits come to whole bytes and refer to
// nothing before it, so the stream is valid however long it runs.
QByteArray gzipHeader() { return QByteArray::fromHex("1f8b0800000000000003"); }
// A stored block of 64 KiB: unpacks 1:1.
QByteArray storedDeflateBlock()
{
    return QByteArray::fromHex("00ffff0000") + QByteArray(0xffff, 'x');
}
// A block of fixed codes: a literal, then matches of 258 bytes at distance 1;
// 13 KB that unpack to 2 MB.
QByteArray farUnpackingDeflateBlock()
{
    QByteArray out;
    quint32 pending = 0;
    int count = 0;
    const auto bits = [&](quint32 value, int n) { // least significant bit first
        pending |= value << count;
        for (count += n; count >= 8; count -= 8, pending >>= 8)
            out.append(char(pending & 0xff));
    };
    const auto huffman = [&](quint32 code, int n) { // most significant bit first
        for (int i = n - 1; i >= 0; --i)
            bits((code >> i) & 1, 1);
    };
    bits(0, 1); // not the last block
    bits(1, 2); // fixed codes
    huffman(0x30 + 'x', 8);
    for (int i = 0; i < 8006; ++i) { // 8006 makes whole bytes
        huffman(0xc5, 8); // length 258
        bits(0, 5);       // distance 1
    }
    huffman(0, 7); // end of block
    return out;
}

} // namespace

// Whatever the framing, a body past the bound ends the transfer there, with no
// more memory than the bound and a little, and the connection is closed: a
// server that never stops sending must see its writes fail.
TEST(URLSessionBounds, AnEndlessBodyStopsAtTheBoundAndTheConnectionCloses)
{
    using S = StreamingHttpServer;
    constexpr qint64 kBound = 2 * 1024 * 1024;
    struct Case
    {
        const char *what;
        bool chunked;
        bool announceLength;
        QByteArray gzipBlock; // the body is gzip of this block repeated, when not empty
        QByteArray body;      // sent with POST when not empty
    };
    const QByteArray stored = storedDeflateBlock(), far = farUnpackingDeflateBlock();
    const Case cases[] = {
        {"chunked", true, false, {}, {}},
        {"ended by the close", false, false, {}, {}},
        {"announced length", false, true, {}, {}},
        {"gzip, chunked", true, false, stored, {}},
        {"gzip, ended by the close", false, false, stored, {}},
        {"gzip unpacking 160 times, chunked", true, false, far, {}},
        {"gzip unpacking 160 times, ended by the close", false, false, far, {}},
        {"chunked, to a POST", true, false, {}, "{\"a\":1}"},
        {"ended by the close, to a POST", false, false, {}, "{\"a\":1}"},
    };
    for (const Case &c : cases) {
        S::Answer answer;
        answer.mode = S::Mode::Flood;
        answer.bodyBytes = -1;
        answer.chunked = c.chunked;
        answer.announceLength = c.announceLength;
        if (!c.gzipBlock.isEmpty()) {
            answer.contentEncoding = "gzip";
            answer.bodyStart = gzipHeader();
            answer.unit = c.gzipBlock;
        }
        S flood(answer);
        ASSERT_TRUE(flood.start());
        const qint64 before = peakResidentBytes(true);
        QNetworkRequest request(flood.url(QStringLiteral("/flood")));
        request.setAttribute(URLSession::MaxBodyBytesAttribute, kBound);
        const auto outcome = std::make_shared<Outcome>();
        URLSession::shared().send(request, c.body.isEmpty() ? "GET" : "POST", c.body, Outcome::into(outcome));
        if (!TestEventLoop::waitUntil([&] { return outcome->count() == 1; }, 20000)) {
            ADD_FAILURE() << c.what << ": no end within 20 s";
            continue;
        }
        EXPECT_FALSE(outcome->response.received) << c.what;
        EXPECT_TRUE(outcome->response.body.isEmpty()) << c.what;
        EXPECT_EQ(outcome->response.error, QNetworkReply::OperationCanceledError) << c.what;
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return flood.openConnections() == 0; }, 10000))
            << c.what << ": the connection is still read after the transfer ended";
        const qint64 grown = peakResidentBytes() - before;
        EXPECT_LT(grown, kBound + 16 * 1024 * 1024) << c.what << ": " << grown / 1024 << " KiB";
        // What the server got out before its writes failed: the bound, the
        // sockets' buffers and Qt's read-ahead, not a flood.
        EXPECT_LT(flood.bodyBytesSent(), kBound + 32 * 1024 * 1024) << c.what;
    }
}
