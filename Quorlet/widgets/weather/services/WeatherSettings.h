#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// Where the weather services are and the secrets they use: user settings
// (standard user defaults). A service whose settings are missing or refused
// is off and says so once in the log. Keys and tokens travel only over https
// or to this machine; offline (QUORLET_OFFLINE=1) only loopback is reached.
namespace WeatherSettings {

inline constexpr const char *kForecastBaseUrl = "weather_forecast_base_url";
inline constexpr const char *kForecastApiKey = "weather_forecast_api_key";
inline constexpr const char *kRestBaseUrl = "weather_rest_base_url";
inline constexpr const char *kRestKeyId = "weather_rest_key_id";
inline constexpr const char *kRestTeamId = "weather_rest_team_id";
inline constexpr const char *kRestServiceId = "weather_rest_service_id";
inline constexpr const char *kRestSigningKeyFile = "weather_rest_signing_key_file";
inline constexpr const char *kIpLocationBaseUrl = "weather_ip_location_base_url";
inline constexpr const char *kReverseGeocodingBaseUrl = "weather_reverse_geocoding_base_url";

struct Forecast
{
    QString baseUrl; // no trailing slash
    QString apiKey;
};

struct Rest
{
    QString baseUrl;
    QString keyId;
    QString teamId;
    QString serviceId;
    QByteArray signingKey; // PEM
};

std::optional<Forecast> forecast();
std::optional<Rest> rest();
// Empty when off.
QString ipLocationBaseUrl();
QString reverseGeocodingBaseUrl();

// Identifies the token settings as they are now (values and the key file's
// identity), so a refused token is not tried again until they change.
QByteArray restFingerprint();

// The base address as usable text, or empty (and a line once, naming what)
// when it is unset, unreadable, refused offline, or would carry a secret in
// clear to another machine.
QString usableBaseUrl(const QString &text, bool carriesSecret, const QString &what);

// Logs "[WEATHER] <message>" the first time it is asked with this message.
void logOnce(const QString &message);

} // namespace WeatherSettings
