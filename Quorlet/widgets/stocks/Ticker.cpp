/*
 * Gives a ticker its text forms and carries it to and from JSON. Equality rests on
 * tickerWithExchange, so its format decides which tickers count as the same.
 */
#include "widgets/stocks/Ticker.h"

QString Ticker::tickerWithExchange() const
{
    // A present but empty exchange counts as none, so such a ticker equals one that has no
    // exchange.
    if (m_exchange && !m_exchange->isEmpty())
        return m_ticker + QLatin1Char(':') + *m_exchange;
    return m_ticker;
}

Ticker Ticker::normalized() const
{
    // The length picks the form: "JPY=X" has a three-letter part and becomes "USD/JPY", "EURUSD=X"
    // has six and becomes "EUR/USD"; another length keeps the part before the sign.
    if (m_ticker.contains(QLatin1String("=X"))) {
        const QString part = m_ticker.section(QLatin1Char('='), 0, 0);
        QString symbol = part;
        if (part.size() == 3)
            symbol = (QLatin1String("USD/") + part).toUpper();
        else if (part.size() == 6)
            symbol = part.left(3) + QLatin1Char('/') + part.right(3);
        return Ticker(m_name, symbol);
    }
    if (m_ticker.contains(QLatin1Char('-'))) {
        QString symbol = m_ticker;
        symbol.replace(QLatin1Char('-'), QLatin1Char('/'));
        return Ticker(m_name, symbol);
    }
    return *this;
}

QJsonObject Ticker::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), m_name);
    o.insert(QStringLiteral("ticker"), m_ticker);
    // Left out when there is none, which fromJson reads back as none.
    if (m_exchange)
        o.insert(QStringLiteral("exchange"), *m_exchange);
    return o;
}

std::optional<Ticker> Ticker::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue ticker = o.value(QStringLiteral("ticker"));
    const QJsonValue exchange = o.value(QStringLiteral("exchange"));
    if (!name.isString() || !ticker.isString())
        return std::nullopt;
    // Anything but a string or null in "exchange" is as malformed as a bad name.
    if (!exchange.isUndefined() && !exchange.isNull() && !exchange.isString())
        return std::nullopt;
    Ticker t(name.toString(), ticker.toString());
    if (exchange.isString())
        t.setExchange(exchange.toString());
    return t;
}
