/*
 * These tests check how the stock widget's settings are read from JSON, changed, copied and
 * created through the shared settings registry. Text goes through one helper into the reader, and
 * the results are compared with tables of expected values. Changes are counted through the
 * notification that the setters post. The last test registers kind 11 in global state and removes
 * it again at its end.
 */
#include "StockTestSupport.h"
#include "platform/NotificationCenter.h"
#include "widgets/stocks/StockWidgetSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace StockTest;

namespace {

// Counts "need_update_widgets" while it lives.
struct SaveCounter
{
    SaveCounter()
    {
        // The callback writes through this, so the counter has to stay at one address while it
        // observes.
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kNeedUpdateWidgetsNotification), &context,
                                                        [this](const Notification &) { ++count; });
    }
    QObject context;
    int count = 0;
};

std::shared_ptr<StockWidgetSettings> read(const char *json)
{
    // Text that does not parse gives an empty object here, so a typo in a case would look like a
    // missing "tickers" key.
    return StockWidgetSettings::fromJson(QJsonDocument::fromJson(json).object());
}

} // namespace

TEST(StockWidgetSettings, ReadsWhatItCanAndKeepsTheRest)
{
    struct Case
    {
        const char *json;
        int tickers; // -1: does not read
        int frequency;
    };
    // A frequency that is missing, outside 0 to 7, fractional or not a number falls back to 5,
    // while a missing or non-array "tickers" makes the whole read fail. Bad entries inside the
    // array are skipped one by one. Later checks index rows 0 and 7, so new cases belong at the
    // end.
    const Case cases[] = {
        {R"({"tickers":[],"frequency":3})", 0, 3},
        {R"({"tickers":[]})", 0, 5},
        {R"({"tickers":[],"frequency":9})", 0, 5},
        {R"({"tickers":[],"frequency":-1})", 0, 5},
        {R"({"tickers":[],"frequency":"3"})", 0, 5},
        {R"({"tickers":[],"frequency":2.5})", 0, 5},
        {R"({"tickers":[],"frequency":null})", 0, 5},
        {R"({"tickers":[{"name":"Apple Inc.","ticker":"AAPL"},{"name":"bad"},7,{"name":"Euro","ticker":"EURUSD=X"}],"frequency":0})",
         2, 0},
        {R"({"frequency":3})", -1, 0},
        {R"({"tickers":null,"frequency":3})", -1, 0},
        {R"({"tickers":{},"frequency":3})", -1, 0},
    };
    LogCapture log;
    for (const Case &c : cases) {
        const std::shared_ptr<StockWidgetSettings> s = read(c.json);
        ASSERT_EQ(s != nullptr, c.tickers >= 0) << c.json;
        if (!s)
            continue;
        EXPECT_EQ(s->tickers().size(), c.tickers) << c.json;
        EXPECT_EQ(int(s->updateFrequency()), c.frequency) << c.json;
    }
    // This has to come before row 7 is read again below, because that read meets the same two bad
    // records.
    EXPECT_EQ(log.lines().filter("does not read").size(), 2); // the two bad records, named

    const auto mixed = read(cases[7].json);
    EXPECT_EQ(mixed->tickers()[0].ticker(), QStringLiteral("AAPL"));
    // The stored symbol "EURUSD=X" comes back in the slash form.
    EXPECT_EQ(mixed->tickers()[1].ticker(), QStringLiteral("EUR/USD"));
    EXPECT_EQ(mixed->tickers()[1].name(), QStringLiteral("Euro"));
    EXPECT_EQ(read(R"({"tickers":[{"name":"x","ticker":"BRK-B","exchange":"NYSE"}]})")->tickers()[0].tickerWithExchange(),
              QStringLiteral("BRK/B"));

    // QJsonObject keeps its keys sorted, so "frequency" is written first although the input had it
    // last.
    EXPECT_EQ(QJsonDocument(read(cases[0].json)->toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"frequency":3,"tickers":[]})"));
    EXPECT_FALSE(StockWidgetSettings::fromJson(QJsonValue(QStringLiteral("tickers"))));
}

TEST(StockWidgetSettings, DefaultsChangesAndCopies)
{
    SaveCounter saves;
    StockWidgetSettings settings;
    // Filling in the defaults must not ask for a widget update.
    EXPECT_EQ(saves.count, 0);
    EXPECT_EQ(settings.updateFrequency(), StockWidgetSettingsUpdateFrequency::OneDay);
    QStringList symbols;
    for (const Ticker &t : settings.tickers())
        symbols << t.tickerWithName();
    EXPECT_EQ(symbols, QStringList({"AAPL-Apple Inc.", "EUR/USD-EUR/USD", "BTC/USD-Bitcoin USD"}));

    settings.setUpdateFrequency(StockWidgetSettingsUpdateFrequency::FiveMinutes);
    // Two tickers stay, which the copy check below relies on.
    settings.setTickers(settings.tickers().mid(0, 2));
    EXPECT_EQ(saves.count, 2);

    const std::shared_ptr<WidgetSettings> self = std::make_shared<StockWidgetSettings>(settings);
    const auto copy = std::dynamic_pointer_cast<StockWidgetSettings>(self->duplicate(self));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), self.get());
    EXPECT_EQ(copy->toJson(), self->toJson());
    // Emptying the copy must leave the original with its two tickers, so the list may not be
    // shared.
    copy->setTickers({});
    EXPECT_EQ(std::static_pointer_cast<StockWidgetSettings>(self)->tickers().size(), 2);

    // The number in a title key is not the stored value: five minutes has key 8, yet 8 itself is
    // refused as a raw value below.
    EXPECT_EQ(StockWidgetSettingsUpdateFrequencies::titleKey(StockWidgetSettingsUpdateFrequency::FiveMinutes),
              QStringLiteral("period.8"));
    EXPECT_EQ(StockWidgetSettingsUpdateFrequencies::titleKey(StockWidgetSettingsUpdateFrequency::OneMonth),
              QStringLiteral("period.10"));
    EXPECT_FALSE(StockWidgetSettingsUpdateFrequencies::fromRaw(8));
}

TEST(StockWidgetSettings, KindElevenStatesCarryThem)
{
    registerStockSettings();
    const auto made = std::dynamic_pointer_cast<StockWidgetSettings>(WidgetSettings::makeDefault(11));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->tickers().size(), 3);
    const auto decoded = WidgetSettings::decode(11, QJsonDocument::fromJson(R"({"tickers":[],"frequency":1})").object());
    ASSERT_TRUE(std::dynamic_pointer_cast<StockWidgetSettings>(decoded));
    EXPECT_FALSE(WidgetSettings::decode(11, QJsonValue(3)));
    // The registry outlives the test, so kind 11 is taken out to leave nothing behind for other
    // tests.
    WidgetSettings::unregisterKind(11);
}
