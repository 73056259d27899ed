#pragma once

#include "widgets/stocks/StockPriceValue.h"
#include "widgets/stocks/Ticker.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The JSON answers of the stock-quote service. Every listed member is required
// with its JSON type; a member that is missing, null or of another type fails
// the whole body, and *error then says which (a text without any request
// detail, fit for the log). Members not listed are ignored.

// The number the whole text spells in the locale-independent way (optional
// sign, digits, optional fraction, optional exponent, nothing else; no
// "nan", "inf" or spaces), or nothing.
std::optional<double> readDecimal(const QString &text);
// The number of text printed with exactly `decimals` digits after a full stop,
// whatever the user's locale; the text unchanged when it is no number.
QString decimalText(const QString &text, int decimals);

// Numbers no market has: a price or history point beyond this magnitude, or
// a change beyond this many per cent either way, is no data. (A share, a
// currency pair or a coin is quoted far below a trillion; a day's move of a
// hundredfold is beyond anything traded.)
constexpr double kMaximumQuotedPrice = 1e12;
constexpr double kMaximumPercentChange = 10000.0;
// The price or per-cent change a text spells, when it is one a market can have.
std::optional<double> readQuotedPrice(const QString &text);
std::optional<double> readPercentChange(const QString &text);

class TWDStockQuotaValue;

// The answer to a quote request.
class TWDStockQuota : public StockPriceValue
{
public:
    QString symbol;
    QString name;
    QString percent_change;
    QString close;
    bool is_market_open = false;

    static std::optional<TWDStockQuota> decode(const QByteArray &body, QString *error = nullptr);

    // The record read as a quote as it stands: texts unchanged, falling.
    QString ticker() const override { return symbol; }
    QString fullName() const override { return name; }
    QString change() const override { return percent_change; }
    int changeColor() const override { return int(StockPriceValueChangeColor::Fell); }
    QString priceString() const override { return close; }
    QList<StockPriceHistory> history() const override { return {}; }

    // The value a widget shows for this quote.
    TWDStockQuotaValue value() const;
};

// The answer to a current-price request.
struct TWDStockPrice
{
    QString price;
    static std::optional<TWDStockPrice> decode(const QByteArray &body, QString *error = nullptr);
};

// The answer to a time-series request: its points in the service's order.
struct TWDHistoryResult
{
    struct Values
    {
        QString datetime; // "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd"
        QString close;
    };
    QList<Values> values;
    static std::optional<TWDHistoryResult> decode(const QByteArray &body, QString *error = nullptr);
};

struct TWDSearchResultItemAccess
{
    QString global; // the plan level, e.g. "Level C"
};

struct TWDSearchResultItem
{
    QString symbol;
    QString instrument_name;
    QString exchange;
    TWDSearchResultItemAccess access;
};

// The answer to a symbol search.
struct TWDSearchResult
{
    QList<TWDSearchResultItem> data;
    static std::optional<TWDSearchResult> decode(const QByteArray &body, QString *error = nullptr);

    // Symbols the search never offers.
    static const QStringList &excludedSearchSymbols();
    // The matches as tickers ("<exchange>: <name>", symbol, exchange), in
    // the answer's order, without "Level C" items and excluded symbols.
    TickerList tickers() const;
};

// The error object the service answers with instead of a record.
struct TWDErrror
{
    qint64 code = 0;
    QString message;
    static std::optional<TWDErrror> decode(const QByteArray &body, QString *error = nullptr);
};

// One quoted ticker as the widgets read it: price and change with two
// decimals, the direction from the change's sign. The service fills one in
// on its own thread and hands out copies, never the object it is changing.
class TWDStockQuotaValue : public StockPriceValue
{
public:
    // Texts made ready to show from another quote.
    explicit TWDStockQuotaValue(const StockPriceValue &value);

    QString ticker() const override { return m_ticker; }
    QString fullName() const override { return m_fullName; }
    QString change() const override { return m_change; }
    int changeColor() const override { return m_changeColor; }
    QString priceString() const override { return m_priceString; }
    QList<StockPriceHistory> history() const override { return m_history; }
    QString tickerWithExchange() const override { return m_tickerWithExchange; }

    void setTicker(const QString &v) { m_ticker = v; }
    void setFullName(const QString &v) { m_fullName = v; }
    void setChange(const QString &v) { m_change = v; }
    void setChangeColor(int v) { m_changeColor = v; }
    void setPriceString(const QString &v) { m_priceString = v; }
    // The quote's own history, once its request has brought one.
    void setHistory(const QList<StockPriceHistory> &v)
    {
        m_history = v;
        m_hasOwnHistory = true;
    }
    // Whether the history request of this quote has brought a history;
    // until then (and when it failed) a widget draws the one it already has.
    bool hasOwnHistory() const { return m_hasOwnHistory; }
    // A history shown until the quote's own arrives.
    void setInterimHistory(const QList<StockPriceHistory> &v) { m_history = v; }

    // The exchange goes in front of the name ("NASDAQ: Apple Inc"), and the
    // value answers the ticker's symbol with exchange from now on.
    void updateWithTicker(const Ticker &ticker);
    void updateWithPrice(const TWDStockPrice &price);

private:
    QString m_ticker;
    QString m_fullName;
    QString m_change;
    int m_changeColor = int(StockPriceValueChangeColor::Unchanged);
    QString m_priceString;
    QList<StockPriceHistory> m_history;
    bool m_hasOwnHistory = false;
    QString m_tickerWithExchange;
};
