/*
 * Runs fetchURLData() against small local servers and checks what its completion delivers and what
 * gets logged. A Result collects the completion's arguments, on whichever thread it runs, while
 * the test turns the event loop until the call count reaches one. A message handler installed for
 * each test gathers the log lines, in which failure events are counted and query secrets searched
 * for. The later tests cover the limits on an answer's size and duration, and that connections are
 * given up when a limit is hit.
 */
#include "platform/FetchURLData.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/StreamingHttpServer.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Every log line, events included (they are logged while analytics is off).
QMutex g_lock;
// Shared by the threads that log, so it is used under g_lock once the handler is installed.
QStringList g_lines;
// Qt calls the handler on the thread that logs, and fetches complete off the main thread, hence
// the lock. The handler has to be a plain function, which is why the lines are kept in a global.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&g_lock);
    g_lines << message;
}

// Takes what one fetch delivers. The completion keeps a pointer to this object, so it has to stay
// alive and in place until the call has come; the tests wait for count() to reach 1 before letting
// it go.
struct Result
{
    QMutex lock;
    int calls = 0;
    // No value means that no answer came; an answer with an empty body has a value of length 0.
    std::optional<QByteArray> body;
    int status = 0;
    QThread *thread = nullptr;
    FetchURLCompletion completion()
    {
        return [this](const std::optional<QByteArray> &b, int s) {
            // Held until all fields are set. Whoever sees count() at 1 can therefore read the
            // others without the lock.
            QMutexLocker locker(&lock);
            ++calls;
            body = b;
            status = s;
            thread = QThread::currentThread();
        };
    }
    int count()
    {
        QMutexLocker locker(&lock);
        return calls;
    }
};

class FetchURLDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Cleared before the handler goes in, while nothing can be adding lines through it.
        g_lines.clear();
        previous = qInstallMessageHandler(capture);
    }
    // Puts the earlier handler back, or later tests would go on logging into g_lines. If SetUp()
    // stopped early, previous is null, which gives Qt's default handler.
    void TearDown() override { qInstallMessageHandler(previous); }
    QStringList lines()
    {
        QMutexLocker locker(&g_lock);
        return g_lines;
    }
    FakeHttpServer server;
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST_F(FetchURLDataTest, BodiesArriveWhateverTheStatusOffTheMainThread)
{
    struct Case
    {
        int status;
        QByteArray body;
    };
    for (const Case &c : {Case{404, "<html>No such page</html>"}, Case{200, ""}, Case{500, "{\"error\":1}"},
                          Case{400, "{\"code\":400,\"message\":\"bad symbol\"}"}}) {
        FakeHttpServer::Response r;
        r.status = c.status;
        r.body = c.body;
        server.setResponse("/quote", r);
        Result result;
        fetchURLData(server.url("/quote?symbol=AAPL").toString(), result.completion());
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return result.count() == 1; }));
        // The 200 case has an empty body, which must still arrive as a value and not as a failure.
        ASSERT_TRUE(result.body.has_value()) << c.status;
        EXPECT_EQ(*result.body, c.body);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.thread, QCoreApplication::instance()->thread());
    }
    // An error status is still an answer, so none of the four cases may log a failure event.
    EXPECT_TRUE(lines().filter("URLResponse.error").isEmpty());
}

