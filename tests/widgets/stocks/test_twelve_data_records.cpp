/*
 * Checks how quotes, prices, search results and histories turn from JSON into the texts, colours
 * and points that are shown. The value tests build a record with quota(), call value() on it and
 * then feed in a price or a ticker. The record tests decode whole bodies, from fixtures or built
 * on the spot, and hand some of the results to the manager's static functions. No manager is
 * constructed and no request is made. Locale and time zone belong to the whole process, so a test
 * that changes them puts them back before it ends.
 */
#include "StockTestSupport.h"
#include "platform/text/OutsideText.h"
#include "widgets/stocks/TwelveDataStockPriceManager.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

using namespace StockTest;

namespace {

// Fills the record directly instead of going through decode(), so a test can put any text into the
// change and the close and see what value() makes of it. Symbol and name are fixed, and
// is_market_open is not set here.
TWDStockQuota quota(const QString &change, const QString &close)
{
    TWDStockQuota q;
    q.symbol = QStringLiteral("AAPL");
    q.name = QStringLiteral("Apple Inc");
    q.percent_change = change;
    q.close = close;
    return q;
}

// The user's zone for one test: parsing must not depend on it.
class ScopedZone
{
public:
    // The old value is read in the initialisers, before qputenv() overwrites it. tzset() makes the
    // C library take up the new TZ now instead of keeping the zone it already knows.
    explicit ScopedZone(const char *zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Puts back what the constructor found, also when a failed ASSERT leaves the test early.
    // tzset() has to follow the change here too, or later tests would go on in the borrowed zone.
    ~ScopedZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    // An unset TZ and an empty one both read as an empty QByteArray, so this flag is what tells
    // the destructor whether to restore or to unset.
    bool m_had;
};

} // namespace

TEST(TWDStockQuotaValue, ChangeAndPriceTextsAndDirection)
{
    struct Case
    {
        const char *change;
        const char *shown;
        // 1 for a rise, 0 for a fall, 2 for neither, which covers zero as well as a text that is
        // no number.
        int color;
    };
    // The sign decides the colour, not the text: "-0.00" keeps its minus but gets 2, because the
    // number equals zero. A text counts as a number only as a whole, so a leading space or a
    // decimal comma leaves it unformatted. "1e999" overflows a double and is likewise shown as it
    // came.
    const Case cases[] = {
        {"1.5", "1.50%", 1},          {"-0.254", "-0.25%", 0},   {"0", "0.00%", 2},
        {"1e3", "1000.00%", 1},       {"+0.126", "0.13%", 1},    {"-0.00", "-0.00%", 2},
        // No number: shown as it came, neither a fall nor a per cent.
        {"", "", 2},                  {"N/A", "N/A", 2},         {"nan", "nan", 2},
        {" 1.5", " 1.5", 2},          {"1,5", "1,5", 2},         {"1e999", "1e999", 2},
    };
    // A decimal comma in the user's locale changes nothing.
    const QLocale previous;
    // QLocale steers Qt's conversions and setlocale() those of the C library, so both are
    // switched: whichever one the formatting relied on, a comma would show up in "1.50%".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case &c : cases) {
        const TWDStockQuotaValue v = quota(QString::fromUtf8(c.change), QStringLiteral("187.4400")).value();
        EXPECT_EQ(v.change(), QString::fromUtf8(c.shown)) << c.change;
        EXPECT_EQ(v.changeColor(), c.color) << c.change;
        EXPECT_EQ(v.priceString(), QStringLiteral("187.44"));
    }
    // Both settings would leak into later tests of the same process. The loop above uses EXPECT
    // and not ASSERT, so a failed case still gets here.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previous);

    struct PriceCase
    {
        const char *price;
        const char *shown;
    };
    // The close is "1" throughout, so a shown text that differs from "1.00" must come from
    // updateWithPrice(). "N/A" and the empty text replace the close as well; they are not skipped.
    for (const PriceCase &c : {PriceCase{"187.4449", "187.44"}, PriceCase{"1e3", "1000.00"}, PriceCase{"0.005", "0.01"},
                               PriceCase{"N/A", "N/A"}, PriceCase{"", ""}, PriceCase{"-2", "-2.00"}}) {
        TWDStockQuotaValue v = quota(QStringLiteral("1"), QStringLiteral("1")).value();
        v.updateWithPrice(TWDStockPrice{QString::fromUtf8(c.price)});
        EXPECT_EQ(v.priceString(), QString::fromUtf8(c.shown)) << c.price;
    }
}

