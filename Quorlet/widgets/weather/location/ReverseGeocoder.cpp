/*
 * Asks a web service for the name of a pair of coordinates and reduces its JSON answer to a town
 * and a spot name. reverseGeocode() builds the address with requestUrl(), fetches it and runs
 * decode() on the main queue. The flag given to the completion separates a failed request from a
 * valid answer that names no place.
 */
#include "widgets/weather/location/ReverseGeocoder.h"

#include "platform/FetchURLData.h"
#include "platform/Queues.h"
#include "platform/text/OutsideText.h"
#include "widgets/weather/services/OpenWeatherApiService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

ReverseGeocoder::ReverseGeocoder(QString baseUrl)
    : m_baseUrl(std::move(baseUrl))
{
}

QString ReverseGeocoder::requestUrl(double latitude, double longitude) const
{
    QUrl url(m_baseUrl + QStringLiteral("/reverse"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    // Fixed notation with six decimals avoids exponents for tiny values: 0.00001 is sent as
    // 0.000010.
    query.addQueryItem(QStringLiteral("lat"), QString::number(latitude, 'f', 6));
    query.addQueryItem(QStringLiteral("lon"), QString::number(longitude, 'f', 6));
    query.addQueryItem(QStringLiteral("accept-language"), QStringLiteral("en"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<ReverseGeocoder::Placemark> ReverseGeocoder::decode(const QByteArray &body, bool *ok)
{
    *ok = false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Text that is not a JSON object leaves ok false, which the caller treats as a failure.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.contains(QStringLiteral("error"))) {
        // "Unable to geocode": the sea, or a place without a name.
        *ok = true;
        return std::nullopt;
    }
    *ok = true;
    Placemark placemark;
    const QJsonObject address = o.value(QStringLiteral("address")).toObject();
    // Goes from larger to smaller kinds of settlement, apart from the municipality, and stops at
    // the first that is not blank: an answer with both a town and a hamlet yields the town.
    for (const char *key : {"city", "town", "village", "municipality", "hamlet"}) {
        const QString value = OutsideText::oneLine(address.value(QLatin1String(key)).toString());
        if (!value.isEmpty()) {
            placemark.locality = value;
            break;
        }
    }
    const QString name = OutsideText::oneLine(o.value(QStringLiteral("name")).toString());
    // Blank texts leave the field unset, so a caller can test for it and fall back from town to
    // name.
    if (!name.isEmpty())
        placemark.name = name;
    return placemark;
}

void ReverseGeocoder::reverseGeocode(double latitude, double longitude, Completion completion) const
{
    if (!isAvailable()) {
        // Queued instead of called directly, so the failure arrives the same way as a network
        // answer.
        MainQueue::async([completion] { completion(false, std::nullopt); });
        return;
    }
    fetchURLData(
        requestUrl(latitude, longitude),
        [completion](const std::optional<QByteArray> &body, int status) {
            MainQueue::async([completion, body, status] {
                // An error page can have a body too, so only a status from 200 to 299 is decoded.
                if (!body || status < 200 || status > 299) {
                    completion(false, std::nullopt);
                    return;
                }
                bool ok = false;
                std::optional<Placemark> placemark = decode(*body, &ok);
                completion(ok, placemark);
            });
        },
        OpenWeatherApiService::transferTimeout());
}
