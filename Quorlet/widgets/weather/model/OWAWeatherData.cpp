/*
 * Builds the weather record the views read from the forecast service's JSON, or a fixed sample
 * record. fromAnswer first decodes the place and works out its time zone, then the current
 * reading, then the days, and each reading gets that zone and, where it can be read, a calendar
 * date. Condition codes are folded into a smaller set of status numbers on the way. A decoding
 * error leaves fromAnswer as an exception, so a caller gets a whole record or none.
 */
#include "widgets/weather/model/OWAWeatherData.h"

#include "widgets/weather/model/JsonDecoding.h"

#include <QHash>
#include <cmath>

using namespace JsonDecoding;

OWAWeatherData::WeatherItem::WeatherItem(double tempC, int conditionNumber, bool isDay, double tempF,
                                         std::optional<QString> condition, double time, std::optional<QDate> day,
                                         const QTimeZone &zone)
    : m_tempC(tempC)
    , m_conditionNumber(conditionNumber)
    , m_isDay(isDay)
    , m_tempF(tempF)
    , m_condition(std::move(condition))
    , m_time(time)
    , m_day(day)
    , m_zone(zone)
{
}

namespace {

// A date as the service writes it ("2027-03-14"), or nothing.
std::optional<QDate> serviceDate(const QString &text)
{
    // The first ten characters must be the date, and anything after them must start with a blank.
    // "2026-12-19 4:30" therefore gives 19 December, while "2026-12-19T04:30" gives nothing.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || (text.size() > 10 && text.at(10) != QLatin1Char(' ')))
        return std::nullopt;
    return date;
}

// The place's zone: by its name, else from its local time and the same
// moment in seconds ("localtime" "2026-12-19 4:30" at "localtime_epoch").
QTimeZone zoneOfPlace(const QString &name, const QString &localTime, qint64 localEpoch)
{
    // An empty name or one the system's zone data does not know falls through to the calculation
    // from the clock.
    const QTimeZone named(name.toUtf8());
    if (!name.isEmpty() && named.isValid())
        return named;
    const QDateTime wall = QDateTime::fromString(localTime, QStringLiteral("yyyy-MM-dd H:mm"));
    if (!wall.isValid())
        return QTimeZone();
    // Reading the wall clock as if it were UTC and taking away the true moment leaves the zone's
    // offset. The local time has no seconds, so the result can be up to a minute short; adding
    // half a quarter before the division rounds it off. For example 19760 seconds becomes 20210 /
    // 900 = 22 quarters, which is 19800 seconds or UTC+5:30. Negative offsets subtract the half,
    // because integer division cuts towards zero.
    const qint64 offset = QDateTime(wall.date(), wall.time(), QTimeZone::utc()).toSecsSinceEpoch() - localEpoch;
    // Zones are whole quarters of an hour from UTC, within a day.
    const qint64 quarters = (offset + (offset >= 0 ? 450 : -450)) / 900;
    // Beyond 14 hours either way the two times do not belong together, and the invalid zone makes
    // placeZone report none.
    if (quarters < -14 * 4 || quarters > 14 * 4)
        return QTimeZone();
    return QTimeZone(int(quarters * 900));
}

} // namespace

QDateTime OWAWeatherData::WeatherItem::date() const
{
    // The moment in local time: the rows name the day it falls on here.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(m_time * 1000.0)));
}

int OWAWeatherData::statusForConditionCode(qint64 code)
{
    // Built once, on the first call. Rows are written status first, then the codes that map to it,
    // so 1195 becomes 1183. A code must stand in one row only, since a later insert would replace
    // the earlier one.
    static const QHash<qint64, int> table = [] {
        QHash<qint64, int> t;
        auto row = [&t](int status, std::initializer_list<int> codes) {
            for (int c : codes)
                t.insert(c, status);
        };
        row(1003, {1003});
        row(1006, {1006, 1009, 1063, 1066, 1069, 1072});
        row(1135, {1030, 1135, 1147});
        row(1168, {1168, 1201, 1237});
        row(1183, {1150, 1153, 1171, 1180, 1183, 1186, 1189, 1192, 1195, 1198, 1240, 1243, 1246, 1249, 1252, 1264});
        row(1204, {1114, 1117, 1204, 1207, 1210, 1213, 1216, 1219, 1222, 1225, 1255, 1258, 1261});
        row(1273, {1087, 1273, 1276, 1279, 1282});
        return t;
    }();
    return table.value(code, 1000);
}