// Numbers that read but that no market has are no data: a price beyond a
// trillion, a change beyond 10,000 % either way, such history points.
TEST(TWDStockQuotaValue, NumbersNoMarketHasAreNoData)
{
    struct Case
    {
        const char *text;
        const char *price;  // the price shown for a close of text
        const char *change; // the change shown for a change of text
        int color;
    };
    // Both limits are inclusive: "1e12" is still a price and "10000" still a change, while one
    // more, or one hundredth more, is not. The two are judged apart, so "10000.01" is shown as a
    // price but gives an empty change with colour 2. "N/A" is not a number out of range, so it
    // stays as text.
    const Case cases[] = {
        {"1e300", "", "", 2},
        {"-1e300", "", "", 2},
        {"1e308", "", "", 2},
        {"1000000000001", "", "", 2},
        {"1e12", "1000000000000.00", "", 2},
        {"10000.01", "10000.01", "", 2},
        {"-10000.01", "-10000.01", "", 2},
        {"10000", "10000.00", "10000.00%", 1},
        {"-99.5", "-99.50", "-99.50%", 0},
        {"N/A", "N/A", "N/A", 2},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // One text serves as change and as close, which lets each row test both limits at once.
        const TWDStockQuotaValue v = quota(text, text).value();
        EXPECT_EQ(v.priceString(), QString::fromUtf8(c.price)) << c.text;
        EXPECT_EQ(v.change(), QString::fromUtf8(c.change)) << c.text;
        EXPECT_EQ(v.changeColor(), c.color) << c.text;

        // A current price no market has leaves the close shown.
        TWDStockQuotaValue priced = quota(QStringLiteral("1"), QStringLiteral("187.44")).value();
        priced.updateWithPrice(TWDStockPrice{text});
        // *c.price is the first character of the expected text, so it is zero exactly for the rows
        // where no price is shown. For "1e300" the close 187.44 therefore stays, whereas "N/A"
        // does take its place.
        EXPECT_EQ(priced.priceString(), *c.price ? QString::fromUtf8(c.price) : QStringLiteral("187.44")) << c.text;

        // Such a close makes no point of a history.
        const QList<StockPriceHistory> points =
            TwelveDataStockPriceManager::historyPoints({{QStringLiteral("2024-03-01"), text}});
        // "N/A" may be shown but cannot be plotted, hence the extra condition. A negative number
        // within the limit, such as "-99.5", still makes a point. The QByteArray makes this a
        // comparison of contents, not of pointers.
        EXPECT_EQ(points.size(), *c.price && QByteArray(c.text) != "N/A" ? 1 : 0) << c.text;
    }
}

TEST(TWDStockQuotaValue, TickerGivesTheExchangePrefixAndIdentity)
{
    TWDStockQuotaValue plain = quota(QStringLiteral("1"), QStringLiteral("1")).value();
    // The ticker is called "Apple" and the quote "Apple Inc": with no exchange given, the quote's
    // name is the one that stays.
    plain.updateWithTicker(withExchange(QStringLiteral("Apple"), QStringLiteral("AAPL"), QString()));
    EXPECT_EQ(plain.fullName(), QStringLiteral("Apple Inc"));
    EXPECT_EQ(plain.tickerWithExchange(), QStringLiteral("AAPL"));

    TWDStockQuotaValue listed = quota(QStringLiteral("1"), QStringLiteral("1")).value();
    listed.updateWithTicker(withExchange(QStringLiteral("NASDAQ: Apple Inc"), QStringLiteral("AAPL"), QStringLiteral("NASDAQ")));
    EXPECT_EQ(listed.fullName(), QStringLiteral("NASDAQ: Apple Inc"));
    EXPECT_EQ(listed.tickerWithExchange(), QStringLiteral("AAPL:NASDAQ"));
    // ticker() stays the bare symbol; only tickerWithExchange() carries the ":NASDAQ" part.
    EXPECT_EQ(listed.ticker(), QStringLiteral("AAPL"));
}

