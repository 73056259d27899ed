#pragma once

#include "widgets/stocks/StockPriceManager.h"
#include "widgets/stocks/TwelveDataRecords.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The stock-quote service client: per ticker a quote, the current price while
// the market is open, and the price history at the widget's period; and the
// ticker search. The API key and the service's root address are user
// settings; without both (or with a root it may not send the key to) the
// client is off and says so once. The key goes only into the query of
// requests to an https root or one on this machine, never into a log line or
// an event.
//
// Every response is handled on the URL session's one thread, one at a time;
// values are filled in there and each delivery hands out copies.
class TwelveDataStockPriceManager : public QObject, public StockPriceManager
{
    Q_OBJECT
public:
    static constexpr const char *kApiKeySetting = "stocks_api_key";
    static constexpr const char *kServiceRootSetting = "stocks_base_url";
    // A transfer that stalls this long counts as failed.
    static constexpr int kTransferTimeoutMs = 30000;

    // The service root from the settings.
    explicit TwelveDataStockPriceManager(const QString &apiKey, QObject *parent = nullptr);
    TwelveDataStockPriceManager(const QString &apiKey, const QString &serviceRoot, QObject *parent = nullptr);

    // The key from the user's settings, empty when unset or not 32 lower-case hex digits.
    static QString apiKeyFromSettings();
    static bool isWellFormedKey(const QString &key);
    static QString serviceRootFromSettings();
    // The root ("scheme://host[:port][/path]", no trailing slash) when the key
    // may travel there: https, or http to this machine; offline, only this
    // machine. Empty otherwise, with *reason saying why.
    static QString usableServiceRoot(const QString &text, QString *reason = nullptr);

    bool isEnabled() const override { return bool(m_service); }
    QString apiKey() const { return m_apiKey; }

    void updateDataFor(const TickerList &tickers, int frequency, UpdateCompletion completition) override;
    void searchWithString(const QString &text, SearchResult result) override;

    // The history interval of a chart period ("5min" ... "1month"); a raw
    // value outside 0 to 7 reads as one day.
    static QString intervalFor(int frequency);
    // The symbol rule of the service: "-" is written "/" (BTC-USD is BTC/USD).
    static QString symbolText(const QString &symbol);
    // Points in the answer's order; an element whose close is no finite
    // number or whose time does not read is left out.
    static QList<StockPriceHistory> historyPoints(const QList<TWDHistoryResult::Values> &values);
    // Seconds since 1970 of "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd", read as UTC.
    static std::optional<qint64> historyDate(const QString &text);
    // The values of listed tickers only, in list order (stable), when all are
    // this service's values; any other kind of value among them: unchanged.
    static StockPriceValues orderedStockValues(const TickerList &tickers, const StockPriceValues &values);

    // Sends "TwelveData.error" with the service's code and message.
    void logServiceError(qint64 code, const QString &message) const;

    struct Service;

private:
    QString m_apiKey;
    std::shared_ptr<const Service> m_service; // null while off
};
