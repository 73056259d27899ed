/*
 * Runs the stock price manager against a local HTTP server and checks what it asks for, what it
 * delivers and what it logs. The fixture gives the server an answer for each path, a test builds a
 * manager on the server's root and starts an update or a search, and Deliveries collects what the
 * completion receives. Answers arrive asynchronously, so a test waits for the expected number of
 * deliveries before it looks at requests or log lines. Answers have to be set before the call that
 * fetches them. After each test the captured log is searched for the key.
 */
#include "StockTestSupport.h"
#include "platform/Offline.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "widgets/stocks/TwelveDataStockPriceManager.h"

#include <QMutex>
#include <gtest/gtest.h>

using namespace StockTest;

namespace {

// A key the manager accepts, in contrast to "NOT-A-KEY" further down. It is also the text that
// TearDown() looks for in the log.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// Every delivery of one update call, as it arrived.
struct Deliveries
{
    // Lets the completion append from whatever thread it is called on while the test polls
    // count().
    QMutex lock;
    // An entry without a value stands for a quote that failed; an entry with a value holds the
    // list as it was at that delivery.
    QList<std::optional<StockPriceValues>> runs;
    // The returned function keeps a pointer to this object, so the object must stay where it is
    // until the last delivery has come. The tests wait for the full count for that reason too.
    StockPriceManager::UpdateCompletion completion()
    {
        return [this](const std::optional<StockPriceValues> &values) {
            QMutexLocker locker(&lock);
            runs << values;
        };
    }
    int count()
    {
        QMutexLocker locker(&lock);
        return int(runs.size());
    }
    // Hands out a copy made under the lock, so a test can walk through the runs without holding
    // it.
    QList<std::optional<StockPriceValues>> all()
    {
        QMutexLocker locker(&lock);
        return runs;
    }
};

class TwelveDataServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        root = server.url(QString()).toString();
        // A loop and not a single chop, so that no slash is left at the end however many there
        // were.
        while (root.endsWith(QLatin1Char('/')))
            root.chop(1);
        // Quotes are answered by symbol, while /price, /time_series and /symbol_search have one
        // answer for whatever symbol is asked. That is why EUR/USD is later expected at the same
        // 187.44 that any other open market would get.
        server.setResponse("/quote?symbol=AAPL", FakeHttpServer::json(fixture("quote_aapl_closed.json")));
        server.setResponse("/quote?symbol=AAPL:NASDAQ", FakeHttpServer::json(fixture("quote_aapl_closed.json")));
        server.setResponse("/quote?symbol=EUR/USD", FakeHttpServer::json(fixture("quote_eurusd_open.json")));
        server.setResponse("/quote?symbol=BTC/USD", FakeHttpServer::json(fixture("quote_btcusd_open.json")));
        // The index is answered with Apple's body, so the symbol in the answer is not the one that
        // was asked for.
        server.setResponse("/quote?symbol=%5EGSPC", FakeHttpServer::json(fixture("quote_aapl_closed.json")));
        server.setResponse("/quote?symbol=ZZZZ", FakeHttpServer::json(fixture("error_400.json"), 400));
        server.setResponse("/price", FakeHttpServer::json(fixture("price.json")));
        server.setResponse("/time_series", FakeHttpServer::json(fixture("time_series_daily.json")));
        server.setResponse("/symbol_search", FakeHttpServer::json(fixture("search.json")));
    }
    // Holds for each test of the fixture: request texts carry the key, but no captured log line
    // may.
    void TearDown() override
    {
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
    }
    // Compares the path alone and leaves the query to the caller. The requests keep the order in
    // which the server lists them.
    QList<FakeHttpServer::Request> requestsTo(const QString &path) const
    {
        QList<FakeHttpServer::Request> found;
        for (const FakeHttpServer::Request &r : server.requests())
            if (r.path == path)
                found << r;
        return found;
    }

    // Declared before the server, so it is built first and destroyed last and is there for the
    // server's whole life.
    LogCapture log;
    FakeHttpServer server;
    QString root;
};

