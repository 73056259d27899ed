/*
 * Drives the stock view model through its refreshes and counts what it asks, keeps and redraws.
 * Except in the last test, the quote service is a fake that only records requests: the position in
 * its list of calls says which refresh a delivery answers, so a test can answer late, in parts,
 * twice or with a failure. A delivery runs on another thread and takes effect once the main thread
 * has handled its posted events. The last test uses the real quote service with recorded answers
 * from a loopback server.
 */
#include "StockTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/system/SystemWake.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/stocks/StockViewModel.h"
#include "widgets/stocks/TwelveDataStockPriceManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <gtest/gtest.h>
#include <thread>

using namespace StockTest;

namespace {

// A quote service whose deliveries the test makes, from a thread of its own
// as the real one does.
class FakeStockService : public StockPriceManager
{
public:
    // One request as it was asked. The completion is kept, so it can be run several times and
    // after newer requests were made.
    struct Call
    {
        TickerList tickers;
        int frequency;
        UpdateCompletion completion;
    };
    bool isEnabled() const override { return true; }
    // Answers nothing by itself; the request stays open until a test calls deliver() with its
    // index.
    void updateDataFor(const TickerList &tickers, int frequency, UpdateCompletion completition) override
    {
        calls.append({tickers, frequency, std::move(completition)});
    }
    // Answers before it returns, with no tickers and the text it was given, so a test can check
    // the answer right after the call.
    void searchWithString(const QString &text, SearchResult result) override
    {
        searches << text;
        result({}, text);
    }
    // Delivers from another thread and lets the main queue run.
    void deliver(int call, const std::optional<StockPriceValues> &values)
    {
        // The join keeps the captured references valid for as long as the thread runs. It also
        // makes sure that whatever the completion posted is in the queue before the next line
        // empties it.
        std::thread([&] { calls[call].completion(values); }).join();
        QCoreApplication::sendPostedEvents();
    }
    QList<Call> calls;
    QStringList searches;
};

class Window : public StockViewModelDelegate
{
public:
    void stockDidUpdate() override { ++redraws; }
    bool isManyTickers() override { return true; }
    int redraws = 0;
};

// Counts the notifications sent from its construction on; the tests take each one as a save. The
// callback holds this object's address, and the QObject member rules out copies, so that address
// stays right.
struct SaveCounter
{
    SaveCounter()
    {
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kNeedUpdateWidgetsNotification), &context,
                                                        [this](const Notification &) { ++count; });
    }
    QObject context;
    int count = 0;
};

// The same three tickers, in the same order, as the list a view model gets without settings. Tests
// that pass no settings rely on this to complete a refresh.
const Ticker kApple(QStringLiteral("Apple Inc."), QStringLiteral("AAPL"));
const Ticker kEuro(QStringLiteral("EUR/USD"), QStringLiteral("EUR/USD"));
const Ticker kBitcoin(QStringLiteral("Bitcoin USD"), QStringLiteral("BTC/USD"));

QStringList symbols(const StockPriceValues &values)
{
    QStringList list;
    for (const StockPriceValuePtr &v : values)
        list << v->tickerWithExchange();
    return list;
}

class StockViewModelTest : public ::testing::Test
{
protected:
    // Null settings give the default list. When this returns, the first request is already waiting
    // as service.calls[0].
    std::unique_ptr<StockViewModel> make(std::shared_ptr<StockWidgetSettings> settings = nullptr)
    {
        auto vm = std::make_unique<StockViewModel>(&service, std::move(settings), &wake);
        vm->setDelegate(&window);
        return vm;
    }
    FakeStockService service;
    SystemWake wake{QDBusConnection(QStringLiteral("none"))};
    Window window;
};

} // namespace

