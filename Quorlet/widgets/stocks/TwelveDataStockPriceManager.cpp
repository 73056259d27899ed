/*
 * Fetches quotes, prices, chart histories and symbol searches and hands them out through
 * callbacks. An updateDataFor call makes one UpdateRun, in which a ticker passes through a chain:
 * quote, current price if the market is open, report, history, second report. The completion
 * therefore comes several times, with the values gathered so far in order of arrival;
 * orderedStockValues restores the order of the tickers. Values in the run change under its lock
 * and go out as copies. Without a usable key and address there is no Service, and calls are
 * answered at once without a request.
 */
#include "widgets/stocks/TwelveDataStockPriceManager.h"

#include "core/AnalityManager.h"
#include "platform/FetchURLData.h"
#include "platform/Offline.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <climits>

namespace {
// Per-request lines are debug output: the quotes refresh every couple of minutes.
Q_LOGGING_CATEGORY(lcStocks, "quorlet.stocks", QtInfoMsg)
} // namespace

// Root and key, constant once made. Runs share ownership of it and their callbacks do not capture
// the manager, so a late response can still be handled after the manager is gone.
struct TwelveDataStockPriceManager::Service
{
    QString root;
    QString apiKey;

    // root + path + the query, every value percent-encoded (so "&", "#", "+"
    // and spaces in a symbol or a search stay inside their value).
    QString requestText(const QString &path, const QList<QPair<QString, QString>> &items) const
    {
        QUrl url(root + path);
        QUrlQuery query;
        // Slash and colon are exempt from the encoding, so "EUR/USD" and "ABC:EXCH" stay as
        // written, while "A&B" becomes "A%26B" and cannot start a new item.
        for (const auto &[key, value] : items)
            query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value, "/:")));
        url.setQuery(query);
        return url.toString(QUrl::FullyEncoded);
    }
    // A service text without the key, should the service ever echo it.
    QString withoutKey(QString text) const
    {
        if (!apiKey.isEmpty())
            text.replace(apiKey, QStringLiteral("<key>"));
        return text;
    }
};

namespace {

using Service = TwelveDataStockPriceManager::Service;
using ServicePtr = std::shared_ptr<const Service>;
using ValuePtr = std::shared_ptr<TWDStockQuotaValue>;

// success tells whether a body came, not whether it could be decoded; an unreadable body is
// reported separately by handleDecodingError.
void logRequestEvent(const char *type, bool success)
{
    AnalityManager::logEvent(QStringLiteral("TwelveData.request"),
                             {{QStringLiteral("type"), QString::fromLatin1(type)},
                              {QStringLiteral("success"), success}});
}

void sendServiceError(const Service *service, qint64 code, const QString &message)
{
    // A code outside the range of int stays a 64-bit value instead of being cut: 429 is sent as an
    // int, 5000000000 as a qint64. service may be null, as it is while quotes are off, and then
    // there is no key to take out.
    QVariant codeValue = code;
    if (code >= INT_MIN && code <= INT_MAX)
        codeValue = int(code);
    AnalityManager::logEvent(QStringLiteral("TwelveData.error"),
                             {{QStringLiteral("code"), codeValue},
                              {QStringLiteral("message"), service ? service->withoutKey(message) : message}});
}

// A body that is not the record asked for: the service's error object, if it
// is one, becomes an event; the log says what did not read.
void handleDecodingError(const Service &service, const QByteArray &body, const QString &error)
{
    // Only a whole-number "code" together with a string "message" makes an event. The log line
    // below is written in both cases.
    if (const std::optional<TWDErrror> e = TWDErrror::decode(body))
        sendServiceError(&service, e->code, e->message);
    qCInfo(lcStocks).noquote() << QStringLiteral("[STOCKS] error = ") + error;
}

// One call of updateDataFor: the values gathered so far, shared by all of
// its responses. Responses come one at a time on the URL session's thread;
// the lock only matters when a request fails at once on the caller's thread.
struct UpdateRun
{
    ServicePtr service;
    QString interval;
    // Called once for a failed quote and twice for a good one, before and after its history, so it
    // has to bear repeated calls.
    StockPriceManager::UpdateCompletion completion;
    QMutex lock;
    // Holds just the tickers whose quote was read, in order of arrival. The pointers are shared
    // with the history callbacks, which change these values in place.
    QList<ValuePtr> values;

