/*
 * Fetches weather from a REST service with a signed bearer token and hands the result to the
 * caller's completion. A request is built with the current token at once and then waits in a queue
 * shared by the instances; when its turn comes, the shared cache is asked first and only a miss
 * goes to the network. The answer is taken to the main queue, decoded, stored and delivered, while
 * a failure delivers null. Each path through an exchange has to reach done(), or the requests
 * behind it never start.
 */
#include "widgets/weather/services/WeatherKitRestService.h"

#include "core/AnalityManager.h"
#include "platform/FetchURLData.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/URLSession.h"
#include "platform/security/JWTSigner.h"
#include "platform/system/SystemWake.h"
#include "widgets/weather/model/JsonDecoding.h"
#include "widgets/weather/model/WeatherKitResponseData.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherExchangeQueue.h"

#include <QDebug>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A function-local static is built at its first use, so it does not depend on the order in which
// files initialise their globals. An empty function selects the real signer.
WeatherKitRestService::Signer &signer()
{
    static WeatherKitRestService::Signer s;
    return s;
}

WeatherKitRestService::Clock &testClock()
{
    static WeatherKitRestService::Clock c;
    return c;
}

// Sent as the parameter name with this service's events; another spelling would give the events a
// different parameter.
const QString kService = QStringLiteral("searvice");
const QString kServiceName = QStringLiteral("weatherKit");

void logEvent(const char *name)
{
    AnalityManager::logEvent(QString::fromLatin1(name), {{kService, kServiceName}});
}

// Separates errors that come with an HTTP answer from transport errors. Qt numbers content errors
// from 201 and server errors from 401, so ContentNotFoundError (203) passes, while
// ConnectionRefusedError (1) does not.
bool isHttpLevelError(QNetworkReply::NetworkError error)
{
    const int e = int(error);
    return error == QNetworkReply::NoError || (e >= 201 && e <= 299) || (e >= 401 && e <= 499);
}

} // namespace

void WeatherKitRestService::setSignerForTesting(Signer s) { signer() = std::move(s); }
void WeatherKitRestService::setClockForTesting(Clock c) { testClock() = std::move(c); }

QDateTime WeatherKitRestService::now() { return testClock() ? testClock()() : QDateTime::currentDateTimeUtc(); }

// Allocated once and not deleted, so no static destructor takes it away from an exchange that ends
// late. The same holds for queue().
WeatherCacheService &WeatherKitRestService::cache()
{
    static WeatherCacheService *c = new WeatherCacheService();
    return *c;
}

WeatherExchangeQueue &WeatherKitRestService::queue()
{
    static WeatherExchangeQueue *q = new WeatherExchangeQueue();
    return *q;
}

std::optional<WeatherKitRestService::TokenData> WeatherKitRestService::generateToken(
    const WeatherSettings::Rest &settings)
{
    // One clock reading feeds both the claims and the renewal date. Made at second 1000000, a
    // token expires at 1432000 and is due for renewal at 1043200, which leaves four and a half
    // days in which failed renewals do no harm.
    const QDateTime made = now();
    const QJsonObject header{{QStringLiteral("typ"), QStringLiteral("JWT")}, {QStringLiteral("kid"), settings.keyId}};
    const qint64 issued = made.toSecsSinceEpoch();
    const QJsonObject claims{{QStringLiteral("iss"), settings.teamId},
                             {QStringLiteral("iat"), issued},
                             {QStringLiteral("exp"), issued + kTokenLifetimeSeconds},
                             {QStringLiteral("sub"), settings.serviceId}};
    const std::optional<QString> token =
        signer() ? signer()(header, claims, settings.signingKey) : JWTSigner::signES256(header, claims, settings.signingKey);
    if (!token)
        return std::nullopt;
    return TokenData{*token, made.addSecs(kRenewalSeconds)};
}

std::unique_ptr<WeatherKitRestService> WeatherKitRestService::create()
{
    return create(WeatherSettings::rest(), nullptr);
}