// Deliveries repeat the quotes that came before, so they grow from one to three. The first two are
// stored but not drawn, because a ticker still lacks its quote; the third completes the list and
// causes the first redraw.
TEST_F(StockViewModelTest, RedrawsOnceEveryTickerHasItsQuoteOrARequestFailed)
{
    auto vm = make();
    ASSERT_EQ(service.calls.size(), 1); // asked at once, for the default list
    EXPECT_EQ(service.calls[0].frequency, 5);
    const auto apple = quoteValue(kApple, "Apple Inc");
    const auto euro = quoteValue(kEuro, "Euro / US Dollar");
    const auto bitcoin = quoteValue(kBitcoin, "Bitcoin US Dollar");
    service.deliver(0, StockPriceValues{euro});
    service.deliver(0, StockPriceValues{euro, bitcoin});
    EXPECT_EQ(vm->storedValues().size(), 2);
    EXPECT_EQ(window.redraws, 0);
    service.deliver(0, StockPriceValues{euro, bitcoin, apple});
    EXPECT_EQ(window.redraws, 1);
    // The service's names differ from the list's: shown all the same, in list order.
    EXPECT_EQ(symbols(vm->data()), QStringList({"AAPL", "EUR/USD", "BTC/USD"}));
    // Both must be the same object, not just equal quotes.
    EXPECT_EQ(vm->singleStock(), vm->data().first());
    // A later delivery of the same refresh (a history) redraws again.
    service.deliver(0, StockPriceValues{euro, bitcoin, quoteValue(kApple, "Apple Inc", "2")});
    EXPECT_EQ(window.redraws, 2);
    EXPECT_EQ(vm->data().first()->priceString(), QStringLiteral("2.00"));
    // The new Apple quote replaced the old one instead of being added as a fourth.
    EXPECT_EQ(vm->storedValues().size(), 3);

    // The next refresh: the kept quotes count, so each delivery redraws.
    vm->refreshStock();
    service.deliver(1, StockPriceValues{euro});
    EXPECT_EQ(window.redraws, 3);

    // A failed request redraws at once, also when the deliveries so far were partial.
    vm->setTickers({kApple, kEuro, kBitcoin, withExchange("Ford", "F", "NYSE")});
    // Taken after the list was changed, so the checks below count only the redraws that deliveries
    // cause.
    const int before = window.redraws;
    // Ford has no kept quote, so unlike in the refresh before, this delivery leaves the list
    // incomplete.
    service.deliver(2, StockPriceValues{euro});
    EXPECT_EQ(window.redraws, before);
    service.deliver(2, std::nullopt);
    EXPECT_EQ(window.redraws, before + 1);
    // Four tickers, three quotes: a ticker without a quote is left out and gets no placeholder.
    EXPECT_EQ(vm->data().size(), 3);
}

// Quotes are matched to the list by symbol and exchange, here F:NYSE, since the name in the list
// and the name from the service differ.
TEST_F(StockViewModelTest, ASearchedTickerShowsWhateverNameItsQuoteHas)
{
    auto settings = std::make_shared<StockWidgetSettings>();
    const Ticker ford = withExchange("NYSE: Ford Motor Co", "F", "NYSE");
    settings->setTickers({ford, kApple});
    auto vm = make(settings);
    EXPECT_EQ(vm->singleStock(), nullptr); // nothing arrived yet
    service.deliver(0, StockPriceValues{quoteValue(kApple, "Apple Inc")});
    // The single stock belongs to the first ticker alone; Apple's quote does not step in for it.
    EXPECT_EQ(vm->singleStock(), nullptr); // the first ticker's quote has not come
    service.deliver(0, StockPriceValues{quoteValue(kApple, "Apple Inc"), quoteValue(ford, "Ford Motor Company")});
    EXPECT_EQ(window.redraws, 1);
    EXPECT_EQ(symbols(vm->data()), QStringList({"F:NYSE", "AAPL"}));
    // The exchange is put before the service's name; the name from the list is not used.
    EXPECT_EQ(vm->singleStock()->fullName(), QStringLiteral("NYSE: Ford Motor Company"));
}

