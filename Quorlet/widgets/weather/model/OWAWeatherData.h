#pragma once

#include "widgets/weather/model/WeatherDataObject.h"

#include <QJsonObject>
#include <optional>

// The forecast service's answer as the weather views read it.
class OWAWeatherData : public WeatherDataObject
{
public:
    // One reading of the forecast service. Made only while an answer is built.
    class WeatherItem : public WeatherItemObject
    {
    public:
        WeatherItem(double tempC, int conditionNumber, bool isDay, double tempF, std::optional<QString> condition,
                    double time, std::optional<QDate> day = std::nullopt, const QTimeZone &zone = QTimeZone());

        double tempC() const override { return m_tempC; }
        bool isDay() const override { return m_isDay; }
        QString textValue() const override { return m_condition.value_or(QString()); }
        QDateTime date() const override;
        std::optional<int> conditionNumber() const override { return m_conditionNumber; }
        std::optional<QDate> day() const override { return m_day; }
        std::optional<QTimeZone> placeZone() const override
        {
            return m_zone.isValid() ? std::optional<QTimeZone>(m_zone) : std::nullopt;
        }

        double tempF() const { return m_tempF; }
        double time() const { return m_time; }

    private:
        double m_tempC;
        int m_conditionNumber;
        bool m_isDay;
        double m_tempF;
        std::optional<QString> m_condition;
        double m_time; // seconds since 1970
        std::optional<QDate> m_day;
        QTimeZone m_zone;
    };

    // Builds the record from a decoded forecast answer; throws
    // JsonDecodeError when a required key is missing or of another type.
    static std::shared_ptr<OWAWeatherData> fromAnswer(const QJsonObject &answer);
    // The fixed record a weather window shows while its widget is not active.
    // The argument is ignored.
    static std::shared_ptr<OWAWeatherData> initWithTest(bool test);

    // The status of a forecast condition code (any code not in the table: 1000).
    static int statusForConditionCode(qint64 code);

    WeatherItemPtr current() const override { return m_current; }
    QList<WeatherItemPtr> forecast() const override { return m_forecast; }
    QString location() const override { return m_location; }
    void setLocation(const QString &location) override { m_location = location; }
    WeatherDataPtr copy() const override { return std::make_shared<OWAWeatherData>(*this); }

    // Forecasts hold at most this many days.
    static constexpr int kMaximumDays = 7;

private:
    WeatherItemPtr m_current;
    QList<WeatherItemPtr> m_forecast;
    QString m_location;
};