// A space, a broken percent escape and a text without a scheme are all refused before any request
// is made. The completion then runs inside the call, on the caller's thread, so the count is read
// without waiting.
TEST_F(FetchURLDataTest, InvalidTextCompletesAtOnceWithoutEvent)
{
    for (const QString &text : {QStringLiteral("http://127.0.0.1:1/a path"), QStringLiteral("http://127.0.0.1:1/%zz"),
                                QStringLiteral("not a url")}) {
        Result result;
        fetchURLData(text, result.completion());
        EXPECT_EQ(result.count(), 1) << text.toStdString();
        EXPECT_FALSE(result.body.has_value());
        EXPECT_EQ(result.thread, QThread::currentThread());
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(lines().filter("URLResponse.error").isEmpty());
}

TEST_F(FetchURLDataTest, NoAnswerSendsOneEventWithThePathOnly)
{
    // A port nobody listens on.
    QTcpServer probe;
    // Port 0 lets the system pick a free port; once the probe is closed, connecting to it is
    // refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    Result result;
    const QString secret = QStringLiteral("0123456789abcdef0123456789abcd");
    fetchURLData(QStringLiteral("http://127.0.0.1:%1/v1/forecast.json?key=%2&q=1,2").arg(port).arg(secret),
                 result.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return result.count() == 1; }));
    EXPECT_FALSE(result.body.has_value());
    EXPECT_EQ(result.status, -1);
    const QStringList events = lines().filter("URLResponse.error");
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].contains("\"url\":\"/v1/forecast.json\"")) << events[0].toStdString();
    EXPECT_TRUE(events[0].contains("\"resopnse\":-1"));
    // Searches all captured lines, not only the event, since the network layer's own messages can
    // carry the full address.
    for (const QString &line : lines())
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(FetchURLDataTest, DroppedConnectionSendsOneEventWithThePathOnly)
{
    FakeHttpServer::Response dropped;
    dropped.dropConnection = true;
    server.setResponse("/quote", dropped);
    const QString secret = QStringLiteral("fedcba9876543210fedcba9876543210");
    Result result;
    fetchURLData(server.url("/quote?symbol=AAPL&apikey=" + secret).toString(), result.completion(), 30000);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return result.count() == 1; }));
    // Leaves time for a second completion, which a dropped connection could cause if two error
    // paths both reported it.
    TestEventLoop::spin(50);
    EXPECT_EQ(result.count(), 1);
    EXPECT_FALSE(result.body.has_value());
    const QStringList events = lines().filter("URLResponse.error");
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].contains("\"url\":\"/quote\"")) << events[0].toStdString();
    for (const QString &line : lines())
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(FetchURLDataTest, ErrorTextsLoseTheQuery)
{
    const QString url = QStringLiteral("https://api.example/v1/search.json?key=SECRET&q=a%20b");
    // The address is replaced by its path alone, so scheme and host go along with the query.
    EXPECT_EQ(errorTextWithoutQuery(QStringLiteral("Error transferring %1 - server replied: Not Found").arg(url), url),
              QStringLiteral("Error transferring /v1/search.json - server replied: Not Found"));
    // The text names a different address from the one passed in, so replacing only that one would
    // leave the key standing.
    EXPECT_FALSE(errorTextWithoutQuery(QStringLiteral("Host https://other/x?key=SECRET not found"), url)
                     .contains(QStringLiteral("SECRET")));
}

namespace {
// Restores the fetch deadline whatever the test's outcome.
struct ShortDeadline
{
    explicit ShortDeadline(int ms) { setFetchURLDeadlineForTesting(ms); }
    // Runs even when an ASSERT leaves the test early, so the short deadline can't carry over to
    // other tests; 0 brings back the normal one.
    ~ShortDeadline() { setFetchURLDeadlineForTesting(0); }
};
} // namespace

