#pragma once

#include "widgets/weather/model/WeatherDataObject.h"
#include "widgets/weather/services/WeatherSettings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class SystemWake;
class WeatherCacheService;
class WeatherExchangeQueue;

// The token-signed weather REST service. Every request carries a bearer token
// (ES256 JSON Web Token) renewed at its first use 12 hours after it was made
// and at every wake. Exchanges go out one at a time for every instance
// together and answers are cached for an hour (a cache of its own).
//
// A failed exchange posts "Wrong_apple_weather" with the user-info "status"
// (the HTTP status, or -1 when no answer arrived), on which the weather
// manager turns to the forecast service. Main thread only.
class WeatherKitRestService : public WeatherService
{
public:
    struct TokenData
    {
        QString token;
        QDateTime nextGenerateDate;
    };

    using Signer = std::function<std::optional<QString>(const QJsonObject &header, const QJsonObject &claims,
                                                        const QByteArray &key)>;
    using Clock = std::function<QDateTime()>;

    static inline const QString kFailureNotification = QStringLiteral("Wrong_apple_weather");
    static constexpr qint64 kTokenLifetimeSeconds = 432000; // accepted for 5 days
    static constexpr qint64 kRenewalSeconds = 43200;        // renewed after 12 hours

    // Nothing when the settings are off or no first token can be made.
    // wake: the wake notice to renew on (the app's own when null).
    static std::unique_ptr<WeatherKitRestService> create(std::optional<WeatherSettings::Rest> settings,
                                                         SystemWake *wake = nullptr);
    static std::unique_ptr<WeatherKitRestService> create(); // from the settings
    ~WeatherKitRestService() override;

    void requestWeather(const WeatherLocation &place, WeatherCompletion completion) override;

    static std::optional<TokenData> generateToken(const WeatherSettings::Rest &settings);
    // The token to send now, renewed first when it is due.
    QString currentToken();
    const TokenData &tokenData() const { return m_tokenData; }

    QString weatherUrl(const WeatherLocation &place) const;

    static WeatherCacheService &cache();
    static WeatherExchangeQueue &queue();

    static void setSignerForTesting(Signer signer); // empty: the real one
    static void setClockForTesting(Clock clock);    // empty: the real one

private:
    WeatherKitRestService(WeatherSettings::Rest settings, TokenData token, SystemWake *wake);
    static QDateTime now();

    WeatherSettings::Rest m_settings;
    TokenData m_tokenData;
    std::unique_ptr<QObject> m_context; // ties the wake observation to this object
};
