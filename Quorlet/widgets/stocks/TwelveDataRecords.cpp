/*
 * Turns the JSON answers of the quote service into records and their number texts into figures fit
 * to show. A decode parses the body into an object, pulls the members through a Reader and returns
 * a full record or nothing. A decoded quote becomes a TWDStockQuotaValue, which can then take a
 * current price and its ticker's exchange. Number texts are read by readDecimal throughout, so
 * range checks, rounding and the direction of a change agree on what counts as a number.
 */
#include "widgets/stocks/TwelveDataRecords.h"

#include "platform/text/OutsideText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>

std::optional<double> readDecimal(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e'
                             || u == u'E';
        if (!allowed)
            return std::nullopt; // also keeps out "nan", "inf" and spaces
        bytes.append(char(u));
    }
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // from_chars takes no leading plus; a sign may still only come once.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '+' || *begin == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // Covers three failures: a value out of range ("1e999"), a text that starts as a number but
    // does not end as one ("1.2.3" stops at the second point), and a result that is not finite.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString decimalText(const QString &text, int decimals)
{
    const std::optional<double> value = readDecimal(text);
    if (!value)
        return text;
    // The largest double has 309 digits before the point; with a sign, the point and 20 decimals
    // that makes 331 characters, so the clamp keeps the output within the 400-byte buffer.
    decimals = std::clamp(decimals, 0, 20);
    char buffer[400];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return text;
    // to_chars writes no terminating zero, so the length has to come from ptr.
    return QString::fromLatin1(buffer, int(ptr - buffer));
}

std::optional<double> readQuotedPrice(const QString &text)
{
    const std::optional<double> value = readDecimal(text);
    // The limit itself still passes and the sign plays no part: 1e12 is accepted, 1e13 is not.
    if (!value || std::fabs(*value) > kMaximumQuotedPrice)
        return std::nullopt;
    return value;
}

std::optional<double> readPercentChange(const QString &text)
{
    const std::optional<double> value = readDecimal(text);
    if (!value || std::fabs(*value) > kMaximumPercentChange)
        return std::nullopt;
    return value;
}

namespace {

// A number no market has is shown as no number at all; any other text as it
// came, a number with two decimals.
QString priceText(const QString &text)
{
    // Two readings tell the cases apart: "2e12" is a number but out of range and gives an empty
    // text, "N/A" is no number and passes through, "182.5" becomes "182.50".
    if (readDecimal(text) && !readQuotedPrice(text))
        return QString();
    return decimalText(text, 2);
}

// Reads members of one JSON object, remembering the first failure.
class Reader
{
public:
    // error may be null; ok() then is the one sign of a failure. A target that is given must
    // outlive the reader.
    Reader(const QJsonObject &object, QString *error) : m_object(object), m_error(error) {}
    bool ok() const { return m_ok; }

    // A failed read gives an empty text and goes on, so a decode can read its members in a row and
    // test ok() once at the end. The other getters work the same way with their own empty values.
    QString string(const char *key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isString())
            fail(key, v, "a string");
        // Names, symbols and figures are shown as they came: in their
        // one-line form, and no answer's text is kept whole.
        return OutsideText::oneLine(v.toString());
    }
    bool boolean(const char *key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isBool())
            fail(key, v, "a Boolean");
        return v.toBool();
    }
    qint64 integer(const char *key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        const double d = v.toDouble();
        // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53, the limit
        // used here. 429 passes; 429.5 and the string "429" fail.
        if (!v.isDouble() || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0) {
            fail(key, v, "an integer");
            return 0;
        }
        return qint64(d);
    }
    QJsonArray array(const char *key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isArray())
            fail(key, v, "an array");
        return v.toArray();
    }
    QJsonObject object(const char *key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isObject())
            fail(key, v, "an object");
        return v.toObject();
    }
    void fail(const QString &description)
    {
        // An empty description: a nested reader has already said why.
        if (m_ok && m_error && !description.isEmpty())
            *m_error = description;
        // Set even when no text was written, since callers decide by ok() and not by the error
        // text.
        m_ok = false;
    }