TEST_F(FetchURLDataTest, AFloodingAnswerIsCutOffAtTheBoundAndLeavesNoMemoryBehind)
{
    using S = StreamingHttpServer;
    struct Case
    {
        const char *what;
        QByteArray start;
        bool announceLength;
        bool chunked;
    };
    // Answers without end: a quote answer of text ended only by the close, a
    // valid JSON answer holding one endless string, one chunked, and one that
    // says its length up front.
    const Case cases[] = {{"text", "", false, false},
                          {"json string", "{\"price\":\"", false, false},
                          {"chunked", "{\"price\":\"", false, true},
                          {"announced", "{\"price\":\"", true, false}};
    for (const Case &c : cases) {
        S::Answer answer;
        answer.mode = S::Mode::Flood;
        answer.bodyStart = c.start;
        answer.announceLength = c.announceLength;
        answer.chunked = c.chunked;
        answer.bodyBytes = -1;
        S flood(answer);
        ASSERT_TRUE(flood.start());
        const qint64 before = peakResidentBytes(true);
        Result result;
        fetchURLData(flood.url(QStringLiteral("/quote?symbol=AAPL")).toString(), result.completion());
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return result.count() == 1; }, 60000)) << c.what;
        // What had arrived before the cut is thrown away: a shortened body passed on could be
        // taken for a whole answer.
        EXPECT_FALSE(result.body.has_value()) << c.what;
        EXPECT_EQ(result.status, -1) << c.what;
        // The bound and a little: Qt's read buffers, not a read-ahead.
        EXPECT_LT(peakResidentBytes() - before, kFetchURLMaxBodyBytes + 16LL * 1024 * 1024) << c.what;
        // The connection is closed at the cut: the server's writes fail.
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return flood.openConnections() == 0; })) << c.what;
    }
    const QStringList events = lines().filter("URLResponse.error");
    // One event for each case, so a cut is logged exactly once however the answer was framed.
    ASSERT_EQ(events.size(), int(std::size(cases)));
    EXPECT_TRUE(events[0].contains("\"url\":\"/quote\"")) << events[0].toStdString();
}

// The bound is inclusive: a body of exactly kFetchURLMaxBodyBytes is delivered, not cut.
TEST_F(FetchURLDataTest, AnAnswerJustWithinTheBoundArrivesWhole)
{
    FakeHttpServer::Response r;
    r.body = QByteArray(kFetchURLMaxBodyBytes, 'a');
    server.setResponse("/quote", r);
    Result result;
    fetchURLData(server.url("/quote").toString(), result.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return result.count() == 1; }, 30000));
    ASSERT_TRUE(result.body.has_value());
    EXPECT_EQ(result.body->size(), kFetchURLMaxBodyBytes);
}

TEST_F(FetchURLDataTest, TricklingAnswersEndAtTheDeadlineAndFreeTheirSlots)
{
    // A byte every 300 ms is never silent long enough for the inactivity
    // time-out; only the whole exchange's deadline ends it.
    ShortDeadline deadline(1500);
    StreamingHttpServer::Answer answer;
    answer.mode = StreamingHttpServer::Mode::Trickle;
    answer.bodyStart = "{";
    answer.filler = ' ';
    answer.trickleIntervalMs = 300;
    answer.plainPath = "/price";
    answer.plainBody = "{\"price\":\"1.0\"}";
    StreamingHttpServer trickle(answer);
    ASSERT_TRUE(trickle.start());
    std::vector<std::unique_ptr<Result>> results;
    // Qt opens at most six HTTP/1.1 connections to one host at a time, so six slow answers take
    // them all.
    for (int i = 0; i < 6; ++i) {
        // Each Result has its own allocation, because the completions hold its address and growing
        // the vector must not move it.
        results.push_back(std::make_unique<Result>());
        fetchURLData(trickle.url(QStringLiteral("/quote?symbol=S%1").arg(i)).toString(), results.back()->completion(),
                     30000);
    }
    ASSERT_TRUE(TestEventLoop::waitUntil(
        [&] { return std::all_of(results.begin(), results.end(), [](const auto &r) { return r->count() == 1; }); },
        30000));
    for (const auto &r : results) {
        EXPECT_FALSE(r->body.has_value());
        EXPECT_EQ(r->status, -1);
    }
    // At least as many bytes as requests were sent, so the answers were under way and not merely
    // waiting.
    EXPECT_GE(trickle.bodyBytesSent(), 6);
    EXPECT_EQ(lines().filter("URLResponse.error").size(), 6);
    // The connections to that server are free again: the next request is served.
    Result next;
    fetchURLData(trickle.url(QStringLiteral("/price?symbol=AAPL")).toString(), next.completion());
    // Had a slow answer kept its connection, this request would queue behind it and the wait would
    // fail.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return next.count() == 1; }));
    ASSERT_TRUE(next.body.has_value());
    EXPECT_EQ(*next.body, "{\"price\":\"1.0\"}");
}