std::shared_ptr<OWAWeatherData> OWAWeatherData::fromAnswer(const QJsonObject &answer)
{
    // "location" must decode although none of it is used: the request's
    // place name replaces its name.
    const QJsonObject location = object(answer, "location", QStringLiteral("answer"));
    // The reads whose results are dropped still matter: each throws if its key is missing or of
    // another type. The zone name, epoch and local time go into zoneOfPlace, and the local time
    // also dates the current reading.
    const QString lp = QStringLiteral("location");
    string(location, "name", lp);
    string(location, "region", lp);
    string(location, "country", lp);
    number(location, "lat", lp);
    number(location, "lon", lp);
    const QString zoneName = string(location, "tz_id", lp);
    const qint64 localEpoch = integer(location, "localtime_epoch", lp);
    const QString localTime = string(location, "localtime", lp);
    const QTimeZone zone = zoneOfPlace(zoneName, localTime, localEpoch);

    // Shared by the current reading and the days, which carry the same "condition" object. The
    // icon must be a string but is not kept.
    auto condition = [](const QJsonObject &owner, const QString &path) {
        const QJsonObject c = object(owner, "condition", path);
        const QString cp = path + QStringLiteral(".condition");
        const QString text = string(c, "text", cp);
        string(c, "icon", cp);
        const qint64 code = integer(c, "code", cp);
        return std::make_pair(text, code);
    };

    const QJsonObject current = object(answer, "current", QStringLiteral("answer"));
    const QString cp = QStringLiteral("current");
    const qint64 updated = integer(current, "last_updated_epoch", cp);
    const double tempC = weatherCelsiusOrNaN(number(current, "temp_c", cp));
    const double tempF = number(current, "temp_f", cp);
    const qint64 isDay = integer(current, "is_day", cp);
    const auto currentCondition = condition(current, cp);

    const QJsonObject forecast = object(answer, "forecast", QStringLiteral("answer"));
    const QJsonArray days = array(forecast, "forecastday", QStringLiteral("forecast"));

    auto data = std::shared_ptr<OWAWeatherData>(new OWAWeatherData);
    // Day i is placed i times 86400 seconds after the last update, so day 2 lies 172800 seconds
    // on. The date the service wrote travels separately in the reading.
    const double base = double(updated);
    data->m_current = std::make_shared<WeatherItem>(tempC, statusForConditionCode(currentCondition.second),
                                                    isDay != 0, tempF, currentCondition.first, base,
                                                    serviceDate(localTime), zone);
    // Days past the limit are still decoded in full, so a malformed eighth day fails the whole
    // answer. A date text that cannot be read does not: that reading simply has no day.
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QString dp = QStringLiteral("forecast.forecastday[%1]").arg(i);
        const QJsonObject element = objectAt(days, i, QStringLiteral("forecast.forecastday"));
        const std::optional<QDate> date = serviceDate(string(element, "date", dp));
        integer(element, "date_epoch", dp);
        const QJsonObject day = object(element, "day", dp);
        const QString dayPath = dp + QStringLiteral(".day");
        const double avgC = weatherCelsiusOrNaN(number(day, "avgtemp_c", dayPath));
        const double avgF = number(day, "avgtemp_f", dayPath);
        const auto dayCondition = condition(day, dayPath);
        // Only the first week is shown, whatever the service sent.
        if (data->m_forecast.size() < kMaximumDays)
            data->m_forecast << std::make_shared<WeatherItem>(avgC, statusForConditionCode(dayCondition.second), true,
                                                              avgF, dayCondition.first, base + double(i) * 86400.0,
                                                              date, zone);
    }
    // A first value; the requesting service overwrites it with the name the user's place carries.
    data->m_location = string(location, "name", lp);
    return data;
}

std::shared_ptr<OWAWeatherData> OWAWeatherData::initWithTest(bool)
{
    auto data = std::shared_ptr<OWAWeatherData>(new OWAWeatherData);
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    data->m_current = std::make_shared<WeatherItem>(20, 1000, true, 68, QStringLiteral("-"), now);
    // The sample has no place zone, so its days count from the user's own today, by calendar day
    // and not by seconds.
    const QDate today = QDate::currentDate();
    for (int k = 0; k < kMaximumDays; ++k)
        data->m_forecast << std::make_shared<WeatherItem>(20, 1000, true, 68, QStringLiteral("-"), now + k * 86400.0,
                                                          today.addDays(k));
    data->m_location = QStringLiteral("New York");
    return data;
}