private:
    // A null member counts as present with the wrong type: "close": null reports that "close" is
    // not a string. The text names the key and the expected type, not the value found.
    void fail(const char *key, const QJsonValue &v, const char *expected)
    {
        if (v.isUndefined())
            fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        else
            fail(QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)));
    }
    // Held by value because element readers are built from temporaries such as v.toObject(), which
    // are gone after that statement.
    QJsonObject m_object;
    QString *m_error;
    bool m_ok = true;
};

std::optional<QJsonObject> bodyObject(const QByteArray &body, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("the body is not JSON (%1 at %2)").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    // Valid JSON can still be an array at the top, which has no members to read by name.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the body is not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

} // namespace

std::optional<TWDStockQuota> TWDStockQuota::decode(const QByteArray &body, QString *error)
{
    const std::optional<QJsonObject> o = bodyObject(body, error);
    if (!o)
        return std::nullopt;
    // A body with just "code" and "message" fails here at "symbol"; the caller can then try it as
    // a TWDErrror.
    Reader r(*o, error);
    TWDStockQuota q;
    q.symbol = r.string("symbol");
    q.name = r.string("name");
    q.percent_change = r.string("percent_change");
    q.close = r.string("close");
    q.is_market_open = r.boolean("is_market_open");
    if (!r.ok())
        return std::nullopt;
    return q;
}

// The constructor reads this record through the StockPriceValue getters and works out the colour
// anew, so the fixed Fell of changeColor() does not reach the widget.
TWDStockQuotaValue TWDStockQuota::value() const { return TWDStockQuotaValue(*this); }

std::optional<TWDStockPrice> TWDStockPrice::decode(const QByteArray &body, QString *error)
{
    const std::optional<QJsonObject> o = bodyObject(body, error);
    if (!o)
        return std::nullopt;
    Reader r(*o, error);
    TWDStockPrice p{r.string("price")};
    if (!r.ok())
        return std::nullopt;
    return p;
}

std::optional<TWDHistoryResult> TWDHistoryResult::decode(const QByteArray &body, QString *error)
{
    const std::optional<QJsonObject> o = bodyObject(body, error);
    if (!o)
        return std::nullopt;
    Reader r(*o, error);
    TWDHistoryResult result;
    // A missing "values" comes back as an empty array: the loop does not run and the check after
    // it reports the failure. An array that is present but empty is a success without points.
    const QJsonArray values = r.array("values");
    for (const QJsonValue &v : values) {
        if (!r.ok())
            break;
        if (!v.isObject()) {
            r.fail(QStringLiteral("an element of \"values\" is not an object"));
            break;
        }
        // Writes to the same error text as the outer reader, so the detail about the element
        // survives when the outer one is failed with an empty description.
        Reader element(v.toObject(), error);
        Values point;
        point.datetime = element.string("datetime");
        point.close = element.string("close");
        if (!element.ok()) {
            r.fail(QString()); // the element already said why
            break;
        }
        result.values.append(point);
    }
    if (!r.ok())
        return std::nullopt;
    return result;
}

std::optional<TWDSearchResult> TWDSearchResult::decode(const QByteArray &body, QString *error)
{
    const std::optional<QJsonObject> o = bodyObject(body, error);
    if (!o)
        return std::nullopt;
    Reader r(*o, error);
    TWDSearchResult result;
    const QJsonArray data = r.array("data");
    for (const QJsonValue &v : data) {
        if (!r.ok())
            break;
        if (!v.isObject()) {
            r.fail(QStringLiteral("an element of \"data\" is not an object"));
            break;
        }
        Reader element(v.toObject(), error);
        TWDSearchResultItem item;
        item.symbol = element.string("symbol");
        item.instrument_name = element.string("instrument_name");
        item.exchange = element.string("exchange");
        const QJsonObject access = element.object("access");
        // Read only while the element is sound. A fresh reader on the empty object of a failed
        // read would overwrite the first reason with "global" being missing.
        if (element.ok()) {
            Reader accessReader(access, error);
            item.access.global = accessReader.string("global");
            if (!accessReader.ok())
                element.fail(QString());
        }
        // A failure climbs from access to element to the whole result, so one bad match refuses
        // the entire answer.
        if (!element.ok()) {
            r.fail(QString());
            break;
        }
        result.data.append(item);
    }
    if (!r.ok())
        return std::nullopt;
    return result;
}

