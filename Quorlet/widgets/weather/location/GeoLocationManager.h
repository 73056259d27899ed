#pragma once

#include "platform/location/LocationSource.h"
#include "widgets/weather/location/ReverseGeocoder.h"
#include "widgets/weather/model/WeatherLocation.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class SystemWake;

// The machine's current place from the location service: one fix at a time
// (at start, on each change of authorisation and on each wake), named by
// reverse geocoding. A new place is announced with "geolocation_did_update".
// Main thread only.
//
// The location service is unavailable without a source, without a reverse
// geocoding address, offline, once the source refused access and after any
// failure (the weather then comes from the IP location).
class GeoLocationManager : public QObject
{
    Q_OBJECT
public:
    using LocationCompletion = std::function<void(std::optional<WeatherLocation>)>;

    // source may be null (no location service on this machine).
    GeoLocationManager(std::unique_ptr<LocationSource> source, ReverseGeocoder geocoder, SystemWake *wake,
                       QObject *parent = nullptr);
    ~GeoLocationManager() override;

    // The app's one instance: GeoClue when online and a reverse geocoding
    // address is set, else none.
    static GeoLocationManager &shared();

    // The last place at once; on the very first use, while the service is
    // available, no answer at all (the place arrives later through
    // "geolocation_did_update"); when unavailable, nothing.
    void requestLastLocation(LocationCompletion completion);
    bool isLocationAvailable();

    std::optional<WeatherLocation> lastLocation() const { return m_lastLocation; }
    bool didReceiveError() const { return m_didReceiveError; }

    // Reverse-geocodes the source's current fix.
    void updateLocation();

private:
    void ensureStarted();
    void didFail(const QString &description, int code);
    void setLastLocation(const WeatherLocation &place);

    std::unique_ptr<LocationSource> m_source;
    ReverseGeocoder m_geocoder;
    SystemWake *m_wake;
    std::optional<WeatherLocation> m_lastLocation;
    bool m_didReceiveError = false;
    bool m_started = false;
};
