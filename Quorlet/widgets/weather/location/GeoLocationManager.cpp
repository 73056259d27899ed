/*
 * Turns fixes from a location source into named places and announces them. The first query starts
 * the source; each fix then goes through updateLocation() to the reverse geocoder, and a changed
 * name ends in setLastLocation(), which stores the place and posts the notification. A failure of
 * the source or the geocoder marks the service unavailable for the rest of the object's life, and
 * callers can then turn to another way of finding the place.
 */
#include "widgets/weather/location/GeoLocationManager.h"

#include "core/AnalityManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Offline.h"
#include "platform/system/SystemWake.h"
#include "widgets/weather/services/WeatherSettings.h"

#include <QPointer>
#include <cmath>

namespace {

const QString kDidUpdate = QStringLiteral("geolocation_did_update");
const QString kFixEvent = QStringLiteral("geoLocationPlugin.deta.receive1");

// Usage events carry places only to a tenth of a degree (about 10 km).
double rough(double degrees) { return std::round(degrees * 10.0) / 10.0; }

} // namespace

GeoLocationManager::GeoLocationManager(std::unique_ptr<LocationSource> source, ReverseGeocoder geocoder,
                                       SystemWake *wake, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_geocoder(std::move(geocoder))
    , m_wake(wake)
{
}

GeoLocationManager::~GeoLocationManager() = default;

GeoLocationManager &GeoLocationManager::shared()
{
    // Created on the first call and never deleted, so its destructor does not run at exit.
    static GeoLocationManager *instance = [] {
        // The location service may itself go out to the network to find the
        // place, so it is not used offline; without names for its fixes it
        // is of no use either.
        const bool offline = Offline::isOffline();
        if (offline)
            WeatherSettings::logOnce(QStringLiteral("location service is off: offline"));
        ReverseGeocoder geocoder(offline ? QString() : WeatherSettings::reverseGeocodingBaseUrl());
        std::unique_ptr<LocationSource> source;
        if (geocoder.isAvailable()) {
            source = LocationSource::createDefault();
            if (!source)
                WeatherSettings::logOnce(QStringLiteral("location service is off: this machine has none"));
        }
        return new GeoLocationManager(std::move(source), std::move(geocoder), &SystemWake::shared());
    }();
    return *instance;
}

void GeoLocationManager::ensureStarted()
{
    if (m_started)
        return;
    // Set before anything is connected or requested. A source that fails during requestFix() leads
    // through didFail() and isLocationAvailable() back here, and a second pass would connect the
    // signals twice.
    m_started = true;
    if (!m_source)
        return;
    connect(m_source.get(), &LocationSource::fixReceived, this, &GeoLocationManager::updateLocation);
    connect(m_source.get(), &LocationSource::failed, this,
            [this](LocationSource::Error error, const QString &description) { didFail(description, int(error)); });
    // Permission may be granted after the start, so the first fix is requested then; a change that
    // takes permission away requests nothing.
    connect(m_source.get(), &LocationSource::authorizationChanged, this, [this] {
        if (m_source->isAuthorized())
            m_source->requestFix();
    });
    // Connected only past the null check above, so the handler can rely on m_source.
    if (m_wake)
        connect(m_wake, &SystemWake::didWake, this, [this] { m_source->requestFix(); });
    if (m_source->isAuthorized())
        m_source->requestFix();
}

bool GeoLocationManager::isLocationAvailable()
{
    // Asking for availability also starts the source. A later requestLastLocation() therefore no
    // longer counts as the first use and answers at once, possibly with nothing.
    ensureStarted();
    return m_source && m_geocoder.isAvailable() && m_source->isAuthorized() && !m_didReceiveError;
}

void GeoLocationManager::requestLastLocation(LocationCompletion completion)
{
    if (!m_started) {
        ensureStarted();
        // Available: the fix is on its way and will be announced.
        if (isLocationAvailable())
            return;
        completion(std::nullopt);
        return;
    }
    // After the start each request is answered at once, with an empty value while no place has
    // been stored.
    completion(m_lastLocation);
}

void GeoLocationManager::didFail(const QString &description, int code)
{
    // Must be read before the error flag is set, because afterwards it would be false in every
    // case. It also keeps a second failure from posting again, since the service is already
    // unavailable by then.
    const bool wasAvailable = isLocationAvailable();
    AnalityManager::logEvent(QStringLiteral("geoLocationPlugin.data.error"),
                             {{QStringLiteral("error"), description}, {QStringLiteral("code"), code}});
    m_didReceiveError = true;
    // Requests that waited for the fix now go to the IP location.
    if (wasAvailable)
        NotificationCenter::defaultCenter().post(kDidUpdate);
}

void GeoLocationManager::setLastLocation(const WeatherLocation &place)
{
    // Stored before posting, so an observer that asks for the last place while handling the
    // notification gets the new one.
    m_lastLocation = place;
    NotificationCenter::defaultCenter().post(kDidUpdate);
}

void GeoLocationManager::updateLocation()
{
    if (!m_source || !m_source->hasFix())
        return;
    const LocationSource::Fix fix = m_source->lastFix();
    // Only the event gets rounded values: 48.8566 becomes 488.566, then 489, then 48.9. The
    // geocoder below receives the full coordinates.
    AnalityManager::logEvent(kFixEvent,
                             {{QStringLiteral("lat"), rough(fix.latitude)}, {QStringLiteral("long"), rough(fix.longitude)}});
    // Geocoding finishes later, and this object may be gone by then.
    QPointer<GeoLocationManager> self(this);
    m_geocoder.reverseGeocode(fix.latitude, fix.longitude,
                              [self, fix](bool ok, std::optional<ReverseGeocoder::Placemark> placemark) {
                                  if (!self)
                                      return;
                                  if (!ok) {
                                      self->didFail(QStringLiteral("reverse geocoding failed"), -1);
                                      return;
                                  }
                                  // A valid answer without a place is not an error: the last place
                                  // stays and the service remains available.
                                  if (!placemark)
                                      return;
                                  // The town is preferred, and the name of the spot itself serves
                                  // only when no town is known.
                                  const std::optional<QString> city =
                                      placemark->locality ? placemark->locality : placemark->name;
                                  AnalityManager::logEvent(kFixEvent, {{QStringLiteral("city"),
                                                                        city ? QVariant(*city) : QVariant()}});
                                  const std::optional<QString> lastName =
                                      self->m_lastLocation ? std::optional<QString>(self->m_lastLocation->location)
                                                           : std::nullopt;
                                  // Places are compared by name alone, so moving within one town
                                  // neither announces anything nor updates the stored coordinates.
                                  // Two missing names also compare equal, so a nameless first fix
                                  // stores nothing.
                                  if (city == lastName)
                                      return;
                                  self->setLastLocation(WeatherLocation(city.value_or(QStringLiteral(" ")),
                                                                        float(fix.latitude), float(fix.longitude)));
                              });
}
