#include "platform/URLSession.h"
#include "support/EventLoop.h"
#include "support/StreamingHttpServer.h"

#include <QMutex>
#include <gtest/gtest.h>

namespace {

struct Outcome
{
    QMutex lock;
    int calls = 0;
    URLResponse response;
    URLSession::Completion completion()
    {
        return [this](const URLResponse &r) {
            QMutexLocker locker(&lock);
            ++calls;
            response = r;
        };
    }
    int count()
    {
        QMutexLocker locker(&lock);
        return calls;
    }
};

// A gzip member that never ends: its header, then stored deflate blocks of
// 64 KiB, none of them the last. Stored blocks are byte-aligned, so one block
// repeated is a valid stream however long it runs, and it unpacks 1:1, below
// any ratio a decompressor would take for a bomb.
QByteArray gzipHeader() { return QByteArray::fromHex("1f8b0800000000000003"); }
QByteArray storedDeflateBlock()
{
    return QByteArray::fromHex("00ffff0000") + QByteArray(0xffff, 'x');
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
        bool gzip;
        QByteArray body; // sent with POST when not empty
    };
    const Case cases[] = {
        {"chunked", true, false, false, {}},
        {"ended by the close", false, false, false, {}},
        {"announced length", false, true, false, {}},
        {"gzip, chunked", true, false, true, {}},
        {"gzip, ended by the close", false, false, true, {}},
        {"chunked, to a POST", true, false, false, "{\"a\":1}"},
        {"ended by the close, to a POST", false, false, false, "{\"a\":1}"},
    };
    for (const Case &c : cases) {
        S::Answer answer;
        answer.mode = S::Mode::Flood;
        answer.bodyBytes = -1;
        answer.chunked = c.chunked;
        answer.announceLength = c.announceLength;
        if (c.gzip) {
            answer.contentEncoding = "gzip";
            answer.bodyStart = gzipHeader();
            answer.unit = storedDeflateBlock();
        }
        S flood(answer);
        ASSERT_TRUE(flood.start());
        const qint64 before = peakResidentBytes(true);
        QNetworkRequest request(flood.url(QStringLiteral("/flood")));
        request.setAttribute(URLSession::MaxBodyBytesAttribute, kBound);
        Outcome outcome;
        URLSession::shared().send(request, c.body.isEmpty() ? "GET" : "POST", c.body, outcome.completion());
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return outcome.count() == 1; }, 60000)) << c.what;
        EXPECT_FALSE(outcome.response.received) << c.what;
        EXPECT_TRUE(outcome.response.body.isEmpty()) << c.what;
        EXPECT_EQ(outcome.response.error, QNetworkReply::OperationCanceledError) << c.what;
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return flood.openConnections() == 0; }, 10000))
            << c.what << ": the connection is still read after the transfer ended";
        const qint64 grown = peakResidentBytes() - before;
        EXPECT_LT(grown, kBound + 16 * 1024 * 1024) << c.what << ": " << grown / 1024 << " KiB";
        // What the server got out before its writes failed: the bound, the
        // sockets' buffers and Qt's read-ahead, not a flood.
        EXPECT_LT(flood.bodyBytesSent(), kBound + 32 * 1024 * 1024) << c.what;
    }
}
