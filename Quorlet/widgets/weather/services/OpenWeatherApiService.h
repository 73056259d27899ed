#pragma once

#include "widgets/weather/model/WeatherDataObject.h"
#include "widgets/weather/services/WeatherSettings.h"

#include <QByteArray>
#include <QString>
#include <optional>

class WeatherCacheService;
class WeatherExchangeQueue;

// The forecast and place-search service. Forecasts go out one at a time, in
// order, for every instance together, and are cached for an hour; a request
// queued behind another for the same place is answered from the cache the
// first one filled. Place searches go out at once and are not cached.
// Without its settings the service is off: forecasts complete with nothing and
// searches with no places.
class OpenWeatherApiService : public WeatherService, public SearchWeatherLocationService
{
public:
    // Reads the settings.
    OpenWeatherApiService();
    explicit OpenWeatherApiService(std::optional<WeatherSettings::Forecast> settings);

    bool isEnabled() const { return m_settings.has_value(); }

    void requestWeather(const WeatherLocation &place, WeatherCompletion completion) override;
    void searchLocations(const QString &text, SearchCompletion completion) override;

    // The request texts (key included: never log them).
    QString forecastUrl(const WeatherLocation &place) const;
    QString searchUrl(const QString &text) const;

    // The shortest decimal that reads back as the same float, ".0" added to
    // whole numbers (55.75, 37.6, 40.0).
    static QString coordinateText(float value);
    // The first two letters of the "locale_key" text, "en" when untranslated.
    static QString languageCode();
    // The decoded search answer, or nothing when it is not a list of places.
    static std::optional<QList<SearchedCities>> decodeSearch(const QByteArray &body, QString *error = nullptr);

    // Shared by every instance; main thread.
    static WeatherCacheService &cache();
    static WeatherExchangeQueue &queue();
    // Each transfer ends after this long without progress (30 s).
    static void setTransferTimeoutForTesting(int milliseconds);
    static int transferTimeout();

private:
    std::optional<WeatherSettings::Forecast> m_settings;
};
