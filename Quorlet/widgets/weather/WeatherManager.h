#pragma once

#include "widgets/weather/model/WeatherDataObject.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class ConfigService;
class GeoLocationManager;
class IPLocationManager;
class OpenWeatherApiService;
class WeatherKitRestService;

// The one object through which the app asks for weather and for places.
// It answers weather requests with the token-signed REST service when that
// can be used and with the forecast service otherwise, searches places with
// the forecast service, and finds the current place, in this order: the place
// the caller passes (the widget's own), the location service's last place,
// the place of the public IP address. Main thread only; completions run on
// the main thread.
//
// When the REST service fails it turns to the forecast service and tries the
// REST service again one weather interval later; after a refused token
// (401/403) only once the token settings have changed.
class WeatherManager : public QObject
{
    Q_OBJECT
public:
    // Where the manager gets its services and places; tests swap them.
    struct Sources
    {
        GeoLocationManager *geoLocation = nullptr;
        IPLocationManager *ipLocation = nullptr;
        std::function<std::unique_ptr<WeatherKitRestService>()> makeRestService;
        std::function<std::unique_ptr<OpenWeatherApiService>()> makeForecastService;
        std::function<QByteArray()> restFingerprint;
    };
    static Sources defaultSources();

    explicit WeatherManager(ConfigService *configService, QObject *parent = nullptr);
    WeatherManager(ConfigService *configService, Sources sources, QObject *parent = nullptr);
    ~WeatherManager() override;

    ConfigService *configService() const { return m_configService; }

    // The REST service answers weather requests now.
    bool isAppleWeather() const;
    WeatherService *weatherService() const { return m_weatherService.get(); }
    // Chooses the weather service again from the configuration.
    void updateWeatherService();
    // Always the forecast service.
    void searchLocations(const QString &text, SearchCompletion completion);
    // No place: the current place, found as described above; the completion
    // gets nothing when no place can be found. While the location service is
    // looking for its first fix there may be no answer at all: the found
    // place is announced by "geolocation_did_update".
    void requestWeather(const std::optional<WeatherLocation> &place, WeatherCompletion completion);
    // Coordinates for a stored place name that has none, from a place search;
    // no call when the search finds nothing.
    void resolveLocationName(const std::optional<QString> &location, const std::optional<float> &latitude,
                             const std::optional<float> &longitude,
                             std::function<void(QString name, float longitude, float latitude)> completion);

    // The wait before the REST service is tried again (the weather interval).
    void setRetryIntervalForTesting(int milliseconds);

private:
    void setWeatherService(std::unique_ptr<WeatherService> service);
    void restServiceDidFail(int status);
    void requestWithIPLocation(WeatherCompletion completion);
    std::unique_ptr<WeatherService> makeChosenService();

    ConfigService *m_configService = nullptr;
    Sources m_sources;
    std::unique_ptr<OpenWeatherApiService> m_searchService;
    std::unique_ptr<WeatherService> m_weatherService;
    std::optional<QByteArray> m_refusedRestSettings;
    QTimer m_restRetry;
};
