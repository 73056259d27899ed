#pragma once

#include <QString>
#include <functional>
#include <optional>

// Place names for coordinates, in English, from a Nominatim-style service:
// GET <base>/reverse?format=jsonv2&lat=..&lon=..&accept-language=en.
class ReverseGeocoder
{
public:
    struct Placemark
    {
        std::optional<QString> locality; // city, town or village
        std::optional<QString> name;
    };
    // ok false: the lookup failed (no answer, an error status, an unreadable
    // or error answer). ok true with no placemark: nothing at that place.
    using Completion = std::function<void(bool ok, std::optional<Placemark> placemark)>;

    explicit ReverseGeocoder(QString baseUrl);
    bool isAvailable() const { return !m_baseUrl.isEmpty(); }

    // The completion runs on the main thread.
    void reverseGeocode(double latitude, double longitude, Completion completion) const;

    QString requestUrl(double latitude, double longitude) const;
    static std::optional<Placemark> decode(const QByteArray &body, bool *ok);

private:
    QString m_baseUrl;
};