    // Copies, so that nothing handed out changes afterwards.
    StockPriceValues snapshot()
    {
        // The lock ends with this method, so completions run without it. QMutex is not recursive
        // by default: a completion called under it would deadlock if it led to another snapshot on
        // the same thread.
        QMutexLocker locker(&lock);
        StockPriceValues copies;
        copies.reserve(values.size());
        for (const ValuePtr &v : values)
            copies.append(std::make_shared<const TWDStockQuotaValue>(*v));
        return copies;
    }
};
using RunPtr = std::shared_ptr<UpdateRun>;

// Runs after the quote has been reported and fills in the chart of a value that is already in the
// run. The request uses the bare symbol, without the exchange.
void requestHistory(const RunPtr &run, const Ticker &ticker, const ValuePtr &value)
{
    const QString text = run->service->requestText(
        QStringLiteral("/time_series"), {{QStringLiteral("symbol"), TwelveDataStockPriceManager::symbolText(ticker.ticker())},
                                         {QStringLiteral("interval"), run->interval},
                                         {QStringLiteral("apikey"), run->service->apiKey}});
    fetchURLData(
        text,
        [run, ticker, value](const std::optional<QByteArray> &body, int) {
            logRequestEvent("history", body.has_value());
            QList<StockPriceHistory> points;
            if (body) {
                QString error;
                if (const std::optional<TWDHistoryResult> result = TWDHistoryResult::decode(*body, &error))
                    points = TwelveDataStockPriceManager::historyPoints(result->values);
                else
                    handleDecodingError(*run->service, *body, error);
            }
            // A request that failed (no answer, the service's error, out of
            // credits) or an answer without one point to draw brings no
            // history: the quote is left without one of its own, so that a
            // widget keeps the chart it draws until a history arrives.
            if (!points.isEmpty()) {
                // A snapshot may be copying this value, so it changes under the lock. The scope
                // must close before the snapshot below, which takes the same mutex.
                QMutexLocker locker(&run->lock);
                value->setHistory(points);
            }
            qCDebug(lcStocks).noquote() << QStringLiteral("[request] did updatequote history ") + ticker.ticker();
            // Reports even when no history came; the copy then still answers false to
            // hasOwnHistory.
            run->completion(run->snapshot());
        },
        TwelveDataStockPriceManager::kTransferTimeoutMs);
}

// The point where a ticker's quote chain ends, well or badly. A null value means the quote failed:
// that is reported as nothing, no history is requested, and the run's other tickers carry on.
void quoteDone(const RunPtr &run, const Ticker &ticker, const ValuePtr &value)
{
    if (!value) {
        run->completion(std::nullopt);
        return;
    }
    {
        QMutexLocker locker(&run->lock);
        // Done before the value joins the list, so no snapshot holds it without its exchange, by
        // which orderedStockValues finds its place.
        value->updateWithTicker(ticker);
        run->values.append(value);
    }
    qCDebug(lcStocks).noquote() << QStringLiteral("[request] did updatequote for ") + ticker.ticker();
    // Reported before the history is requested, so the price can be shown without waiting for the
    // chart.
    run->completion(run->snapshot());
    requestHistory(run, ticker, value);
}

void requestCurrentPrice(const RunPtr &run, const Ticker &ticker, const ValuePtr &value)
{
    const QString text = run->service->requestText(
        QStringLiteral("/price"),
        {{QStringLiteral("symbol"), TwelveDataStockPriceManager::symbolText(ticker.tickerWithExchange())},
         {QStringLiteral("apikey"), run->service->apiKey}});
    fetchURLData(
        text,
        [run, ticker, value](const std::optional<QByteArray> &body, int) {
            logRequestEvent("current_price", body.has_value());
            if (body) {
                QString error;
                if (const std::optional<TWDStockPrice> price = TWDStockPrice::decode(*body, &error))
                    value->updateWithPrice(*price); // not handed out yet: no one else sees it
                else
                    handleDecodingError(*run->service, *body, error);
            }
            // Reached whether or not a price came: when that request fails or does not decode, the
            // quote goes on with its close.
            quoteDone(run, ticker, value);
        },
        TwelveDataStockPriceManager::kTransferTimeoutMs);
}

void requestQuote(const RunPtr &run, const Ticker &ticker)
{
    const QString text = run->service->requestText(
        QStringLiteral("/quote"),
        {{QStringLiteral("symbol"), TwelveDataStockPriceManager::symbolText(ticker.tickerWithExchange())},
         {QStringLiteral("apikey"), run->service->apiKey}});
    fetchURLData(
        text,
        [run, ticker](const std::optional<QByteArray> &body, int) {
            logRequestEvent("quote", body.has_value());
            if (!body) {
                quoteDone(run, ticker, nullptr);
                return;
            }
            QString error;
            const std::optional<TWDStockQuota> quote = TWDStockQuota::decode(*body, &error);
            if (!quote) {
                handleDecodingError(*run->service, *body, error);
                quoteDone(run, ticker, nullptr);
                return;
            }
            // The value belongs to this chain alone until quoteDone adds it to the run, so the
            // price step can change it without the lock.
            auto value = std::make_shared<TWDStockQuotaValue>(quote->value());
            // With the market closed the close stands as the price, and the extra request is left
            // out.
            if (quote->is_market_open)
                requestCurrentPrice(run, ticker, value);
            else
                quoteDone(run, ticker, value);
        },
        TwelveDataStockPriceManager::kTransferTimeoutMs);
}

} // namespace

