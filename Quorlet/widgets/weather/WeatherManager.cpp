/*
 * Routes weather requests to one of two interchangeable services and works out a place when the
 * caller gives none. The configuration picks the service at construction, and later on a
 * configuration notification, on a REST failure and when the retry timer fires. A request without
 * a place asks the geolocation manager first and falls back to the IP location, each step
 * continuing in a callback. Place searches go to a separate service object, so replacing the
 * weather service does not touch them.
 */
#include "widgets/weather/WeatherManager.h"

#include "core/ConfigService.h"
#include "platform/NotificationCenter.h"
#include "widgets/weather/location/GeoLocationManager.h"
#include "widgets/weather/location/IPLocationManager.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherKitRestService.h"
#include "widgets/weather/services/WeatherSettings.h"

#include <QDebug>
#include <QPointer>

namespace {

const QString kForceUpdate = QStringLiteral("qrl_need_force_update_weather");
const QString kConfigDidUpdate = QStringLiteral("app_did_update_config");

// The kind of service is read from its dynamic type, so no separate flag has to be kept in step
// with m_weatherService.
bool isForecastService(const WeatherService *service)
{
    return dynamic_cast<const OpenWeatherApiService *>(service) != nullptr;
}

} // namespace

WeatherManager::Sources WeatherManager::defaultSources()
{
    Sources s;
    s.geoLocation = &GeoLocationManager::shared();
    s.ipLocation = &IPLocationManager::shared();
    s.makeRestService = [] { return WeatherKitRestService::create(); };
    s.makeForecastService = [] { return std::make_unique<OpenWeatherApiService>(); };
    s.restFingerprint = [] { return WeatherSettings::restFingerprint(); };
    return s;
}

WeatherManager::WeatherManager(ConfigService *configService, QObject *parent)
    : WeatherManager(configService, defaultSources(), parent)
{
}

WeatherManager::WeatherManager(ConfigService *configService, Sources sources, QObject *parent)
    : QObject(parent)
    , m_configService(configService)
    , m_sources(std::move(sources))
{
    m_searchService = m_sources.makeForecastService();
    // The IP place is looked up once in the background, for later requests.
    m_sources.ipLocation->loadLocation([](bool) {});

    // The first choice is silent.
    m_weatherService = makeChosenService();

    const auto config = m_configService ? m_configService->weatherConfig() : WeatherConfig::makeDefault();
    m_restRetry.setSingleShot(true);
    // The rate is in seconds and the timer takes milliseconds: 1800 becomes 1,800,000. The cap of
    // one day, 86,400,000 ms, keeps the product within an int.
    m_restRetry.setInterval(int(std::min<qint64>(config->updateRate, 24 * 3600) * 1000));
    connect(&m_restRetry, &QTimer::timeout, this, &WeatherManager::updateWeatherService);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(
        WeatherKitRestService::kFailureNotification, this,
        [this](const Notification &n) {
            const QVariant status = n.userInfo.value(QStringLiteral("status"));
            // A failure that carries no status is passed on as -1, which matches neither refusal
            // code and so leaves the token settings unmarked.
            restServiceDidFail(status.isValid() ? status.toInt() : -1);
        },
        NotificationCenter::Delivery::MainThread);
    center.addObserver(
        kConfigDidUpdate, this, [this](const Notification &) { updateWeatherService(); },
        NotificationCenter::Delivery::MainThread);
}

WeatherManager::~WeatherManager() = default;

void WeatherManager::setRetryIntervalForTesting(int milliseconds) { m_restRetry.setInterval(milliseconds); }

bool WeatherManager::isAppleWeather() const
{
    return dynamic_cast<const WeatherKitRestService *>(m_weatherService.get()) != nullptr;
}

std::unique_ptr<WeatherService> WeatherManager::makeChosenService()
{
    const auto config = m_configService ? m_configService->weatherConfig() : WeatherConfig::makeDefault();
    if (config->useAppleWeather) {
        // The factory may return null even though the configuration asks for this service; control
        // then falls through to the forecast service, so the caller still gets one.
        if (std::unique_ptr<WeatherKitRestService> rest = m_sources.makeRestService())
            return rest;
    }
    return m_sources.makeForecastService();
}

void WeatherManager::setWeatherService(std::unique_ptr<WeatherService> service)
{
    // The old kind must be read before the move replaces the service. The notification goes out
    // only when the kind changes: forecast replaced by forecast is silent, REST replaced by
    // forecast is announced.
    const bool wasForecast = isForecastService(m_weatherService.get());
    m_weatherService = std::move(service);
    if (wasForecast != isForecastService(m_weatherService.get())) {
        qInfo("[WEATHER] did set weather service");
        NotificationCenter::defaultCenter().post(kForceUpdate);
    }
}