const QStringList &TWDSearchResult::excludedSearchSymbols()
{
    static const QStringList symbols{QStringLiteral("GJEB40.PR.RO"),  QStringLiteral("KGCN"),
                                     QStringLiteral("HELK19.PR.RO"),  QStringLiteral("HELG43.PR.RO"),
                                     QStringLiteral("H11124"),        QStringLiteral("KFS54.PR.RO"),
                                     QStringLiteral("FGLBTX"),        QStringLiteral("FGLR.USD"),
                                     QStringLiteral("HJGSB19.PR.RO")};
    return symbols;
}

TickerList TWDSearchResult::tickers() const
{
    TickerList result;
    for (const TWDSearchResultItem &item : data) {
        // The symbol is compared exactly and without its exchange.
        if (item.access.global == QLatin1String("Level C") || excludedSearchSymbols().contains(item.symbol))
            continue;
        Ticker t(item.exchange + QLatin1String(": ") + item.instrument_name, item.symbol);
        // The exchange goes into the name for display and is set here as well, because identity
        // and requests use this field and not the name.
        t.setExchange(item.exchange);
        result.append(t);
    }
    return result;
}

std::optional<TWDErrror> TWDErrror::decode(const QByteArray &body, QString *error)
{
    const std::optional<QJsonObject> o = bodyObject(body, error);
    if (!o)
        return std::nullopt;
    Reader r(*o, error);
    TWDErrror e;
    e.code = r.integer("code");
    e.message = r.string("message");
    if (!r.ok())
        return std::nullopt;
    return e;
}

// Until updateWithTicker is called, the value answers the bare symbol as its tickerWithExchange.
// The colour copied here is provisional, as each branch below sets it again.
TWDStockQuotaValue::TWDStockQuotaValue(const StockPriceValue &value)
    : m_ticker(value.ticker())
    , m_fullName(value.fullName())
    , m_changeColor(value.changeColor())
    , m_priceString(priceText(value.priceString()))
    , m_tickerWithExchange(value.ticker())
{
    const QString change = value.change();
    if (readDecimal(change) && !readPercentChange(change)) {
        // A number, but none a market has: no change to show.
        m_change.clear();
        m_changeColor = int(StockPriceValueChangeColor::Unchanged);
    } else if (const std::optional<double> number = readPercentChange(change)) {
        m_change = decimalText(change, 2) + QLatin1Char('%');
        // The sign comes from the number before rounding: a change of 0.001 shows as "0.00%" and
        // still counts as Rose.
        m_changeColor = int(*number > 0 ? StockPriceValueChangeColor::Rose
                            : *number < 0 ? StockPriceValueChangeColor::Fell
                                          : StockPriceValueChangeColor::Unchanged);
    } else {
        // "N/A" or nothing: shown as it came, neither a fall nor a per cent.
        m_change = change;
        m_changeColor = int(StockPriceValueChangeColor::Unchanged);
    }
}

void TWDStockQuotaValue::updateWithTicker(const Ticker &ticker)
{
    // Call this once per value: a second call would put the exchange in front of the name again.
    if (ticker.exchange() && !ticker.exchange()->isEmpty())
        m_fullName = *ticker.exchange() + QLatin1String(": ") + m_fullName;
    m_tickerWithExchange = ticker.tickerWithExchange();
}

void TWDStockQuotaValue::updateWithPrice(const TWDStockPrice &price)
{
    // A current price no market has leaves the close shown.
    if (readDecimal(price.price) && !readQuotedPrice(price.price))
        return;
    // A text that is no number, such as "N/A", replaces the close as it came. The change and its
    // colour stay those of the quote.
    m_priceString = decimalText(price.price, 2);
}
