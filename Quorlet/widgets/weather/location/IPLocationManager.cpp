/*
 * Looks up a place through a web request and keeps it for later callers. Calls to loadLocation()
 * made during a load wait in one list, and finishLoad() answers them all together. The network
 * callback hops to the main queue before it touches the object, and a weak pointer to m_alive
 * tells it whether the object still exists. A usable answer is stored first, then announced if it
 * is new, and only then passed to the waiting callers.
 */
#include "widgets/weather/location/IPLocationManager.h"

#include "core/AnalityManager.h"
#include "platform/FetchURLData.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "widgets/weather/model/JsonDecoding.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherSettings.h"

#include <QDebug>
#include <QElapsedTimer>
#include <charconv>
#include <cmath>
#include <memory>

namespace {

// Usage events carry places only to a tenth of a degree (about 10 km).
QString roughCoordinate(const std::optional<float> &value)
{
    if (!value)
        return QString();
    // One decimal in fixed notation: -0.1278 becomes "-0.1". A missing value gives a null string
    // above.
    return QString::number(std::round(double(*value) * 10.0) / 10.0, 'f', 1);
}

} // namespace

IPLocationManager::IPLocationManager(QString baseUrl)
    : m_baseUrl(std::move(baseUrl))
{
}

IPLocationManager::IPLocationManager()
    : IPLocationManager(WeatherSettings::ipLocationBaseUrl())
{
}

IPLocationManager &IPLocationManager::shared()
{
    // Created on first use and never deleted, so m_alive of this instance does not expire.
    static IPLocationManager *instance = new IPLocationManager();
    return *instance;
}

void IPLocationManager::start()
{
    shared().loadLocation([](bool) {});
}

std::optional<float> IPLocationManager::coordinate(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || text.size() != bytes.size())
        return std::nullopt;
    float value = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value);
    // Checks that the whole text was consumed: "48.85" passes, while "48,85" stops at the comma
    // and is refused. A leading plus sign or blank is refused by from_chars itself, and "inf"
    // parses but fails the finite check.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void IPLocationManager::requestLocation(LocationCompletion completion)
{
    // A known place is answered inside the call, so the completion may run before
    // requestLocation() returns.
    if (m_wkLocationItem) {
        completion(m_wkLocationItem);
        return;
    }
    // The flag is ignored because it says whether the place is new, not whether there is one; the
    // stored item tells that.
    loadLocation([this, completion](bool) { completion(m_wkLocationItem); });
}

void IPLocationManager::loadLocation(std::function<void(bool)> completion)
{
    // Queued before the loading check, so a call made during a load is answered by that load and
    // sends no request of its own.
    m_waiting << std::move(completion);
    if (m_loading)
        return;
    if (m_baseUrl.isEmpty()) {
        // With no address the failure is still delivered through the main queue, like a real
        // answer.
        MainQueue::async([this, alive = std::weak_ptr<int>(m_alive)] {
            if (!alive.expired())
                finishLoad(false);
        });
        // Further calls made before the queued finishLoad(false) then only join the list.
        m_loading = true;
        return;
    }
    m_loading = true;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    fetchURLData(
        m_baseUrl + QStringLiteral("/json.gp"),
        [this, alive = std::weak_ptr<int>(m_alive), started](const std::optional<QByteArray> &body, int) {
            MainQueue::async([this, alive, started, body] {
                // Checked here on the main queue, where the object is used, and before any member
                // is touched. m_alive goes with the object, so the weak pointer has expired once
                // it is destroyed.
                if (alive.expired())
                    return;
                AnalityManager::logEvent(QStringLiteral("geoIPplugin.finish"),
                                         {{QStringLiteral("time"), double(started->nsecsElapsed()) / 1e9}});
                // Without a body the stored place is left as it was, unlike the case of unusable
                // coordinates below.
                if (!body) {
                    AnalityManager::logEvent(QStringLiteral("geoIPplugin.data.error"),
                                             {{QStringLiteral("error"), QStringLiteral("No data")}});
                    finishLoad(false);
                    return;
                }
                QString city, latitude, longitude;
                try {
                    const QJsonObject o = JsonDecoding::parseObject(*body);
                    const QString path = QStringLiteral("answer");
                    city = JsonDecoding::string(o, "geoplugin_city", path);
                    latitude = JsonDecoding::string(o, "geoplugin_latitude", path);
                    longitude = JsonDecoding::string(o, "geoplugin_longitude", path);
                } catch (const JsonDecodeError &error) {
                    AnalityManager::logEvent(QStringLiteral("geoIPplugin.data.error"),
                                             {{QStringLiteral("error"), error.description}});
                    qInfo().noquote() << QStringLiteral("error = ") + error.description;
                    finishLoad(false);
                    return;
                }
                const std::optional<float> lat = coordinate(latitude);
                const std::optional<float> lon = coordinate(longitude);
                AnalityManager::logEvent(QStringLiteral("geoIPplugin.data.compleate"),
                                         {{QStringLiteral("city"), city},
                                          {QStringLiteral("lat"), roughCoordinate(lat)},
                                          {QStringLiteral("long"), roughCoordinate(lon)}});
                if (!lat || !lon) {
                    // Nothing usable: no announcement, or every view model
                    // would ask again and load again, without end.
                    m_wkLocationItem.reset();
                    finishLoad(false);
                    return;
                }
                const WeatherLocation place(city, *lat, *lon);
                // Compared before the assignment, which would otherwise make the places equal each
                // time.
                const bool isNew = !m_wkLocationItem || !m_wkLocationItem->isSamePlace(place);
                m_wkLocationItem = place;
                // Posted while m_loading is still true: an observer that calls requestLocation()
                // gets the stored place, and one that calls loadLocation() joins the list answered
                // just below instead of sending another request.
                if (isNew)
                    NotificationCenter::defaultCenter().post(QStringLiteral("geolocation_did_update"));
                finishLoad(isNew);
            });
        },
        OpenWeatherApiService::transferTimeout());
}

void IPLocationManager::finishLoad(bool found)
{
    // The flag is cleared and the list moved out before any completion runs. A completion may call
    // loadLocation() again; it then starts a fresh load and adds to the emptied list, not to the
    // one being walked.
    m_loading = false;
    const auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto &completion : waiting)
        if (completion)
            completion(found);
}