void WeatherManager::restServiceDidFail(int status)
{
    // Remembers which settings were refused, so that updateWeatherService() can tell a pointless
    // retry from a worthwhile one. Other failures, such as a 500, record nothing and the next
    // timer run tries the REST service again.
    if (status == 401 || status == 403)
        m_refusedRestSettings = m_sources.restFingerprint ? m_sources.restFingerprint() : QByteArray();
    setWeatherService(m_sources.makeForecastService());
    // Starting a running timer restarts it, so after several failures the wait counts from the
    // last one.
    m_restRetry.start();
}

void WeatherManager::updateWeatherService()
{
    const auto config = m_configService ? m_configService->weatherConfig() : WeatherConfig::makeDefault();
    if (!config->useAppleWeather) {
        setWeatherService(m_sources.makeForecastService());
        return;
    }
    // A REST service already in use is kept as it is, so a configuration notification does not
    // rebuild it.
    if (isAppleWeather())
        return;
    if (m_refusedRestSettings) {
        const QByteArray now = m_sources.restFingerprint ? m_sources.restFingerprint() : QByteArray();
        if (now == *m_refusedRestSettings) {
            // The same settings would be refused again; look again later.
            m_restRetry.start();
            return;
        }
        // The settings differ from the refused ones, so the refusal no longer applies and the REST
        // service gets a new attempt below.
        m_refusedRestSettings.reset();
    }
    if (std::unique_ptr<WeatherKitRestService> rest = m_sources.makeRestService())
        setWeatherService(std::move(rest));
    else
        setWeatherService(m_sources.makeForecastService());
}

void WeatherManager::searchLocations(const QString &text, SearchCompletion completion)
{
    m_searchService->searchLocations(text, std::move(completion));
}

void WeatherManager::requestWeather(const std::optional<WeatherLocation> &place, WeatherCompletion completion)
{
    // A given place goes straight to the current service; the location managers are not consulted.
    if (place) {
        m_weatherService->requestWeather(*place, std::move(completion));
        return;
    }
    // The answer may come after the manager is gone; the guarded pointer turns null then and the
    // callback drops the request.
    QPointer<WeatherManager> self(this);
    m_sources.geoLocation->requestLastLocation([self, completion](std::optional<WeatherLocation> last) {
        if (!self)
            return;
        if (last) {
            // A fix in the open sea names no place to show weather for.
            if (last->location.toLower().contains(QLatin1String("indian ocean"))) {
                self->requestWithIPLocation(completion);
                return;
            }
            // The service is looked up when the place arrives, not when the request was made, so a
            // switch in between is respected.
            self->m_weatherService->requestWeather(*last, completion);
            return;
        }
        if (self->m_sources.geoLocation->isLocationAvailable()) {
            // Authorised, no fix yet: it will be announced.
            if (completion)
                completion(nullptr);
            return;
        }
        self->requestWithIPLocation(completion);
    });
}

void WeatherManager::requestWithIPLocation(WeatherCompletion completion)
{
    QPointer<WeatherManager> self(this);
    m_sources.ipLocation->requestLocation([self, completion](std::optional<WeatherLocation> place) {
        if (!self)
            return;
        // Without an IP place there is no further fallback, so the caller gets null.
        if (place)
            self->m_weatherService->requestWeather(*place, completion);
        else if (completion)
            completion(nullptr);
    });
}

void WeatherManager::resolveLocationName(const std::optional<QString> &location, const std::optional<float> &latitude,
                                         const std::optional<float> &longitude,
                                         std::function<void(QString, float, float)> completion)
{
    // Both coordinates must be present to skip the search; with only a latitude the name is still
    // looked up and both values come from the result.
    if (!location || (latitude && longitude))
        return;
    const QString name = *location;
    m_searchService->searchLocations(name, [name, completion](QList<SearchedCities> results) {
        if (results.isEmpty())
            return;
        // The first result is the fallback, and an exact, case-sensitive name match replaces it.
        // Searching "Paris" with results "Paris 01" and "Paris" picks the second.
        SearchedCities picked = results.first();
        for (const SearchedCities &city : results) {
            if (city.cityName() == name) {
                picked = city;
                break;
            }
        }
        if (completion)
            completion(picked.cityName(), picked.lon, picked.lat);
    });
}