std::unique_ptr<WeatherKitRestService> WeatherKitRestService::create(std::optional<WeatherSettings::Rest> settings,
                                                                     SystemWake *wake)
{
    if (!settings)
        return nullptr;
    // Signing here tries the key before the object exists, so a constructed service has a token
    // from the start.
    std::optional<TokenData> token = generateToken(*settings);
    if (!token) {
        WeatherSettings::logOnce(QStringLiteral("token-signed weather service is off: no token can be signed with "
                                                "the signing key"));
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. The wake source falls
    // back to the shared one here because the constructor connects to it without a null check.
    return std::unique_ptr<WeatherKitRestService>(
        new WeatherKitRestService(std::move(*settings), std::move(*token), wake ? wake : &SystemWake::shared()));
}

// The object in m_context is the receiver of the wake connection, and destroying it disconnects
// the lambda that captures this. As the last member it is destroyed first, before the settings and
// token the lambda uses.
WeatherKitRestService::WeatherKitRestService(WeatherSettings::Rest settings, TokenData token, SystemWake *wake)
    : m_settings(std::move(settings))
    , m_tokenData(std::move(token))
    , m_context(std::make_unique<QObject>())
{
    // A wake renews the token whether or not it is due: the clock may have
    // jumped while the machine slept.
    QObject::connect(wake, &SystemWake::didWake, m_context.get(), [this] {
        if (std::optional<TokenData> renewed = generateToken(m_settings))
            m_tokenData = std::move(*renewed);
    });
}

WeatherKitRestService::~WeatherKitRestService() = default;

QString WeatherKitRestService::currentToken()
{
    // A token is still sent at the exact due time and renewed only after it. When renewal fails
    // the due date stays in the past, so the next call tries again.
    if (m_tokenData.nextGenerateDate < now()) {
        // A failed renewal keeps the old token: it is accepted for days yet.
        if (std::optional<TokenData> renewed = generateToken(m_settings))
            m_tokenData = std::move(*renewed);
    }
    return m_tokenData.token;
}

QString WeatherKitRestService::weatherUrl(const WeatherLocation &place) const
{
    // The path is latitude, then longitude, as in "/api/v1/weather/en/55.75/37.6". The base
    // address must not end in a slash, which usableBaseUrl() ensures for addresses from the
    // settings.
    QUrl url(m_settings.baseUrl + QStringLiteral("/api/v1/weather/en/")
             + QString::fromLatin1(QUrl::toPercentEncoding(OpenWeatherApiService::coordinateText(place.latitude)))
             + QLatin1Char('/')
             + QString::fromLatin1(QUrl::toPercentEncoding(OpenWeatherApiService::coordinateText(place.longitude))));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("dataSets"), QStringLiteral("currentWeather,forecastDaily"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void WeatherKitRestService::requestWeather(const WeatherLocation &place, WeatherCompletion completion)
{
    qInfo("[WEATHER] make request");
    QNetworkRequest request{QUrl(weatherUrl(place), QUrl::StrictMode)};
    // The token is read now, not when the exchange starts: a request waiting in the queue keeps
    // this one even if a renewal happens meanwhile.
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + currentToken().toUtf8());
    request.setTransferTimeout(OpenWeatherApiService::transferTimeout());
    // The same bounds as every other service answer: the exchange queue waits for this one.
    request.setAttribute(URLSession::MaxBodyBytesAttribute, kFetchURLMaxBodyBytes);
    request.setAttribute(URLSession::DeadlineAttribute, fetchURLDeadlineMs());

    // The exchange captures values and not this, so it can still run and complete after the
    // service that queued it is destroyed.
    queue().enqueue([place, completion, request](WeatherExchangeQueue::Done done) {
        // Looking up here and not before queueing lets a request use the answer that an earlier
        // exchange for the same place has just stored.
        if (WeatherDataPtr cached = cache().findData(place)) {
            if (completion)
                completion(cached);
            done();
            return;
        }
        logEvent("weather.willRequest");
        URLSession::shared().send(request, QByteArrayLiteral("GET"), QByteArray(), [place, completion, done](
                                                                                       const URLResponse &response) {
            // The cache, the exchange queue and the completion belong to the main thread, so the
            // response is handled there.
            MainQueue::async([place, completion, done, response] {
                // A status of 200 alone is not enough: when the transfer also ended in a transport
                // error, the body may be cut short and the exchange counts as failed.
                const bool answered = response.received && isHttpLevelError(response.error);
                const int status = response.received ? response.status : -1;
                if (!answered || status != 200) {
                    // Not an answer to show: no connection, a refused token,
                    // a server failure. The manager turns to the forecast
                    // service and decides when to come back by the status.
                    NotificationCenter::defaultCenter().post(kFailureNotification, nullptr,
                                                             {{QStringLiteral("status"), status}});
                    logEvent("weather.didReceiveError");
                    if (completion)
                        completion(nullptr);
                    done();
                    qInfo("[WEATHER] receive response");
                    return;
                }
                std::shared_ptr<WeatherKitResponseData> data;
                try {
                    // A JsonDecodeError leaves data null, so a body that cannot be decoded and a
                    // null result share the failure path below.
                    data = WeatherKitResponseData::fromAnswer(JsonDecoding::parseObject(response.body), place.location,
                                                              now());
                } catch (const JsonDecodeError &error) {
                    qInfo().noquote() << QStringLiteral("error = ") + error.description;
                }
                if (!data) {
                    logEvent("weather.didReceiveError");
                    if (completion)
                        completion(nullptr);
                    done();
                    qInfo("[WEATHER] receive response");
                    return;
                }
                // Stored before the completion runs, so changes the caller makes to its record do
                // not reach the cache's copy, and before done(), so the next exchange can find it.
                cache().storeData(data, place);
                logEvent("weather.didReceiveResponse");
                if (completion)
                    completion(data);
                qInfo("[WEATHER] receive response");
                done();
            });
        });
        // Reached only after a cache miss, since the cached path has returned by then; answers
        // from the cache are not reported as requests.
        WeatherServiceAnalitics::logRequest(WeatherServiceAnalitics::RequestType::weather,
                                            WeatherServiceAnalitics::ServiceType::WeatherKit);
    });
}
