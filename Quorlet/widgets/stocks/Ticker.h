#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One instrument a stock widget follows. A value: settings, the view model
// and the quote service each hold their own copies.
class Ticker
{
public:
    Ticker(const QString &name, const QString &ticker) : m_name(name), m_ticker(ticker) {}

    // Display name; tickers found by a search carry "<exchange>: " in front.
    const QString &name() const { return m_name; }
    // The symbol as the quote service knows it ("AAPL", "EUR/USD").
    const QString &ticker() const { return m_ticker; }
    const std::optional<QString> &exchange() const { return m_exchange; }
    void setExchange(const std::optional<QString> &exchange) { m_exchange = exchange; }

    // "<ticker>:<exchange>", or the symbol alone without an exchange: the
    // symbol the service is asked for, and a ticker's identity.
    QString tickerWithExchange() const;
    QString tickerWithName() const { return m_ticker + QLatin1Char('-') + m_name; }

    // The symbol in the current service's form: older currency pairs
    // (EURUSD=X, JPY=X) and crypto pairs (BTC-USD) are rewritten and lose
    // their exchange; anything else comes back as it is.
    Ticker normalized() const;

    // {"name", "ticker"[, "exchange"]}.
    QJsonObject toJson() const;
    // Nothing when "name" or "ticker" is missing or not a string; a missing
    // or null "exchange" reads as none.
    static std::optional<Ticker> fromJson(const QJsonValue &value);

    // Equal by tickerWithExchange; the name plays no part.
    bool operator==(const Ticker &other) const { return tickerWithExchange() == other.tickerWithExchange(); }
    bool operator!=(const Ticker &other) const { return !(*this == other); }

private:
    QString m_name;
    QString m_ticker;
    std::optional<QString> m_exchange;
};

using TickerList = QList<Ticker>;
