#pragma once

#include <QString>

// A place: coordinates and the name shown to the user.
struct WeatherLocation
{
    float longitude = 0;
    float latitude = 0;
    QString location;

    WeatherLocation() = default;
    WeatherLocation(QString name, float lat, float lon)
        : longitude(lon)
        , latitude(lat)
        , location(std::move(name))
    {
    }

    // Deliberately one-sided: the names must match exactly, and a left side
    // without coordinates (both 0) matches the same name anywhere, while a
    // left side with coordinates needs the same ones (a NaN never matches).
    // Callers say which side they put where (the cache keeps the stored place
    // on the left).
    friend bool operator==(const WeatherLocation &lhs, const WeatherLocation &rhs)
    {
        if (lhs.location != rhs.location)
            return false;
        if (lhs.longitude == 0 && lhs.latitude == 0)
            return true;
        return lhs.longitude == rhs.longitude && lhs.latitude == rhs.latitude;
    }
    friend bool operator!=(const WeatherLocation &lhs, const WeatherLocation &rhs) { return !(lhs == rhs); }

    // Same name and the very same coordinates, both ways round.
    bool isSamePlace(const WeatherLocation &other) const
    {
        return location == other.location && longitude == other.longitude && latitude == other.latitude;
    }
};