// The completion of the first request is still held after the period changes, so it can be run too
// late. Neither its quotes nor its failure may then touch the stored values or cause a redraw.
TEST_F(StockViewModelTest, DeliveriesOfAReplacedRefreshAreDropped)
{
    auto vm = make();
    service.deliver(0, StockPriceValues{quoteValue(kApple, "Apple Inc")});
    vm->updatePeriodTo(3);
    ASSERT_EQ(service.calls.size(), 2);
    EXPECT_EQ(service.calls[1].frequency, 3);
    // The one-day refresh answers late, complete, with its history: dropped.
    service.deliver(0, StockPriceValues{quoteValue(kApple, "Apple Inc", "9"), quoteValue(kEuro, "Euro"),
                                        quoteValue(kBitcoin, "Bitcoin")});
    service.deliver(0, std::nullopt);
    EXPECT_EQ(window.redraws, 0);
    EXPECT_EQ(vm->storedValues().size(), 1);
    // The quote stored before the change of period stays at 1.00; the late 9 has not replaced it.
    EXPECT_EQ(vm->storedValues().first()->priceString(), QStringLiteral("1.00"));

    service.deliver(1, StockPriceValues{quoteValue(kApple, "Apple Inc", "3"), quoteValue(kEuro, "Euro"),
                                        quoteValue(kBitcoin, "Bitcoin")});
    EXPECT_EQ(window.redraws, 1);
    EXPECT_EQ(vm->data().first()->priceString(), QStringLiteral("3.00"));

    // A smaller list: the dropped ticker's quote goes with it.
    vm->setTickers({kEuro});
    service.deliver(2, StockPriceValues{quoteValue(kEuro, "Euro")});
    EXPECT_EQ(symbols(vm->storedValues()), QStringList({"EUR/USD"}));
}

// Going single cuts the settings themselves down to the first ticker, with one save, one request
// and one redraw. Setting it again, or turning it off, does none of this and does not bring the
// other tickers back.
TEST_F(StockViewModelTest, SingleVariantKeepsTheFirstTicker)
{
    auto settings = std::make_shared<StockWidgetSettings>();
    settings->setTickers({kApple, kEuro, kBitcoin, withExchange("Ford", "F", "NYSE")});
    auto vm = make(settings);
    // Later checks count requests from here, so they do not depend on how many the set-up made.
    const int asked = int(service.calls.size());
    SaveCounter saves;
    vm->setIsSingle(true);
    EXPECT_EQ(saves.count, 1);
    EXPECT_EQ(settings->tickers().size(), 1);
    EXPECT_EQ(service.calls.size(), asked + 1);
    EXPECT_EQ(window.redraws, 1);

    vm->setIsSingle(true);
    vm->setIsSingle(false);
    EXPECT_EQ(saves.count, 1);
    EXPECT_EQ(window.redraws, 1);

    // The same period again still saves and asks.
    vm->updatePeriodTo(vm->currentPeriod());
    EXPECT_EQ(saves.count, 2);
    EXPECT_EQ(service.calls.size(), asked + 2);

    // No tickers: nothing asked, nothing kept.
    service.deliver(int(service.calls.size()) - 1, StockPriceValues{quoteValue(kApple, "Apple Inc")});
    EXPECT_EQ(vm->storedValues().size(), 1);
    // An empty list clears the stored quotes at once, without waiting for an answer.
    vm->setTickers({});
    EXPECT_EQ(service.calls.size(), asked + 2);
    EXPECT_TRUE(vm->storedValues().isEmpty());
    EXPECT_FALSE(vm->hasTickers());
    EXPECT_EQ(vm->singleStock(), nullptr);
}

