/*
 * Keeps weather answers by place for a limited time and reports outgoing requests. Storing drops
 * stale entries and then appends, while a lookup scans from the front, removes nothing and hands
 * out a copy of the first fresh match.
 */
#include "widgets/weather/services/WeatherCacheService.h"

#include "core/AnalityManager.h"

#include <QDebug>
#include <algorithm>

bool WeatherCacheService::isFresh(const WeatherCacheItem &item, const QDateTime &at) const
{
    // Taking the absolute age lets an entry stamped in the future go stale too: if the clock is
    // set back two hours, the age is -7200000 ms and the entry no longer answers. At exactly
    // 3600000 ms an entry is already stale.
    const qint64 age = item.time.msecsTo(at);
    return std::abs(age) < kLifetimeSeconds * 1000;
}

void WeatherCacheService::storeData(const WeatherDataPtr &data, const WeatherLocation &place)
{
    if (!data)
        return;
    // One clock reading serves both the pruning and the new stamp, so the appended entry starts
    // with age zero.
    const QDateTime at = now();
    m_cachedData.erase(std::remove_if(m_cachedData.begin(), m_cachedData.end(),
                                      [&](const WeatherCacheItem &item) { return !isFresh(item, at); }),
                       m_cachedData.end());
    m_cachedData.push_back(WeatherCacheItem{place, data->copy(), at});
}

WeatherDataPtr WeatherCacheService::findData(const WeatherLocation &place) const
{
    const QDateTime at = now();
    for (const WeatherCacheItem &item : m_cachedData) {
        // The stored place on the left: one stored without coordinates
        // answers for its name anywhere.
        if (item.location == place && isFresh(item, at))
            return item.data->copy();
    }
    return nullptr;
}

QString WeatherServiceAnalitics::rawValue(RequestType type)
{
    return type == RequestType::search ? QStringLiteral("search") : QStringLiteral("weather");
}

QString WeatherServiceAnalitics::rawValue(ServiceType type)
{
    return type == ServiceType::WeatherApi ? QStringLiteral("WeatherApi") : QStringLiteral("WeatherKit");
}

void WeatherServiceAnalitics::logRequest(RequestType type, ServiceType service)
{
    AnalityManager::logEvent(QStringLiteral("weather.didRequest"),
                             {{QStringLiteral("service"), rawValue(service)}, {QStringLiteral("type"), rawValue(type)}});
    qInfo().noquote() << QStringLiteral("[WEATHER] did make request = ") + rawValue(type) + QStringLiteral(" service = ")
            + rawValue(service);
}