TEST(TwelveDataRecords, BodiesReadWholeOrNotAtAll)
{
    const std::optional<TWDStockQuota> q = TWDStockQuota::decode(fixture("quote_aapl_closed.json"));
    ASSERT_TRUE(q); // with many members besides the five
    EXPECT_EQ(q->symbol, QStringLiteral("AAPL"));
    EXPECT_EQ(q->name, QStringLiteral("Apple Inc"));
    EXPECT_FALSE(q->is_market_open);
    EXPECT_TRUE(TWDStockQuota::decode(fixture("quote_eurusd_open.json"))->is_market_open);

    // One defect per body: a close sent as a number instead of a string, a missing is_market_open,
    // a null name, an array at the top, a body that is not JSON, and an empty one. Each must
    // refuse the whole record and fill in the error, not yield a half-filled quote.
    const char *bad[] = {
        R"({"symbol":"A","name":"A","percent_change":"1","close":187.44,"is_market_open":false})",
        R"({"symbol":"A","name":"A","percent_change":"1","close":"1"})",
        R"({"symbol":"A","name":null,"percent_change":"1","close":"1","is_market_open":false})",
        R"(["symbol"])",
        "<html>Bad Gateway</html>",
        "",
    };
    for (const char *body : bad) {
        QString error;
        EXPECT_FALSE(TWDStockQuota::decode(body, &error)) << body;
        EXPECT_FALSE(error.isEmpty()) << body;
    }

    // One incomplete item refuses the whole list. Here "access" is missing, in the next body it
    // lacks "global", and the history point after that has no close.
    EXPECT_FALSE(TWDSearchResult::decode(R"({"data":[{"symbol":"F","instrument_name":"Ford","exchange":"NYSE"}]})"));
    EXPECT_FALSE(TWDSearchResult::decode(
        R"({"data":[{"symbol":"F","instrument_name":"Ford","exchange":"NYSE","access":{"plan":"Basic"}}]})"));
    EXPECT_FALSE(TWDHistoryResult::decode(R"({"values":[{"datetime":"2024-03-01"}]})"));

    const std::optional<TWDErrror> e = TWDErrror::decode(fixture("error_400.json"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, 400);
    // The code must be a JSON number; the string "400" is not converted.
    EXPECT_FALSE(TWDErrror::decode(R"({"code":"400","message":"x"})"));
}

TEST(TwelveDataRecords, SearchDropsLevelCAndExcludedSymbols)
{
    const std::optional<TWDSearchResult> result = TWDSearchResult::decode(fixture("search.json"));
    ASSERT_TRUE(result);
    const TickerList tickers = result->tickers();
    // ASSERT, because the lines below index the list. An entry that wrongly got past the filter
    // would show up here as a third ticker.
    ASSERT_EQ(tickers.size(), 2);
    EXPECT_EQ(tickers[0].name(), QStringLiteral("NYSE: Ford Motor Co"));
    EXPECT_EQ(tickers[0].tickerWithExchange(), QStringLiteral("F:NYSE"));
    EXPECT_EQ(tickers[1].tickerWithExchange(), QStringLiteral("F:BMV"));
}

// Names and figures are shown as the service wrote them: one letter with
// thousands of accents, a newline or a right-to-left override reach the
// widgets in their one-line form.
TEST(TwelveDataRecords, TextsComeInTheirOneLineForm)
{
    // U+0301 is a combining accent, so all 20000 of them pile up on the one letter before them.
    // Decoding keeps the letter and the first kMaxMarks marks.
    const QString accents(20000, QChar(0x0301));
    // The override character U+202E inside the percent text is removed without a trace, which
    // leaves plain "N/A".
    QJsonObject quote{{"symbol", "EVIL"}, {"name", "a" + accents}, {"percent_change", QString::fromUtf8("N/\u202EA")},
                      {"close", "1"}, {"is_market_open", false}};
    const std::optional<TWDStockQuota> q = TWDStockQuota::decode(QJsonDocument(quote).toJson());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->name, "a" + accents.left(OutsideText::kMaxMarks));
    EXPECT_EQ(q->percent_change, "N/A");
    // Newline and tab each become a space. The exchange is cleaned as well as the name, since it
    // ends up in front of it: "NY SE: Ford Motor".
    const QJsonObject item{{"symbol", "F"}, {"instrument_name", "Ford\nMotor"}, {"exchange", "NY\tSE"},
                           {"access", QJsonObject{{"global", "Basic"}}}};
    const std::optional<TWDSearchResult> found =
        TWDSearchResult::decode(QJsonDocument(QJsonObject{{"data", QJsonArray{item}}}).toJson());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->tickers().size(), 1);
    EXPECT_EQ(found->tickers()[0].name(), "NY SE: Ford Motor");
}

