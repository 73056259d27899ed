#pragma once

#include "widgets/weather/model/WeatherDataObject.h"

#include <QDateTime>
#include <functional>
#include <vector>

struct WeatherCacheItem
{
    WeatherLocation location; // as requested
    WeatherDataPtr data;      // the cache's own copy
    QDateTime time;           // when stored
};

// Answers kept for an hour. Main thread only. Entries are kept oldest first;
// storing drops the ones an hour old or older, so the list holds at most one
// hour's answers. Records go in and come out as copies: a requester that
// renames its record changes nobody else's.
class WeatherCacheService
{
public:
    static constexpr qint64 kLifetimeSeconds = 3600;

    void storeData(const WeatherDataPtr &data, const WeatherLocation &place);
    WeatherDataPtr findData(const WeatherLocation &place) const;

    const std::vector<WeatherCacheItem> &cachedData() const { return m_cachedData; }
    void clear() { m_cachedData.clear(); }

    // Tests move time.
    void setClockForTesting(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTimeUtc(); }
    bool isFresh(const WeatherCacheItem &item, const QDateTime &at) const;

    std::vector<WeatherCacheItem> m_cachedData;
    std::function<QDateTime()> m_now;
};

// Reports each request that really goes to a weather service.
class WeatherServiceAnalitics
{
public:
    enum class RequestType { search, weather };
    enum class ServiceType { WeatherApi, WeatherKit };

    static QString rawValue(RequestType type);
    static QString rawValue(ServiceType type);
    // The usage event "weather.didRequest" and the log line
    // "[WEATHER] did make request = <type> service = <service>".
    static void logRequest(RequestType type, ServiceType service);
};
