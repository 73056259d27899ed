// Stock widgets on the real quote service, answered by a loopback server,
// across refreshes: the chart keeps its history while a new one is on its
// way, and one failing ticker does not hide the others.
#include "StockTestSupport.h"

#include "platform/system/SystemWake.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "uikit/WidgetNoDataView.h"
#include "widgets/stocks/StockWindow.h"
#include "widgets/stocks/TwelveDataStockPriceManager.h"
#include "widgets/stocks/views/StockPriceGraphs.h"
#include "widgets/stocks/views/StockWidgetContentView.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

using namespace StockTest;

namespace {

const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff");

QStringList symbols(const StockPriceValues &values)
{
    QStringList list;
    for (const StockPriceValuePtr &v : values)
        list << v->tickerWithExchange();
    return list;
}

class StockRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        root = server.url(QString()).toString();
        while (root.endsWith(QLatin1Char('/')))
            root.chop(1);
        server.setResponse("/price", FakeHttpServer::json(fixture("price.json")));
        server.setResponse("/time_series", FakeHttpServer::json(fixture("time_series_daily.json")));
    }
    // A widget of that design on the real service.
    void open(const QString &layout, const TickerList &tickers)
    {
        manager = std::make_unique<TwelveDataStockPriceManager>(kKey, root);
        auto settings = std::make_shared<StockWidgetSettings>();
        settings->setTickers(tickers);
        auto model = std::make_unique<StockViewModel>(manager.get(), settings, &wake);
        viewModel = model.get();
        window = std::make_unique<StockWindow>(layout, std::move(model), nullptr);
        ASSERT_TRUE(window->setUp());
    }

    LogCapture log;
    FakeHttpServer server;
    QString root;
    SystemWake wake{QDBusConnection(QStringLiteral("none"))};
    std::unique_ptr<TwelveDataStockPriceManager> manager;
    StockViewModel *viewModel = nullptr;
    std::unique_ptr<StockWindow> window;
};

} // namespace

TEST_F(StockRefresh, TheChartKeepsItsHistoryUntilTheNewOneArrives)
{
    server.setResponse("/quote?symbol=AAPL", FakeHttpServer::json(fixture("quote_aapl_closed.json")));
    open(QStringLiteral("StockWindow3"), {Ticker(QStringLiteral("Apple Inc."), QStringLiteral("AAPL"))});
    auto *graph = dynamic_cast<StockPriceGraph *>(
        window->stockContentView()->findChild<QWidget *>(QStringLiteral("graphView")));
    ASSERT_TRUE(graph);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return graph->history().size() == 3; }))
        << log.lines().join('\n').toStdString();

    // The next refresh's quote comes at once, its history 1.5 s later.
    FakeHttpServer::Response slow = FakeHttpServer::json(fixture("time_series_daily_month.json"));
    slow.delayMs = 1500;
    server.setResponse("/time_series", slow);
    viewModel->refreshStock();
    bool blanked = false;
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        blanked = blanked || graph->history().isEmpty();
        return graph->history().size() == 24;
    }, 10000));
    EXPECT_FALSE(blanked) << "the chart was empty while the new history was on its way";
    EXPECT_EQ(server.requestCount(QStringLiteral("/quote")), 2);
}

// The service refuses one history on a refresh (out of credits after four
// answers): the quote is new, the chart stays as it was drawn.
TEST_F(StockRefresh, AFailedHistoryOnRefreshKeepsTheDrawnChart)
{
    server.setResponse("/quote?symbol=AAPL", FakeHttpServer::json(fixture("quote_aapl_closed.json")));
    open(QStringLiteral("StockWindow3"), {Ticker(QStringLiteral("Apple Inc."), QStringLiteral("AAPL"))});
    auto *graph = dynamic_cast<StockPriceGraph *>(
        window->stockContentView()->findChild<QWidget *>(QStringLiteral("graphView")));
    ASSERT_TRUE(graph);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return graph->history().size() == 3; }));

    server.setResponse("/time_series", FakeHttpServer::json(fixture("error_429.json"), 429));
    viewModel->refreshStock();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return log.events("TwelveData.error").size() == 1; }));
    EXPECT_EQ(log.events("TwelveData.error").first().value("code").toInt(), 429);
    // Its delivery is on its way to the main thread: give it time to blank the chart.
    TestEventLoop::spin(300);
    EXPECT_EQ(graph->history().size(), 3) << "the refused history blanked the chart";
    EXPECT_EQ(viewModel->singleStock()->history().size(), 3);

    // The next history that comes is drawn.
    server.setResponse("/time_series", FakeHttpServer::json(fixture("time_series_daily_month.json")));
    viewModel->refreshStock();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return graph->history().size() == 24; }));
}

TEST_F(StockRefresh, OneFailingTickerLeavesTheOthersShown)
{
    // The unknown ticker fails at once, the others answer a little later.
    FakeHttpServer::Response apple = FakeHttpServer::json(fixture("quote_aapl_closed.json"));
    apple.delayMs = 300;
    FakeHttpServer::Response euro = FakeHttpServer::json(fixture("quote_eurusd_open.json"));
    euro.delayMs = 400;
    server.setResponse("/quote?symbol=AAPL", apple);
    server.setResponse("/quote?symbol=ZZZZ", FakeHttpServer::json(fixture("error_400.json"), 400));
    server.setResponse("/quote?symbol=EUR/USD", euro);
    open(QStringLiteral("StockWindow2"), {Ticker(QStringLiteral("Apple Inc."), QStringLiteral("AAPL")),
                                          Ticker(QStringLiteral("Nothing"), QStringLiteral("ZZZZ")),
                                          Ticker(QStringLiteral("EUR/USD"), QStringLiteral("EUR/USD"))});
    auto *content = qobject_cast<StockWidgetContentViewList *>(window->stockContentView());
    ASSERT_TRUE(content);
    const auto shown = [&] { return symbols(content->values()); };
    for (const char *price : {"179.66", "150.00"}) {
        SCOPED_TRACE(price);
        if (QByteArray(price) != "179.66") {
            apple.body.replace("179.66000", price);
            server.setResponse("/quote?symbol=AAPL", apple);
            viewModel->refreshStock();
        }
        // Drawn in this refresh: both good quotes, the new price.
        EXPECT_TRUE(TestEventLoop::waitUntil([&] {
            return shown() == QStringList({"AAPL", "EUR/USD"}) &&
                   content->values().first()->priceString() == QLatin1String(price);
        }, 10000)) << shown().join(' ').toStdString();
        EXPECT_TRUE(!window->noDataView() || window->noDataView()->isHidden());
    }
}