TEST(TwelveDataRecords, HistoryPointsReadAsUtcWhateverTheUserZone)
{
    // 02:00 on 31 March 2024 does not exist in Berlin; read as the user's
    // time it would be lost or moved.
    ScopedZone zone("Europe/Berlin");
    const std::optional<TWDHistoryResult> intraday = TWDHistoryResult::decode(fixture("time_series_intraday.json"));
    ASSERT_TRUE(intraday);
    const QList<StockPriceHistory> points = TwelveDataStockPriceManager::historyPoints(intraday->values);
    // NaN and 1e999 closes and the dotted date make no point; order as answered.
    ASSERT_EQ(points.size(), 2);
    // 1711850400 is 02:00 UTC on 31 March 2024 and 1711854000 is an hour later, so the newer point
    // comes first and the list is not sorted by time.
    EXPECT_EQ(points[0].time, 1711854000);
    EXPECT_EQ(points[1].time, 1711850400);
    EXPECT_DOUBLE_EQ(points[1].curency, 1.0791);

    const QList<StockPriceHistory> daily =
        TwelveDataStockPriceManager::historyPoints(TWDHistoryResult::decode(fixture("time_series_daily.json"))->values);
    ASSERT_EQ(daily.size(), 3);
    // Midnight UTC on 1 March 2024. The last point, 172800 seconds earlier, falls on 28 February
    // because that year has a 29th.
    EXPECT_EQ(daily[0].time, 1709251200);
    EXPECT_EQ(daily[2].time, 1709078400);

    struct Case
    {
        const char *text;
        std::optional<qint64> seconds;
    };
    // Two forms are read: a date alone, meaning midnight, and a date with a time after one space.
    // 15:30 adds 55800 seconds to 1709251200, giving 1709307000. A day that does not exist, hour
    // 24 and a "T" as separator give nullopt and are not rolled over or repaired.
    for (const Case &c : {Case{"2024-03-01", 1709251200}, Case{"2024-03-01 15:30:00", 1709307000},
                          Case{"01.03.2024", std::nullopt}, Case{"2024-02-30", std::nullopt},
                          Case{"2024-03-01 24:00:00", std::nullopt}, Case{"2024-03-01T15:30:00", std::nullopt},
                          Case{"", std::nullopt}})
        EXPECT_EQ(TwelveDataStockPriceManager::historyDate(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

TEST(TwelveDataRecords, OrderedValuesFollowTheList)
{
    const Ticker a(QStringLiteral("A"), QStringLiteral("A"));
    const Ticker b(QStringLiteral("B"), QStringLiteral("B"));
    const Ticker c(QStringLiteral("C"), QStringLiteral("C"));
    const StockPriceValues values{quoteValue(a, "A"), quoteValue(c, "C"), quoteValue(b, "B")};
    // The values come in as A, C, B and the list asks for B, A. The result follows the list, and
    // C, which is not on it, is dropped.
    const StockPriceValues ordered = TwelveDataStockPriceManager::orderedStockValues({b, a}, values);
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered[0]->ticker(), QStringLiteral("B"));
    EXPECT_EQ(ordered[1]->ticker(), QStringLiteral("A"));
    EXPECT_TRUE(TwelveDataStockPriceManager::orderedStockValues({}, values).isEmpty());

    // Another kind of value among them: left as it is.
    StockPriceValues mixed = values;
    // A quote record can sit in the same list but is not the kind that value() returns. One such
    // entry is enough to get all four back in their old order, with C still among them.
    mixed.append(std::make_shared<TWDStockQuota>());
    EXPECT_EQ(TwelveDataStockPriceManager::orderedStockValues({b, a}, mixed), mixed);
}