TEST_F(StockViewModelTest, WakeAndTimerRefreshWhileTheWindowLives)
{
    auto vm = make();
    ASSERT_EQ(service.calls.size(), 1);
    // In milliseconds, so two minutes between refreshes.
    EXPECT_EQ(vm->updateTimer()->interval(), 120000);
    EXPECT_TRUE(vm->updateTimer()->isActive());
    wake.reportWake(QStringLiteral("test"));
    EXPECT_EQ(service.calls.size(), 2);
    // Fires the timer's signal by name, because QTimer does not let other code emit it. The
    // connected refresh runs at once instead of after two minutes.
    QMetaObject::invokeMethod(vm->updateTimer(), "timeout");
    EXPECT_EQ(service.calls.size(), 3);

    // The window is gone: the next tick stops the timer and asks nothing.
    vm->setDelegate(nullptr);
    QMetaObject::invokeMethod(vm->updateTimer(), "timeout");
    EXPECT_EQ(service.calls.size(), 3);
    EXPECT_FALSE(vm->updateTimer()->isActive());

    // A delivery for a view model that has gone is dropped quietly.
    auto completion = service.calls[2].completion;
    vm.reset();
    completion(StockPriceValues{quoteValue(kApple, "Apple Inc")});
    QCoreApplication::sendPostedEvents();
}

TEST_F(StockViewModelTest, SearchTextGoesAsTyped)
{
    auto vm = make();
    QString answered;
    vm->searchWithText(QStringLiteral("apple inc"), [&](const TickerList &, const QString &text) { answered = text; });
    EXPECT_EQ(service.searches, QStringList({"apple inc"}));
    EXPECT_EQ(answered, QStringLiteral("apple inc"));
}

// A default widget on the real service, against recorded answers.
TEST(StockViewModelService, DefaultWidgetHoldsItsThreeQuotesWithHistories)
{
    // Created first, so that the log is captured before the service and the view model do
    // anything.
    LogCapture log;
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.setResponse("/quote?symbol=AAPL", FakeHttpServer::json(fixture("quote_aapl_closed.json")));
    server.setResponse("/quote?symbol=EUR/USD", FakeHttpServer::json(fixture("quote_eurusd_open.json")));
    server.setResponse("/quote?symbol=BTC/USD", FakeHttpServer::json(fixture("quote_btcusd_open.json")));
    server.setResponse("/price", FakeHttpServer::json(fixture("price.json")));
    server.setResponse("/time_series", FakeHttpServer::json(fixture("time_series_daily.json")));
    const QString key = QStringLiteral("00112233445566778899aabbccddeeff");
    QString root = server.url(QString()).toString();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    TwelveDataStockPriceManager manager(key, root);
    SystemWake wake{QDBusConnection(QStringLiteral("none"))};
    Window window;
    // Declared after the service, the wake source and the window, and therefore destroyed before
    // them, since it was given pointers to all three.
    StockViewModel vm(&manager, nullptr, &wake);
    vm.setDelegate(&window);

    // Quotes can arrive before their histories, so three quotes alone do not end the wait.
    const auto complete = [&] {
        const StockPriceValues shown = vm.data();
        if (shown.size() != 3)
            return false;
        for (const StockPriceValuePtr &v : shown)
            if (v->history().isEmpty())
                return false;
        return true;
    };
    ASSERT_TRUE(TestEventLoop::waitUntil(complete)) << log.lines().join('\n').toStdString() << vm.data().size();
    EXPECT_EQ(symbols(vm.data()), QStringList({"AAPL", "EUR/USD", "BTC/USD"}));
    // Only a lower limit: the number of redraws depends on how the quotes and histories are spread
    // over deliveries.
    EXPECT_GE(window.redraws, 1);

    vm.updatePeriodTo(3);
    // Three history requests from the first refresh and three from the new period.
    ASSERT_TRUE(server.waitForRequests(6, QStringLiteral("/time_series")));
    QStringList intervals;
    const auto requests = server.requests();
    for (const FakeHttpServer::Request &r : requests)
        if (r.path == QLatin1String("/time_series"))
            intervals << r.query.section(QLatin1Char('&'), 1, 1);
    // Skips the first refresh's three requests. The interval is read as the second parameter of
    // the query, so this check depends on the order of the parameters.
    EXPECT_EQ(intervals.mid(3), QStringList({"interval=1h", "interval=1h", "interval=1h"}));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
}
