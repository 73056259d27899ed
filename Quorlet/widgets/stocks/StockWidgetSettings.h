#pragma once

#include "engine/WidgetKind.h"
#include "engine/WidgetSettings.h"
#include "widgets/stocks/Ticker.h"

#include <QString>
#include <optional>

// The chart period of a stock widget: the interval of the price history.
enum class StockWidgetSettingsUpdateFrequency : int {
    FiveMinutes = 0,
    FifteenMinutes = 1,
    ThirtyMinutes = 2,
    OneHour = 3,
    FourHours = 4,
    OneDay = 5,
    OneWeek = 6,
    OneMonth = 7
};

namespace StockWidgetSettingsUpdateFrequencies {
// Nothing outside 0 to 7.
std::optional<StockWidgetSettingsUpdateFrequency> fromRaw(int raw);
// All eight, in raw order (the period control of the edit window).
QList<StockWidgetSettingsUpdateFrequency> all();
// The localisation key of the period's title ("period.8" for five minutes ...).
QString titleKey(StockWidgetSettingsUpdateFrequency frequency);
} // namespace StockWidgetSettingsUpdateFrequencies

// The settings of one stock widget (kind 11): its tickers in display order and
// the chart period, stored as {"tickers": [...], "frequency": raw}. Every
// change posts "need_update_widgets" so that the layout is saved.
class StockWidgetSettings : public WidgetSettings
{
public:
    static constexpr int kWidgetType = kindNumber(WidgetKind::Stocks);

    // The default list and one day.
    StockWidgetSettings();

    // AAPL "Apple Inc.", EUR/USD, BTC/USD "Bitcoin USD", all without exchange.
    static const TickerList &defaultTickers();

    const TickerList &tickers() const { return m_tickers; }
    void setTickers(const TickerList &tickers);
    StockWidgetSettingsUpdateFrequency updateFrequency() const { return m_updateFrequency; }
    void setUpdateFrequency(StockWidgetSettingsUpdateFrequency frequency);

    QJsonObject toJson() const override;
    // Null when the value is no object or has no "tickers" list. A ticker
    // record that does not read is left out (and logged), the others kept;
    // every ticker is normalized. A missing or bad "frequency" reads as one day.
    static std::shared_ptr<StockWidgetSettings> fromJson(const QJsonValue &value);

    // A record of its own with the same tickers and period.
    std::shared_ptr<WidgetSettings> duplicate(const std::shared_ptr<WidgetSettings> &self) const override;

private:
    TickerList m_tickers;
    StockWidgetSettingsUpdateFrequency m_updateFrequency = StockWidgetSettingsUpdateFrequency::OneDay;
};

// Makes kind 11 states carry StockWidgetSettings. Called once at start.
void registerStockSettings();
