/*
 * Checks how tickers are normalised, compared and carried through JSON, and which inputs make a
 * point of price history. Tables hold an input beside its expected result, and a failure prints
 * the symbol or the JSON text where there is one. An optional runs through all of it: a ticker
 * without an exchange differs from one whose exchange is an empty text, and a point that cannot be
 * made comes back as no value.
 */
#include "widgets/stocks/StockPriceValue.h"
#include "widgets/stocks/Ticker.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Leaving out the exchange gives a ticker with none, while passing QString() sets one that is
// present but empty. The identity and JSON tests depend on that difference.
Ticker make(const char *name, const char *symbol, std::optional<QString> exchange = std::nullopt)
{
    Ticker t(QString::fromUtf8(name), QString::fromUtf8(symbol));
    t.setExchange(exchange);
    return t;
}

} // namespace

// The ending "=X" counts only in upper case. Six letters before it split into a pair, so EURUSD=X
// gives EUR/USD; three letters are quoted against the dollar, so jpy=X gives USD/JPY; two letters
// only lose the ending. A dash becomes a slash wherever it stands. A rewritten symbol loses its
// exchange, an untouched one such as AAPL keeps it.
TEST(Ticker, NormalizedRewritesOlderSymbolForms)
{
    struct Case
    {
        Ticker in;
        QString symbol;
        std::optional<QString> exchange;
    };
    const Case cases[] = {
        {make("Apple Inc.", "AAPL", QStringLiteral("NASDAQ")), QStringLiteral("AAPL"), QStringLiteral("NASDAQ")},
        {make("Euro", "EURUSD=x"), QStringLiteral("EURUSD=x"), std::nullopt}, // lower-case x: not the old form
        {make("Euro", "EURUSD=X"), QStringLiteral("EUR/USD"), std::nullopt},
        {make("Euro", "EUR=X", QStringLiteral("CCY")), QStringLiteral("USD/EUR"), std::nullopt},
        {make("Yen", "JPY=X"), QStringLiteral("USD/JPY"), std::nullopt},
        {make("Yen", "jpy=X"), QStringLiteral("USD/JPY"), std::nullopt},
        {make("Gold", "GC=X"), QStringLiteral("GC"), std::nullopt},
        {make("Nothing", "=X"), QString(), std::nullopt},
        {make("Bitcoin USD", "BTC-USD", QStringLiteral("CC")), QStringLiteral("BTC/USD"), std::nullopt},
        {make("ABC", "A-B-C"), QStringLiteral("A/B/C"), std::nullopt},
    };
    for (const Case &c : cases) {
        const Ticker out = c.in.normalized();
        EXPECT_EQ(out.ticker(), c.symbol) << c.in.ticker().toStdString();
        EXPECT_EQ(out.exchange(), c.exchange) << c.in.ticker().toStdString();
        EXPECT_EQ(out.name(), c.in.name());
    }
}

// Equality follows the symbol with its exchange and ignores the name. An empty exchange adds no
// colon, so it equals having none.
TEST(Ticker, IdentityIsTheSymbolWithExchange)
{
    EXPECT_EQ(make("Apple", "AAPL", QString()).tickerWithExchange(), QStringLiteral("AAPL"));
    EXPECT_EQ(make("Apple", "AAPL", QStringLiteral("NASDAQ")).tickerWithExchange(), QStringLiteral("AAPL:NASDAQ"));
    EXPECT_EQ(make("Apple", "AAPL").tickerWithName(), QStringLiteral("AAPL-Apple"));

    EXPECT_EQ(make("Apple Inc.", "AAPL"), make("NASDAQ: Apple Inc", "AAPL"));
    EXPECT_NE(make("Apple", "AAPL", QStringLiteral("NASDAQ")), make("Apple", "AAPL"));
    EXPECT_EQ(make("Apple", "AAPL", QString()), make("Apple", "AAPL"));
}

TEST(Ticker, Json)
{
    const QJsonObject plain = make("Apple Inc.", "AAPL").toJson();
    // QJsonObject keeps its keys sorted, so the compact text can be compared as bytes. A missing
    // exchange leaves no key behind.
    EXPECT_EQ(QJsonDocument(plain).toJson(QJsonDocument::Compact), QByteArray(R"({"name":"Apple Inc.","ticker":"AAPL"})"));
    const QJsonObject withExchange = make("NASDAQ: Apple Inc", "AAPL", QStringLiteral("NASDAQ")).toJson();
    EXPECT_EQ(withExchange.value("exchange").toString(), QStringLiteral("NASDAQ"));

    struct Case
    {
        const char *json;
        bool reads;
        std::optional<QString> exchange;
    };
    // Name and ticker must both be texts. The exchange may be missing or null, but one of another
    // type, such as 7, rejects the whole ticker.
    const Case cases[] = {
        {R"({"name":"A","ticker":"A"})", true, std::nullopt},
        {R"({"name":"A","ticker":"A","exchange":null})", true, std::nullopt},
        {R"({"name":"A","ticker":"A","exchange":"NYSE"})", true, QStringLiteral("NYSE")},
        {R"({"name":"A","ticker":"A","exchange":""})", true, QString()},
        {R"({"ticker":"A"})", false, std::nullopt},
        {R"({"name":"A"})", false, std::nullopt},
        {R"({"name":1,"ticker":"A"})", false, std::nullopt},
        {R"({"name":"A","ticker":null})", false, std::nullopt},
        {R"({"name":"A","ticker":"A","exchange":7})", false, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Ticker> t = Ticker::fromJson(QJsonDocument::fromJson(c.json).object());
        ASSERT_EQ(t.has_value(), c.reads) << c.json;
        if (t)
            EXPECT_EQ(t->exchange(), c.exchange) << c.json;
    }
    const std::optional<Ticker> back = Ticker::fromJson(withExchange);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tickerWithExchange(), QStringLiteral("AAPL:NASDAQ"));
}

TEST(StockPriceHistory, SecondsAreTruncatedAndBadInputsMakeNoPoint)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::optional<double> price;
        std::optional<double> seconds;
        std::optional<qint64> time;
    };
    // Seconds are cut towards zero, so -12.9 gives -12, where rounding down would give -13. NaN
    // and 1e300 have no qint64 value, and converting them would be undefined behaviour, so they
    // must yield no point.
    const Case cases[] = {
        {1.5, 12.9, 12},      {1.5, -12.9, -12},      {1.5, 0.0, 0},
        {std::nullopt, 12.0, std::nullopt}, {1.5, std::nullopt, std::nullopt},
        {nan, 12.0, std::nullopt},          {inf, 12.0, std::nullopt},
        {1.5, nan, std::nullopt},           {1.5, 1e300, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<StockPriceHistory> p = StockPriceHistory::makeWithSeconds(c.price, c.seconds);
        // Stops the test on a mismatch, so that c.time is known to hold a value where it is read
        // below.
        ASSERT_EQ(p.has_value(), c.time.has_value());
        if (p) {
            EXPECT_EQ(p->time, *c.time);
            EXPECT_EQ(p->curency, *c.price);
        }
    }
    EXPECT_FALSE(StockPriceHistory::make(1.0, std::nullopt));
    EXPECT_EQ(StockPriceHistory::make(2.0, 7)->time, 7);
}
