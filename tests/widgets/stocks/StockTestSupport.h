#pragma once

#include "support/TestEnvironment.h"
#include "support/WeatherTestSupport.h" // LogCapture: log lines and usage events
#include "widgets/stocks/StockPriceValue.h"
#include "widgets/stocks/TwelveDataRecords.h"

#include <QFile>
#include <memory>

namespace StockTest {

using WeatherTest::LogCapture;

inline QByteArray fixture(const QString &name)
{
    QFile f(TestEnvironment::fixturePath(QStringLiteral("stocks/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A value as the live service makes it, for the ticker given (its symbol with
// exchange is what the value answers).
inline std::shared_ptr<const TWDStockQuotaValue> quoteValue(const Ticker &ticker, const QString &name,
                                                           const QString &close = QStringLiteral("1"),
                                                           const QString &change = QStringLiteral("0"))
{
    TWDStockQuota q;
    q.symbol = ticker.ticker();
    q.name = name;
    q.close = close;
    q.percent_change = change;
    auto v = std::make_shared<TWDStockQuotaValue>(q.value());
    v->updateWithTicker(ticker);
    return v;
}

inline Ticker withExchange(const QString &name, const QString &symbol, const QString &exchange)
{
    Ticker t(name, symbol);
    t.setExchange(exchange);
    return t;
}

} // namespace StockTest