// A ticker without an exchange; tests that need one use withExchange() instead.
Ticker plain(const char *name, const char *symbol)
{
    return Ticker(QString::fromUtf8(name), QString::fromUtf8(symbol));
}

} // namespace

TEST_F(TwelveDataServiceTest, RequestTextsEncodeSymbolsAndKeepTheExchangeOffTheHistory)
{
    TwelveDataStockPriceManager manager(kKey, root);
    ASSERT_TRUE(manager.isEnabled());
    Deliveries d;
    // The three symbols each need different treatment: "^" has to be percent-encoded, "BTC-USD" is
    // asked for as BTC/USD, and AAPL carries an exchange. The 0 selects the history that is asked
    // with interval=5min.
    manager.updateDataFor({plain("S&P 500", "^GSPC"), plain("Bitcoin", "BTC-USD"),
                           withExchange("NASDAQ: Apple Inc", "AAPL", "NASDAQ")},
                          0, d.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return d.count() == 6; })); // three closed or open quotes, all histories
    QStringList quotes, prices, histories;
    for (const auto &r : requestsTo("/quote"))
        quotes << r.query;
    for (const auto &r : requestsTo("/price"))
        prices << r.query;
    for (const auto &r : requestsTo("/time_series"))
        histories << r.query;
    // Requests may reach the server in any order, so the texts are sorted before comparing. "%"
    // sorts before the letters, which puts the index first.
    quotes.sort();
    histories.sort();
    EXPECT_EQ(quotes, QStringList({"symbol=%5EGSPC&apikey=" + kKey, "symbol=AAPL:NASDAQ&apikey=" + kKey,
                                   "symbol=BTC/USD&apikey=" + kKey}));
    // Only Bitcoin's quote says that its market is open, so it alone leads to a request for the
    // current price.
    EXPECT_EQ(prices, QStringList({"symbol=BTC/USD&apikey=" + kKey}));
    // AAPL is sent here without ":NASDAQ", although its quote request had it.
    EXPECT_EQ(histories, QStringList({"symbol=%5EGSPC&interval=5min&apikey=" + kKey,
                                      "symbol=AAPL&interval=5min&apikey=" + kKey,
                                      "symbol=BTC/USD&interval=5min&apikey=" + kKey}));

    // The exchange goes in front of the quote's name; the value answers its list entry.
    const StockPriceValues last = *d.all().last();
    // Without this flag the loop would pass quietly if the Apple entry were missing from the list.
    bool sawApple = false;
    for (const StockPriceValuePtr &v : last) {
        if (v->tickerWithExchange() == QLatin1String("AAPL:NASDAQ")) {
            sawApple = true;
            EXPECT_EQ(v->fullName(), QStringLiteral("NASDAQ: Apple Inc"));
        }
    }
    EXPECT_TRUE(sawApple);
}

