/*
 * Sends plain GET requests to a fake HTTP server on this machine and checks what comes back. A
 * test scripts an answer, sends a request with a callback from Calls, and spins the event loop
 * until the expected number of callbacks has arrived. The callbacks run on another thread, so
 * tests read the collected lists directly only once that number is reached. A failed request makes
 * no callback at all, so silence is shown by a later marker request that does answer.
 */
#include "core/QRLRequest.h"
#include "platform/Offline.h"
#include "platform/URLSession.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Collects callbacks that arrive on the URL session's thread.
struct Calls
{
    QMutex lock;
    QList<QByteArray> bodies;
    QList<QThread *> threads;
    // The returned function holds a plain pointer to this object, so Calls must outlive the
    // requests made with it. Body and thread are added under one lock, so whoever sees a new body
    // through count() also finds its thread.
    std::function<void(const QByteArray &)> callback()
    {
        return [this](const QByteArray &data) {
            QMutexLocker locker(&lock);
            bodies << data;
            threads << QThread::currentThread();
        };
    }
    int count()
    {
        QMutexLocker locker(&lock);
        return bodies.size();
    }
};

class QRLRequestTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server.start()); }
    FakeHttpServer server;
    Calls calls;
};

TEST_F(QRLRequestTest, ErrorPageBodyIsDeliveredOffTheMainThread)
{
    FakeHttpServer::Response notFound;
    notFound.status = 404;
    notFound.body = "<html><body>No such sensor</body></html>";
    notFound.headers = {{"Content-Type", "text/html"}};
    server.setResponse("/temp", notFound);
    // An HTTP error status is still an answer, so its body is handed over, unlike a dropped or
    // refused connection.
    QRLRequest::makeRequestWithPath(server.url("/temp").toString(), calls.callback());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return calls.count() == 1; }));
    EXPECT_EQ(calls.bodies[0], notFound.body);
    EXPECT_NE(calls.threads[0], QCoreApplication::instance()->thread());
    // value(0) gives an empty request when the log is empty, so the checks below fail instead of
    // reading out of range.
    const auto req = server.requests().value(0);
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.path, "/temp");
}

TEST_F(QRLRequestTest, EmptyBodyIsDeliveredAsEmptyData)
{
    // The callback must come even with nothing to deliver, as that is how a caller tells an empty
    // answer from a failure.
    server.setResponse("/fan", FakeHttpServer::Response{204, {}, {}, 0, false});
    QRLRequest::makeRequestWithPath(server.url("/fan").toString(), calls.callback());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return calls.count() == 1; }));
    EXPECT_TRUE(calls.bodies[0].isEmpty());
}

TEST_F(QRLRequestTest, TwoRequestsInARowBothReachTheServer)
{
    server.setResponse("/proc", FakeHttpServer::json(R"([{"pid": 1}])"));
    QRLRequest::makeRequestWithPath(server.url("/proc").toString(), calls.callback());
    QRLRequest::makeRequestWithPath(server.url("/proc").toString(), calls.callback());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return calls.count() == 2; }));
    EXPECT_EQ(server.requestCount("/proc"), 2);
    EXPECT_EQ(calls.bodies[0], calls.bodies[1]);
}

TEST_F(QRLRequestTest, InvalidUrlTextNeverCallsBackNorSends)
{
    // The first text names the live server and is wrong only by its space, so an address that was
    // quietly repaired would show up in the server's count.
    for (const QString &text : {QString("http://127.0.0.1:%1/some path").arg(server.port()), QString("not a url"),
                                QString(), QString("127.0.0.1/temp")})
        QRLRequest::makeRequestWithPath(text, calls.callback());
    // A valid request after them: once it has come back, the others had their chance.
    QRLRequest::makeRequestWithPath(server.url("/marker").toString(), calls.callback());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return calls.count() >= 1; }));
    TestEventLoop::spin(100);
    EXPECT_EQ(calls.count(), 1);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(QRLRequestTest, DroppedRefusedAndOfflineOutsideHostNeverCallBack)
{
    FakeHttpServer::Response drop;
    drop.dropConnection = true;
    server.setResponse("/drop", drop);
    QRLRequest::makeRequestWithPath(server.url("/drop").toString(), calls.callback());
    // A port where nobody listens fails at once.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free one. The probe closes at the end of this block, which
        // leaves a number without a listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    QRLRequest::makeRequestWithPath(QString("http://127.0.0.1:%1/temp").arg(closedPort), calls.callback());
    // Offline (as in every test), an address outside this machine is not even tried.
    ASSERT_TRUE(Offline::isOffline());
    QRLRequest::makeRequestWithPath("http://offline-check.invalid:42198/temp", calls.callback());
    // The marker goes out only after the server has seen the dropped request, so that one is no
    // longer waiting to be sent.
    ASSERT_TRUE(server.waitForRequests(1, "/drop"));
    QRLRequest::makeRequestWithPath(server.url("/marker").toString(), calls.callback());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return calls.count() >= 1; }));
    TestEventLoop::spin(100);
    EXPECT_EQ(calls.count(), 1); // only the marker
}

TEST(FakeHttpServerTest, ScriptedAnswersDelaysAndRequestLog)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.setResponse("/quote", FakeHttpServer::json(R"({"price": 1})"));
    FakeHttpServer::Response slow = FakeHttpServer::json(R"({"price": 0})", 503);
    slow.delayMs = 50;
    // A queued answer is used once and before the standing one: the first request gets 503 after
    // 50 ms, the second 200.
    server.enqueueResponse("/quote", slow);

    QMutex lock;
    QList<URLResponse> got;
    for (int i = 0; i < 2; ++i) {
        QNetworkRequest request(server.url("/quote?symbol=AAPL"));
        // The callback refers to locals, so each round waits for its answer; this also fixes the
        // order of the results.
        URLSession::shared().send(request, "GET", {}, [&](const URLResponse &r) {
            QMutexLocker locker(&lock);
            got << r;
        });
        ASSERT_TRUE(TestEventLoop::waitUntil([&] {
            QMutexLocker locker(&lock);
            return got.size() == i + 1;
        }));
    }
    EXPECT_EQ(got[0].status, 503); // the queued answer first
    EXPECT_EQ(got[1].status, 200);
    EXPECT_EQ(got[1].body, R"({"price": 1})");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].query, "symbol=AAPL");
}

} // namespace
