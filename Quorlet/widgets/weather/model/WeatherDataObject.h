#pragma once

#include "platform/text/OutsideText.h"
#include "widgets/weather/model/WeatherLocation.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

// One reading: the current conditions or one day of the forecast. Readings
// are immutable once made.
class WeatherItemObject
{
public:
    virtual ~WeatherItemObject() = default;
    virtual double tempC() const = 0;
    virtual bool isDay() const = 0;
    // The service's condition text or condition word.
    virtual QString textValue() const = 0;
    virtual QDateTime date() const = 0;
    // The forecast service's status number, when the reading carries one
    // (the other readings derive it from textValue).
    virtual std::optional<int> conditionNumber() const { return std::nullopt; }
    // The calendar day the reading stands for where the place is (a forecast
    // day's own date), when known. Rows are named from it: the reading's
    // moment plus whole days of seconds falls on the wrong day across a
    // daylight-saving change, and names the user's day, not the place's.
    virtual std::optional<QDate> day() const { return std::nullopt; }
    // The place's time zone, when known: today's row is the place's today.
    virtual std::optional<QTimeZone> placeZone() const { return std::nullopt; }
};
using WeatherItemPtr = std::shared_ptr<const WeatherItemObject>;

// Temperatures a weather reading can plausibly show, in degrees Celsius. A
// service's number outside them (1e308, below absolute zero) is no
// temperature: readings hold NaN for it, which every view shows as nothing.
constexpr double kLowestWeatherCelsius = -150.0;
constexpr double kHighestWeatherCelsius = 150.0;
inline bool isWeatherCelsius(double celsius)
{
    return celsius >= kLowestWeatherCelsius && celsius <= kHighestWeatherCelsius; // false for NaN
}
inline double weatherCelsiusOrNaN(double celsius)
{
    return isWeatherCelsius(celsius) ? celsius : std::numeric_limits<double>::quiet_NaN();
}

// A service's answer: the current reading, one reading per day and the name
// of the place it is for.
class WeatherDataObject
{
public:
    virtual ~WeatherDataObject() = default;
    virtual WeatherItemPtr current() const = 0;
    virtual QList<WeatherItemPtr> forecast() const = 0;
    virtual QString location() const = 0;
    virtual void setLocation(const QString &location) = 0;
    // An independent copy (the readings are shared: they never change).
    virtual std::shared_ptr<WeatherDataObject> copy() const = 0;
};
using WeatherDataPtr = std::shared_ptr<WeatherDataObject>;

// One place found by a place search.
struct SearchedCities
{
    QString name;
    QString region;
    QString country;
    float lat = 0;
    float lon = 0;

    // The part of name before its first comma, in its own one-line form (the
    // comma may fall inside the isolate of a right-to-left name).
    QString cityName() const { return OutsideText::oneLine(name.section(QLatin1Char(','), 0, 0)); }
};

using WeatherCompletion = std::function<void(WeatherDataPtr)>;
using SearchCompletion = std::function<void(QList<SearchedCities>)>;

// A source of weather. Completions run later, on the main thread, exactly once.
class WeatherService
{
public:
    virtual ~WeatherService() = default;
    virtual void requestWeather(const WeatherLocation &place, WeatherCompletion completion) = 0;
};

class SearchWeatherLocationService
{
public:
    virtual ~SearchWeatherLocationService() = default;
    virtual void searchLocations(const QString &text, SearchCompletion completion) = 0;
};