TEST_F(TwelveDataServiceTest, EachQuoteAndEachHistoryDelivers)
{
    TwelveDataStockPriceManager manager(kKey, root);
    Deliveries d;
    // The 5 selects daily points, checked below as interval=1day.
    manager.updateDataFor({plain("Apple Inc.", "AAPL"), plain("EUR/USD", "EUR/USD"), plain("Bitcoin USD", "BTC/USD")},
                          5, d.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return d.count() == 6; }));
    // Leaves time for a surplus delivery to arrive; the exact count below would then fail.
    TestEventLoop::spin(100);
    const auto runs = d.all();
    ASSERT_EQ(runs.size(), 6);
    // Quote deliveries grow one by one; each history delivery holds all three.
    QList<int> quoteSizes;
    // The number of histories in the previous run. A run with the same number brought a quote, a
    // run with a different one brought a history. With counts of 0, 0, 0, 1, 2, 3 the first three
    // runs are taken as quotes, their sizes are 1, 2, 3, and the number ends at 3.
    int withHistory = 0;
    for (const auto &run : runs) {
        ASSERT_TRUE(run.has_value());
        int histories = 0;
        for (const StockPriceValuePtr &v : *run)
            histories += v->history().isEmpty() ? 0 : 1;
        if (histories == withHistory)
            quoteSizes << int(run->size());
        withHistory = histories;
    }
    EXPECT_EQ(quoteSizes, QList<int>({1, 2, 3}));
    EXPECT_EQ(withHistory, 3);
    EXPECT_EQ(requestsTo("/quote").size(), 3);
    EXPECT_EQ(requestsTo("/price").size(), 2); // the two open markets
    EXPECT_EQ(requestsTo("/time_series").size(), 3);
    for (const auto &r : requestsTo("/time_series"))
        EXPECT_TRUE(r.query.contains("interval=1day"));

    for (const StockPriceValuePtr &v : *runs.last()) {
        if (v->ticker() == QLatin1String("EUR/USD")) {
            EXPECT_EQ(v->priceString(), QStringLiteral("187.44")); // the current price, not the close
            EXPECT_EQ(v->change(), QStringLiteral("0.31%"));
            EXPECT_EQ(v->changeColor(), 1);
        } else if (v->ticker() == QLatin1String("AAPL")) {
            // The market is closed, so no current price was asked for and the close from the quote
            // is shown.
            EXPECT_EQ(v->priceString(), QStringLiteral("179.66"));
            EXPECT_EQ(v->changeColor(), 0);
            ASSERT_EQ(v->history().size(), 3);
            EXPECT_EQ(v->history().first().time, 1709251200);
        }
    }
    const QList<QJsonObject> events = log.events("TwelveData.request");
    // Three quotes, two current prices and three histories, each logged once.
    EXPECT_EQ(events.size(), 8);
    for (const QJsonObject &e : events)
        EXPECT_TRUE(e.value("success").toBool());
}

TEST_F(TwelveDataServiceTest, FailedQuoteDeliversNoListAndAsksNoHistory)
{
    TwelveDataStockPriceManager manager(kKey, root);
    Deliveries d;
    manager.updateDataFor({plain("Nothing", "ZZZZ"), plain("Apple Inc.", "AAPL")}, 5, d.completion());
    // One delivery for the failed quote, and two for Apple: its quote and its history.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return d.count() == 3; }));
    TestEventLoop::spin(100);
    const auto runs = d.all();
    ASSERT_EQ(runs.size(), 3);
    // Counted and not looked up by position, because either of the two quotes may be answered
    // first.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), std::nullopt), 1);
    EXPECT_EQ(requestsTo("/time_series").size(), 1);
    // The "&" belongs to the comparison: it ends the symbol, so a longer one starting with AAPL
    // would not match.
    EXPECT_TRUE(requestsTo("/time_series").first().query.startsWith("symbol=AAPL&"));

    const QList<QJsonObject> errors = log.events("TwelveData.error");
    ASSERT_EQ(errors.size(), 1);
    // Code and message are taken from the error body that the server sent along with status 400.
    EXPECT_EQ(errors[0].value("code").toInt(), 400);
    EXPECT_TRUE(errors[0].value("message").toString().startsWith("**symbol** not found: ZZZZ"));
    EXPECT_FALSE(log.lines().filter("error = ").isEmpty());
}

TEST_F(TwelveDataServiceTest, FailedHistoryStillDelivers)
{
    FakeHttpServer::Response dropped;
    dropped.dropConnection = true;
    // Replaces the daily answer from SetUp(), so it has to come before the update call.
    server.setResponse("/time_series", dropped);
    TwelveDataStockPriceManager manager(kKey, root);
    Deliveries d;
    manager.updateDataFor({plain("Apple Inc.", "AAPL")}, 5, d.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return d.count() == 2; }));
    const auto runs = d.all();
    // The second run is the history's. It still brings the list with Apple in it, only with no
    // points, unlike a failed quote, which brings no list.
    ASSERT_TRUE(runs[1].has_value());
    ASSERT_EQ(runs[1]->size(), 1);
    EXPECT_TRUE(runs[1]->first()->history().isEmpty());
    const QList<QJsonObject> fetchErrors = log.events("URLResponse.error");
    ASSERT_EQ(fetchErrors.size(), 1);
    // The address is logged as its path alone. The query, which holds the key, is left off.
    EXPECT_EQ(fetchErrors[0].value("url").toString(), QStringLiteral("/time_series"));
}

