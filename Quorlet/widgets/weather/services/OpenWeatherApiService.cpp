/*
 * Fetches forecasts and place searches over HTTP and hands the results to completions. A forecast
 * request waits in a shared queue, then is answered from the shared cache or fetched, decoded,
 * stored and delivered. A search skips both queue and cache. Each path through a queued job must
 * end in one call of done, after the completion. Failures of any kind reach the caller as a null
 * record or an empty list, with the reason in the log at most.
 */
#include "widgets/weather/services/OpenWeatherApiService.h"

#include "core/AnalityManager.h"
#include "platform/FetchURLData.h"
#include "platform/Queues.h"
#include "uikit/Localization.h"
#include "widgets/weather/model/JsonDecoding.h"
#include "widgets/weather/model/OWAWeatherData.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherExchangeQueue.h"

#include <QDebug>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <charconv>
#include <cmath>

namespace {

// Shared by all instances and read when a fetch starts, so a change affects later transfers. It is
// atomic because it may be set and read on different threads.
std::atomic<int> g_transferTimeoutMs{30000};

const QString kService = QStringLiteral("searvice");
const QString kServiceName = QStringLiteral("weatherApi");

void logEvent(const char *name)
{
    AnalityManager::logEvent(QString::fromLatin1(name), {{kService, kServiceName}});
}

// A query value percent-encoded in full except the characters a coordinate
// pair needs as they are; '&', '=', '+', '#' and blanks never reach the
// server unencoded.
QString encodeValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(",")));
}