TwelveDataStockPriceManager::TwelveDataStockPriceManager(const QString &apiKey, QObject *parent)
    : TwelveDataStockPriceManager(apiKey, serviceRootFromSettings(), parent)
{
}

TwelveDataStockPriceManager::TwelveDataStockPriceManager(const QString &apiKey, const QString &serviceRoot,
                                                         QObject *parent)
    : QObject(parent)
    , m_apiKey(isWellFormedKey(apiKey) ? apiKey : QString())
{
    // Key and address are checked in turn and the first obstacle is the one logged. The texts name
    // the setting concerned but do not repeat its value.
    QString reason;
    if (m_apiKey.isEmpty()) {
        reason = QStringLiteral("no API key in the settings (\"%1\", 32 lower-case hex digits)")
                     .arg(QLatin1String(kApiKeySetting));
    } else if (serviceRoot.trimmed().isEmpty()) {
        reason = QStringLiteral("no service address in the settings (\"%1\")").arg(QLatin1String(kServiceRootSetting));
    } else {
        const QString root = usableServiceRoot(serviceRoot.trimmed(), &reason);
        if (!root.isEmpty())
            m_service = std::make_shared<const Service>(Service{root, m_apiKey});
    }
    // A null m_service is the one mark that quotes are off; updateDataFor and searchWithString
    // both test it before they make a request.
    if (!m_service)
        qCInfo(lcStocks).noquote() << QStringLiteral("[STOCKS] quotes are off: ") + reason;
}

QString TwelveDataStockPriceManager::apiKeyFromSettings()
{
    // Trimmed before the check, so spaces or a line break around the key do no harm. A malformed
    // key reads the same as none.
    const QString key = UserDefaults::standard().stringForKey(QString::fromLatin1(kApiKeySetting)).trimmed();
    return isWellFormedKey(key) ? key : QString();
}

bool TwelveDataStockPriceManager::isWellFormedKey(const QString &key)
{
    if (key.size() != 32)
        return false;
    for (const QChar c : key) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

QString TwelveDataStockPriceManager::serviceRootFromSettings()
{
    return UserDefaults::standard().stringForKey(QString::fromLatin1(kServiceRootSetting)).trimmed();
}

QString TwelveDataStockPriceManager::usableServiceRoot(const QString &text, QString *reason)
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QString();
    };
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // requestText joins root and path as plain text and then sets the query. A root with a query
    // or fragment of its own would swallow the path, so it is refused along with one that carries
    // user info.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return refuse(QStringLiteral("the service address (\"%1\") is not an http(s) address")
                          .arg(QLatin1String(kServiceRootSetting)));
    // An address on this machine is exempt from both rules below: it may be used offline and over
    // plain http.
    const bool loopback = Offline::isLoopback(url);
    if (Offline::isOffline() && !loopback)
        return refuse(QStringLiteral("offline, and the service address is not on this machine"));
    if (scheme != QLatin1String("https") && !loopback)
        return refuse(QStringLiteral("the API key would travel over plain http"));
    QString root = url.toString(QUrl::FullyEncoded);
    // Request paths begin with a slash, so a root ending in "/v1/" is cut to "/v1" and gives
    // "/v1/quote" without a double slash.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

void TwelveDataStockPriceManager::updateDataFor(const TickerList &tickers, int frequency,
                                                UpdateCompletion completition)
{
    // With no tickers the completion is not called at all, so a caller must not wait for it.
    if (tickers.isEmpty() || !completition)
        return;
    if (!m_service) {
        // Said once when made; each caller hears of it as a failed request.
        completition(std::nullopt);
        return;
    }
    for (const Ticker &ticker : tickers)
        qCDebug(lcStocks).noquote() << QStringLiteral("[request] will request ") + ticker.ticker();
    // Kept alive by the callbacks that capture it, until the last response is done. Each call gets
    // its own run, so the values of two overlapping updates do not mix.
    auto run = std::make_shared<UpdateRun>();
    run->service = m_service;
    run->interval = intervalFor(frequency);
    run->completion = std::move(completition);
    // Requests start without waiting for one another. With three tickers of which one quote fails,
    // the completion comes five times: two for each good ticker and one for the failed one.
    for (const Ticker &ticker : tickers)
        requestQuote(run, ticker);
}