TEST_F(TwelveDataServiceTest, SearchSendsTheTextEncodedAndAnswersItRaw)
{
    TwelveDataStockPriceManager manager(kKey, root);
    struct Answer
    {
        // Guards the three fields below, which the completion writes while the wait loop reads
        // done.
        QMutex lock;
        bool done = false;
        TickerList tickers;
        QString text;
    } answer;
    manager.searchWithString(QStringLiteral("S&P 500"), [&](const TickerList &tickers, const QString &text) {
        QMutexLocker locker(&answer.lock);
        answer.done = true;
        answer.tickers = tickers;
        answer.text = text;
    });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        QMutexLocker locker(&answer.lock);
        return answer.done;
    }));
    EXPECT_EQ(answer.text, QStringLiteral("S&P 500"));
    EXPECT_EQ(answer.tickers.size(), 2);
    const auto searches = requestsTo("/symbol_search");
    ASSERT_EQ(searches.size(), 1);
    // An unencoded "&" would end the symbol after "S" and turn the rest into another parameter.
    EXPECT_EQ(searches[0].query, QStringLiteral("symbol=S%26P%20500&show_plan=true")); // and no key
}

TEST_F(TwelveDataServiceTest, OffWithoutKeyOrUsableRootAndSaysSoOnce)
{
    struct Case
    {
        QString key;
        QString root;
        bool offline;
    };
    // The first two rows spoil the key and keep a working root; the others keep the key and spoil
    // the root. The last one names this machine but is refused for its scheme.
    const Case cases[] = {
        {QString(), root, false},
        {QStringLiteral("NOT-A-KEY"), root, false},
        {kKey, QString(), false},
        {kKey, QStringLiteral("http://quotes.example.com"), false}, // the key would go in clear
        {kKey, QStringLiteral("https://quotes.example.com"), true},  // offline: this machine only
        {kKey, QStringLiteral("ftp://127.0.0.1"), false},
    };
    for (const Case &c : cases) {
        // Each round counts its own "quotes are off" line, so the lines of the round before must
        // go first.
        log.clear();
        // The override is in force only while the manager is being built and is lifted before the
        // update calls.
        Offline::overrideForTesting(c.offline ? 1 : 0);
        TwelveDataStockPriceManager manager(c.key, c.root);
        Offline::overrideForTesting(-1);
        EXPECT_FALSE(manager.isEnabled()) << c.root.toStdString();
        Deliveries d;
        manager.updateDataFor({plain("Apple Inc.", "AAPL")}, 5, d.completion());
        manager.updateDataFor({plain("Apple Inc.", "AAPL")}, 5, d.completion());
        // There is no wait before this check, so both completions must have run by the time
        // updateDataFor() returned.
        EXPECT_EQ(d.count(), 2); // each caller hears of a failure at once
        EXPECT_EQ(log.lines().filter("quotes are off").size(), 1) << c.root.toStdString();
    }
    // The first two rows point at this server, so a request sent despite the bad key would be
    // counted here.
    EXPECT_EQ(server.requestCount(), 0);
    Offline::overrideForTesting(0);
    // The counterpart to the refused rows: the same https host is accepted when not offline, even
    // with a slash at its end.
    EXPECT_TRUE(TwelveDataStockPriceManager(kKey, QStringLiteral("https://quotes.example.com/")).isEnabled());
    Offline::overrideForTesting(-1);
}
