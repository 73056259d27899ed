#include "widgets/weather/model/WeatherKitResponseData.h"

#include "widgets/weather/model/JsonDecoding.h"

using namespace JsonDecoding;

namespace {

class WeatherKitResponseItem : public WeatherItemObject
{
public:
    WeatherKitResponseItem(double tempC, bool isDay, QString textValue, QDateTime date,
                           std::optional<QDate> day = std::nullopt)
        : m_tempC(tempC)
        , m_isDay(isDay)
        , m_textValue(std::move(textValue))
        , m_date(std::move(date))
        , m_day(day)
    {
    }
    double tempC() const override { return m_tempC; }
    bool isDay() const override { return m_isDay; }
    QString textValue() const override { return m_textValue; }
    QDateTime date() const override { return m_date; }
    std::optional<QDate> day() const override { return m_day; }

private:
    double m_tempC;
    bool m_isDay;
    QString m_textValue;
    QDateTime m_date;
    std::optional<QDate> m_day;
};

// The day a daily forecast starts: its "forecastStart" is the first moment
// of that day where the place is, written in UTC. The place's zone is not
// in the answer; half a day on from that moment lies inside the same day
// for every zone from UTC-12 to UTC+12, and its UTC date is the day's.
std::optional<QDate> forecastDay(const QString &start)
{
    const QDateTime moment = QDateTime::fromString(start, Qt::ISODate);
    if (!moment.isValid() || moment.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return moment.toUTC().addSecs(12 * 3600).date();
}

constexpr int kMaximumDays = 7;

} // namespace

std::shared_ptr<WeatherKitResponseData> WeatherKitResponseData::fromAnswer(const QJsonObject &answer,
                                                                           const QString &location,
                                                                           const QDateTime &now)
{
    const QJsonObject current = object(answer, "currentWeather", QStringLiteral("answer"));
    const QString cp = QStringLiteral("currentWeather");
    string(current, "asOf", cp);
    // Checked before the narrowing: 1e308 has no float.
    const float temperature = float(weatherCelsiusOrNaN(number(current, "temperature", cp)));
    const bool daylight = boolean(current, "daylight", cp);
    const QString code = string(current, "conditionCode", cp);

    const QJsonObject forecast = object(answer, "forecastDaily", QStringLiteral("answer"));
    const QJsonArray days = array(forecast, "days", QStringLiteral("forecastDaily"));

    auto data = std::make_shared<WeatherKitResponseData>();
    data->m_location = location;
    data->m_current = std::make_shared<WeatherKitResponseItem>(double(temperature), daylight, code, now);
    for (qsizetype j = 0; j < days.size(); ++j) {
        const QString dp = QStringLiteral("forecastDaily.days[%1]").arg(j);
        const QJsonObject day = objectAt(days, j, QStringLiteral("forecastDaily.days"));
        const QString dayCode = string(day, "conditionCode", dp);
        const QString start = string(day, "forecastStart", dp);
        const float maximum = float(weatherCelsiusOrNaN(number(day, "temperatureMax", dp)));
        if (data->m_forecast.size() < kMaximumDays)
            data->m_forecast << std::make_shared<WeatherKitResponseItem>(double(maximum), true, dayCode,
                                                                         now.addSecs(qint64(j) * 86400),
                                                                         forecastDay(start));
    }
    return data;
}