void TwelveDataStockPriceManager::searchWithString(const QString &text, SearchResult result)
{
    if (!result)
        return;
    if (!m_service) {
        // The searched text goes back with every answer, failures included, so a caller can tell
        // which search an answer belongs to. A failure looks like a search without matches.
        result({}, text);
        return;
    }
    const QString request = m_service->requestText(
        QStringLiteral("/symbol_search"), {{QStringLiteral("symbol"), text}, {QStringLiteral("show_plan"), QStringLiteral("true")}});
    fetchURLData(
        request,
        [text, result](const std::optional<QByteArray> &body, int) {
            logRequestEvent("search", body.has_value());
            if (!body) {
                result({}, text);
                return;
            }
            QString error;
            const std::optional<TWDSearchResult> found = TWDSearchResult::decode(*body, &error);
            if (!found) {
                // A search answer that cannot be read is only logged; unlike the quote requests,
                // it sends no error event.
                qCInfo(lcStocks).noquote() << QStringLiteral("[STOCKS] error = ") + error;
                result({}, text);
                return;
            }
            result(found->tickers(), text);
        },
        kTransferTimeoutMs);
}

QString TwelveDataStockPriceManager::intervalFor(int frequency)
{
    static const char *const intervals[] = {"5min", "15min", "30min", "1h", "4h", "1day", "1week", "1month"};
    // The upper bound is the last index of the table, so the two must change together. Values
    // outside it, such as -1 or 8, give "1day".
    if (frequency < 0 || frequency > 7)
        frequency = 5;
    return QString::fromLatin1(intervals[frequency]);
}

QString TwelveDataStockPriceManager::symbolText(const QString &symbol)
{
    QString text = symbol;
    // Applied when a request is built, so a ticker kept as "BTC-USD" is asked for as "BTC/USD"
    // while the ticker itself, and with it its identity, stays unchanged.
    text.replace(QLatin1Char('-'), QLatin1Char('/'));
    return text;
}

std::optional<qint64> TwelveDataStockPriceManager::historyDate(const QString &text)
{
    // Digits only, read field by field: no locale, no time zone of the user's
    // (whose gaps and repeated hours would lose or reorder points).
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    // The time is an optional group: a date alone captures three fields and stays at midnight, a
    // full text captures six.
    if (m.lastCapturedIndex() >= 6)
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digits, not ranges: month 13 or hour 25 matches it and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
}

QList<StockPriceHistory> TwelveDataStockPriceManager::historyPoints(const QList<TWDHistoryResult::Values> &values)
{
    QList<StockPriceHistory> points;
    points.reserve(values.size());
    for (const TWDHistoryResult::Values &v : values) {
        const std::optional<double> price = readQuotedPrice(v.close);
        const std::optional<qint64> seconds = historyDate(v.datetime);
        // A point whose price or date cannot be read is dropped by itself and the rest stay, in
        // the order the service sent them.
        const std::optional<StockPriceHistory> point = StockPriceHistory::makeWithSeconds(
            price, seconds ? std::optional<double>(double(*seconds)) : std::nullopt);
        if (point)
            points.append(*point);
    }
    return points;
}

StockPriceValues TwelveDataStockPriceManager::orderedStockValues(const TickerList &tickers,
                                                                 const StockPriceValues &values)
{
    // A list with even one value of another kind comes back untouched. A null entry fails the cast
    // too, so the loop further down can use its pointers without a check.
    for (const StockPriceValuePtr &v : values) {
        if (!dynamic_cast<const TWDStockQuotaValue *>(v.get()))
            return values;
    }
    QStringList keys;
    keys.reserve(tickers.size());
    for (const Ticker &t : tickers)
        keys.append(t.tickerWithExchange());
    QList<QPair<qsizetype, StockPriceValuePtr>> kept;
    for (const StockPriceValuePtr &v : values) {
        // With tickers one, two, three and values arriving as three, one, other, the positions are
        // 2, 0 and -1: "other" is dropped and the result is one, three.
        const qsizetype position = keys.indexOf(v->tickerWithExchange());
        if (position >= 0)
            kept.append({position, v});
    }
    // A repeated ticker finds the position of its first mention, so its values tie; the stable
    // sort keeps those in order of arrival.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    StockPriceValues result;
    result.reserve(kept.size());
    for (const auto &[position, v] : kept)
        result.append(v);
    return result;
}

void TwelveDataStockPriceManager::logServiceError(qint64 code, const QString &message) const
{
    sendServiceError(m_service.get(), code, message);
}
