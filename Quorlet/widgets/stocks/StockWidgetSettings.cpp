/*
 * Holds a stock widget's ticker list and chart period and converts them to and from JSON. The
 * setters store the value and then post the change; fromJson and duplicate write the fields
 * directly and post nothing. A bad ticker entry costs only itself, while a missing list rejects
 * the whole record. The registration hands the engine a function for a default record and one for
 * reading a stored record.
 */
#include "widgets/stocks/StockWidgetSettings.h"

#include <QDebug>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace StockWidgetSettingsUpdateFrequencies {

std::optional<StockWidgetSettingsUpdateFrequency> fromRaw(int raw)
{
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return StockWidgetSettingsUpdateFrequency(raw);
}

QList<StockWidgetSettingsUpdateFrequency> all()
{
    QList<StockWidgetSettingsUpdateFrequency> values;
    for (int raw = 0; raw <= 7; ++raw)
        values.append(StockWidgetSettingsUpdateFrequency(raw));
    return values;
}

QString titleKey(StockWidgetSettingsUpdateFrequency frequency)
{
    // Indexed by the period's raw value, so the order must follow the enum: OneDay (5) finds 0 and
    // gives "period.0". The clamp keeps a cast value outside the enum within the table.
    static const int keys[] = {8, 7, 3, 2, 1, 0, 9, 10};
    const int raw = std::clamp(int(frequency), 0, 7);
    return QStringLiteral("period.%1").arg(keys[raw]);
}

} // namespace StockWidgetSettingsUpdateFrequencies

StockWidgetSettings::StockWidgetSettings()
    : m_tickers(defaultTickers())
{
}

const TickerList &StockWidgetSettings::defaultTickers()
{
    static const TickerList list{Ticker(QStringLiteral("Apple Inc."), QStringLiteral("AAPL")),
                                 Ticker(QStringLiteral("EUR/USD"), QStringLiteral("EUR/USD")),
                                 Ticker(QStringLiteral("Bitcoin USD"), QStringLiteral("BTC/USD"))};
    return list;
}

void StockWidgetSettings::setTickers(const TickerList &tickers)
{
    // Posts even when the new list equals the old one.
    m_tickers = tickers;
    postNeedUpdateWidgets();
}

void StockWidgetSettings::setUpdateFrequency(StockWidgetSettingsUpdateFrequency frequency)
{
    m_updateFrequency = frequency;
    postNeedUpdateWidgets();
}

QJsonObject StockWidgetSettings::toJson() const
{
    QJsonArray tickers;
    for (const Ticker &t : m_tickers)
        tickers.append(t.toJson());
    QJsonObject o;
    o.insert(QStringLiteral("tickers"), tickers);
    // The period is stored as its number, so renumbering the enum would change the meaning of
    // saved layouts.
    o.insert(QStringLiteral("frequency"), int(m_updateFrequency));
    return o;
}

std::shared_ptr<StockWidgetSettings> StockWidgetSettings::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject o = value.toObject();
    const QJsonValue tickers = o.value(QStringLiteral("tickers"));
    if (!tickers.isArray())
        return nullptr;
    auto settings = std::make_shared<StockWidgetSettings>();
    // The constructor has filled in the default tickers; without this the stored ones would be
    // added after them, and a list saved empty would not come back empty.
    settings->m_tickers.clear();
    const QJsonArray list = tickers.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::optional<Ticker> ticker = Ticker::fromJson(list.at(i));
        if (!ticker) {
            qWarning().noquote() << QStringLiteral("[STOCKS] ticker %1 of a stock widget's settings does not read; left out")
                                        .arg(i);
            continue;
        }
        settings->m_tickers.append(ticker->normalized());
    }
    const QJsonValue frequency = o.value(QStringLiteral("frequency"));
    const double raw = frequency.toDouble(-1);
    // Only whole numbers count: 2.5 leaves the default of one day. The clamp comes before the cast
    // because converting a double beyond the range of int is undefined; 1e12 becomes 8, which
    // fromRaw rejects, so it also reads as one day.
    if (frequency.isDouble() && raw == std::trunc(raw))
        settings->m_updateFrequency =
            StockWidgetSettingsUpdateFrequencies::fromRaw(int(std::clamp(raw, -1.0, 8.0)))
                .value_or(StockWidgetSettingsUpdateFrequency::OneDay);
    return settings;
}

std::shared_ptr<WidgetSettings> StockWidgetSettings::duplicate(const std::shared_ptr<WidgetSettings> &) const
{
    // Set directly: the copy belongs to no widget yet, so there is no layout to save.
    auto copy = std::make_shared<StockWidgetSettings>();
    copy->m_tickers = m_tickers;
    copy->m_updateFrequency = m_updateFrequency;
    return copy;
}

void registerStockSettings()
{
    WidgetSettings::registerKind(
        StockWidgetSettings::kWidgetType, [] { return std::make_shared<StockWidgetSettings>(); },
        [](const QJsonValue &value) -> std::shared_ptr<WidgetSettings> { return StockWidgetSettings::fromJson(value); });
}