QString withQuery(const QString &base, const QString &path, const QList<QPair<QString, QString>> &items)
{
    // Names and values are encoded before they enter the query, since QUrlQuery leaves a '+' as it
    // is and servers may read that as a blank. A search for "a&b" travels as "a%26b", and strict
    // mode keeps that sequence from being encoded a second time.
    QUrlQuery query;
    for (const auto &item : items)
        query.addQueryItem(encodeValue(item.first), encodeValue(item.second));
    QUrl url(base + path);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

OpenWeatherApiService::OpenWeatherApiService()
    : OpenWeatherApiService(WeatherSettings::forecast())
{
}

// Settings are fixed for the life of the object. Without them the address functions return an
// empty string and requests complete without a fetch.
OpenWeatherApiService::OpenWeatherApiService(std::optional<WeatherSettings::Forecast> settings)
    : m_settings(std::move(settings))
{
}

WeatherCacheService &OpenWeatherApiService::cache()
{
    // One cache for all instances, so services made separately share answers. It is allocated and
    // not deleted, which keeps it usable by callbacks that run while the program shuts down; the
    // queue below is held the same way.
    static WeatherCacheService *c = new WeatherCacheService();
    return *c;
}

WeatherExchangeQueue &OpenWeatherApiService::queue()
{
    static WeatherExchangeQueue *q = new WeatherExchangeQueue();
    return *q;
}

void OpenWeatherApiService::setTransferTimeoutForTesting(int milliseconds) { g_transferTimeoutMs = milliseconds; }
int OpenWeatherApiService::transferTimeout() { return g_transferTimeoutMs; }

QString OpenWeatherApiService::coordinateText(float value)
{
    char buffer[64];
    // to_chars gives the shortest text that reads back as the same float and ignores the locale,
    // so the decimal sign is a point even where the user's is a comma. That matters because a
    // comma separates the two coordinates. A whole number gets a fraction: 52 becomes "52.0",
    // while 52.52 and exponent forms stay as they are.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString OpenWeatherApiService::languageCode()
{
    const QString key = QStringLiteral("locale_key");
    const QString text = Localization::localized(key);
    // A text equal to its key counts as untranslated and falls back to English. Otherwise the
    // first two characters are the code, so "pt-BR" gives "pt".
    if (text == key || text.isEmpty())
        return QStringLiteral("en");
    return text.left(2);
}

QString OpenWeatherApiService::forecastUrl(const WeatherLocation &place) const
{
    if (!m_settings)
        return QString();
    // Latitude first.
    return withQuery(m_settings->baseUrl, QStringLiteral("/v1/forecast.json"),
                     {{QStringLiteral("key"), m_settings->apiKey},
                      {QStringLiteral("q"), coordinateText(place.latitude) + QLatin1Char(',')
                                                + coordinateText(place.longitude)},
                      {QStringLiteral("days"), QStringLiteral("7")},
                      {QStringLiteral("aqi"), QStringLiteral("no")},
                      {QStringLiteral("alerts"), QStringLiteral("no")},
                      {QStringLiteral("lang"), languageCode()}});
}

QString OpenWeatherApiService::searchUrl(const QString &text) const
{
    if (!m_settings)
        return QString();
    return withQuery(m_settings->baseUrl, QStringLiteral("/v1/search.json"),
                     {{QStringLiteral("key"), m_settings->apiKey}, {QStringLiteral("q"), text}});
}

void OpenWeatherApiService::requestWeather(const WeatherLocation &place, WeatherCompletion completion)
{
    if (!m_settings) {
        // Posted instead of called directly, so the completion runs after this function has
        // returned, as WeatherService promises.
        MainQueue::async([completion] {
            if (completion)
                completion(nullptr);
        });
        return;
    }
    qInfo("[WEATHER] make request");
    // Built here so that the job below captures values and not this object; the service may be
    // destroyed while its request still waits. The address keeps the settings and language of the
    // moment of asking.
    const QString url = forecastUrl(place);
    queue().enqueue([place, completion, url](WeatherExchangeQueue::Done done) {
        // The cache is checked when the job runs, not when the request is made, so an answer
        // stored while this one waited saves a fetch. The stored place is matched by the one-sided
        // comparison described at WeatherLocation.
        if (WeatherDataPtr cached = cache().findData(place)) {
            if (completion)
                completion(cached);
            done();
            return;
        }
        WeatherServiceAnalitics::logRequest(WeatherServiceAnalitics::RequestType::weather,
                                            WeatherServiceAnalitics::ServiceType::WeatherApi);
        logEvent("weather.willRequest");
        fetchURLData(
            url,
            [place, completion, done](const std::optional<QByteArray> &body, int status) {
                // The answer is handled on the main thread, where the cache lives.
                MainQueue::async([place, completion, done, body, status] {
                    if (!body) {
                        if (completion)
                            completion(nullptr);
                        done();
                        logEvent("weather.didReceiveError");
                        return;
                    }
                    if (status < 200 || status > 299) {
                        // An error page is not a forecast.
                        qInfo("[WEATHER] forecast service answered with status %d", status);
                        logEvent("weather.didReceiveError");
                        if (completion)
                            completion(nullptr);
                        done();
                        return;
                    }
                    logEvent("weather.didReceiveResponse");
                    std::shared_ptr<OWAWeatherData> data;
                    // A decoding error leaves data null, and control still runs on to the
                    // completion and to done. Letting it escape would skip both.
                    try {
                        data = OWAWeatherData::fromAnswer(JsonDecoding::parseObject(*body));
                    } catch (const JsonDecodeError &error) {
                        qInfo().noquote() << QStringLiteral("error = ") + error.description;
                    }
                    if (data) {
                        // The name is set before storing, so the cached record carries the name
                        // that was asked for and not the service's own. Failed answers are not
                        // stored, and the next request tries again.
                        data->setLocation(place.location);
                        cache().storeData(data, place);
                    }
                    if (completion)
                        completion(data);
                    done();
                });
            },
            transferTimeout());
    });
}

// One bad entry discards the whole list, while an empty array is a valid answer with no places.
// The error pointer may be null; when given, it is written on failure alone.
std::optional<QList<SearchedCities>> OpenWeatherApiService::decodeSearch(const QByteArray &body, QString *error)
{
    using namespace JsonDecoding;
    try {
        const QJsonArray list = parseArray(body);
        QList<SearchedCities> result;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString path = QStringLiteral("[%1]").arg(i);
            // The empty path makes the error text read "[2]" for the third entry, in line with the
            // path used for its keys.
            const QJsonObject o = objectAt(list, i, QString());
            SearchedCities city;
            city.name = string(o, "name", path);
            city.region = string(o, "region", path);
            city.country = string(o, "country", path);
            city.lat = float(number(o, "lat", path));
            city.lon = float(number(o, "lon", path));
            result << city;
        }
        return result;
    } catch (const JsonDecodeError &e) {
        if (error)
            *error = e.description;
        return std::nullopt;
    }
}

void OpenWeatherApiService::searchLocations(const QString &text, SearchCompletion completion)
{
    if (!m_settings) {
        MainQueue::async([completion] {
            if (completion)
                completion({});
        });
        return;
    }
    WeatherServiceAnalitics::logRequest(WeatherServiceAnalitics::RequestType::search,
                                        WeatherServiceAnalitics::ServiceType::WeatherApi);
    fetchURLData(
        searchUrl(text),
        [completion](const std::optional<QByteArray> &body, int) {
            // An absent body, an unreadable answer and a search without hits all give an empty
            // list, so the caller cannot tell them apart. The status is not looked at here; a body
            // that is not a list of places fails in decodeSearch.
            MainQueue::async([completion, body] {
                QList<SearchedCities> cities;
                if (body) {
                    QString error;
                    if (auto decoded = decodeSearch(*body, &error))
                        cities = *decoded;
                    else
                        qInfo().noquote() << QStringLiteral("error = ") + error;
                }
                if (completion)
                    completion(cities);
            });
        },
        transferTimeout());
}
