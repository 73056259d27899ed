#include "support/WeatherTestSupport.h"

#include "widgets/weather/model/JsonDecoding.h"
#include "widgets/weather/model/OWAWeatherData.h"
#include "widgets/weather/model/WeatherKitResponseData.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherConditions.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace WeatherTest;

namespace {

class Reading : public WeatherItemObject
{
public:
    Reading(double t, QString text, bool day = true)
        : m_t(t)
        , m_text(std::move(text))
        , m_day(day)
    {
    }
    double tempC() const override { return m_t; }
    bool isDay() const override { return m_day; }
    QString textValue() const override { return m_text; }
    QDateTime date() const override { return {}; }

private:
    double m_t;
    QString m_text;
    bool m_day;
};

std::shared_ptr<OWAWeatherData> decodeForecast(const QString &name)
{
    return OWAWeatherData::fromAnswer(JsonDecoding::parseObject(fixture(name)));
}

} // namespace

TEST(WeatherLocation, EqualityIsOneSided)
{
    const WeatherLocation osloNoCoordinates(QStringLiteral("Oslo"), 0, 0);
    const WeatherLocation oslo(QStringLiteral("Oslo"), 59.91f, 10.75f);
    struct Case
    {
        WeatherLocation lhs, rhs;
        bool equal;
    } cases[] = {
        {osloNoCoordinates, oslo, true},
        {oslo, osloNoCoordinates, false},
        {WeatherLocation(QStringLiteral("oslo"), 0, 0), oslo, false},
        {oslo, WeatherLocation(QStringLiteral("Oslo"), 59.91f, 10.75f), true},
        {oslo, WeatherLocation(QStringLiteral("Oslo Airport"), 59.91f, 10.75f), false},
        {WeatherLocation(QStringLiteral("X"), NAN, 1), WeatherLocation(QStringLiteral("X"), NAN, 1), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.lhs == c.rhs, c.equal) << c.lhs.location.toStdString() << " / " << c.rhs.location.toStdString();
}

TEST(WeatherCache, FindsFreshEntriesForEqualPlacesOnly)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1765876800, Qt::UTC);
    QDateTime now = t0;
    WeatherCacheService cache;
    cache.setClockForTesting([&] { return now; });
    EXPECT_EQ(cache.findData(WeatherLocation(QStringLiteral("Oslo"), 1, 2)), nullptr);

    const auto record = OWAWeatherData::initWithTest(false);
    const WeatherLocation oslo(QStringLiteral("Oslo"), 59.91f, 10.75f);
    const WeatherLocation zero(QStringLiteral("Bergen"), 0, 0);
    cache.storeData(record, oslo);
    cache.storeData(record, zero);

    struct Case
    {
        qint64 age;
        WeatherLocation asked;
        bool found;
    } cases[] = {
        {3599, oslo, true},
        {3600, oslo, false},
        {-3599, oslo, true}, // the clock went back
        {0, WeatherLocation(QStringLiteral("Oslo"), 0, 0), false},
        {0, WeatherLocation(QStringLiteral("Oslo Airport"), 59.91f, 10.75f), false},
        {0, WeatherLocation(QStringLiteral("Bergen"), 60.39f, 5.32f), true}, // stored without coordinates
    };
    for (const Case &c : cases) {
        now = t0.addSecs(c.age);
        EXPECT_EQ(cache.findData(c.asked) != nullptr, c.found) << c.age << " " << c.asked.location.toStdString();
    }
}

TEST(WeatherCache, HandsOutCopiesAndDropsStaleEntriesOnStore)
{
    QDateTime now = QDateTime::fromSecsSinceEpoch(1765876800, Qt::UTC);
    WeatherCacheService cache;
    cache.setClockForTesting([&] { return now; });
    const WeatherLocation oslo(QStringLiteral("Oslo"), 59.91f, 10.75f);
    auto record = OWAWeatherData::initWithTest(true);
    record->setLocation(QStringLiteral("Oslo"));
    cache.storeData(record, oslo);
    record->setLocation(QStringLiteral("changed by the requester"));
    WeatherDataPtr found = cache.findData(oslo);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->location(), "Oslo");
    found->setLocation(QStringLiteral("changed again"));
    EXPECT_EQ(cache.findData(oslo)->location(), "Oslo");

    // The same place twice: both kept while fresh, the older answers.
    auto second = OWAWeatherData::initWithTest(true);
    second->setLocation(QStringLiteral("second"));
    now = now.addSecs(10);
    cache.storeData(second, oslo);
    EXPECT_EQ(cache.cachedData().size(), 2u);
    EXPECT_EQ(cache.findData(oslo)->location(), "Oslo");

    now = now.addSecs(3600);
    cache.storeData(second, WeatherLocation(QStringLiteral("Rome"), 41.9f, 12.5f));
    ASSERT_EQ(cache.cachedData().size(), 1u);
    EXPECT_EQ(cache.cachedData().front().location.location, "Rome");
}

TEST(ForecastRecords, BuildsItemsFromTheAnswer)
{
    const auto data = decodeForecast(QStringLiteral("forecast_moscow_3days.json"));
    ASSERT_TRUE(data);
    const auto current = std::static_pointer_cast<const OWAWeatherData::WeatherItem>(data->current());
    EXPECT_DOUBLE_EQ(current->tempC(), -3.2);
    EXPECT_DOUBLE_EQ(current->tempF(), 26.2);
    EXPECT_TRUE(current->isDay());
    EXPECT_EQ(current->textValue(), "Light snow");
    EXPECT_EQ(current->conditionNumber(), 1204);
    EXPECT_EQ(current->date(), QDateTime::fromSecsSinceEpoch(1765876500, Qt::UTC));
    ASSERT_EQ(data->forecast().size(), 3);
    const int statuses[] = {1204, 1006, 1006};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data->forecast()[i]->date(), QDateTime::fromSecsSinceEpoch(1765876500 + i * 86400, Qt::UTC));
        EXPECT_TRUE(data->forecast()[i]->isDay());
        EXPECT_EQ(data->forecast()[i]->conditionNumber(), statuses[i]);
    }
    EXPECT_DOUBLE_EQ(data->forecast()[1]->tempC(), -4.1);

    const auto night = decodeForecast(QStringLiteral("forecast_10days_night.json"));
    EXPECT_FALSE(night->current()->isDay());
    EXPECT_EQ(night->current()->conditionNumber(), 1273);
    EXPECT_EQ(night->forecast().size(), OWAWeatherData::kMaximumDays);
}

TEST(ForecastRecords, MissingKeysFailTheWholeAnswer)
{
    for (const char *name : {"forecast_without_location.json", "forecast_error_key_disabled.json"}) {
        try {
            decodeForecast(QString::fromLatin1(name));
            ADD_FAILURE() << name << " decoded";
        } catch (const JsonDecodeError &e) {
            EXPECT_FALSE(e.description.isEmpty());
        }
    }
}

TEST(ForecastRecords, ConditionCodesAndPreview)
{
    const std::pair<int, int> codes[] = {{1009, 1006}, {1000, 1000}, {1282, 1273}, {9999, 1000}, {1030, 1135},
                                         {1237, 1168}, {1264, 1183}, {1114, 1204}, {1003, 1003}};
    for (const auto &[code, status] : codes)
        EXPECT_EQ(OWAWeatherData::statusForConditionCode(code), status) << code;

    const auto a = OWAWeatherData::initWithTest(false);
    const auto b = OWAWeatherData::initWithTest(true);
    EXPECT_EQ(a->location(), "New York");
    EXPECT_EQ(a->forecast().size(), 7);
    EXPECT_EQ(a->current()->tempC(), b->current()->tempC());
    EXPECT_EQ(a->current()->textValue(), "-");
    EXPECT_EQ(a->forecast()[6]->date().toSecsSinceEpoch() - a->current()->date().toSecsSinceEpoch(), 6 * 86400);
}

TEST(ForecastRecords, SearchAnswers)
{
    const auto cities = OpenWeatherApiService::decodeSearch(fixture(QStringLiteral("search_london.json")));
    ASSERT_TRUE(cities.has_value());
    ASSERT_EQ(cities->size(), 2);
    EXPECT_EQ((*cities)[0].cityName(), "London");
    EXPECT_EQ((*cities)[1].cityName(), "London");
    EXPECT_FLOAT_EQ((*cities)[0].lon, -0.11f);
    EXPECT_FALSE(OpenWeatherApiService::decodeSearch(fixture(QStringLiteral("search_error_object.json"))).has_value());
}

TEST(RestRecords, MapsTheAnswer)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1765876800, Qt::UTC);
    const auto data = WeatherKitResponseData::fromAnswer(
        JsonDecoding::parseObject(fixture(QStringLiteral("rest_kyiv_10days.json"))), QStringLiteral("Kyiv"), now);
    EXPECT_EQ(data->location(), "Kyiv");
    EXPECT_DOUBLE_EQ(data->current()->tempC(), double(2.61f));
    EXPECT_TRUE(data->current()->isDay());
    EXPECT_EQ(data->current()->textValue(), "PartlyCloudy");
    EXPECT_EQ(data->current()->date(), now); // not "asOf"
    ASSERT_EQ(data->forecast().size(), 7);
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(data->forecast()[j]->date(), now.addSecs(j * 86400));
        EXPECT_TRUE(data->forecast()[j]->isDay());
    }
    EXPECT_DOUBLE_EQ(data->forecast()[2]->tempC(), 5.5);
    EXPECT_EQ(data->forecast()[2]->textValue(), "Rain");
    EXPECT_THROW(WeatherKitResponseData::fromAnswer(
                     JsonDecoding::parseObject(fixture(QStringLiteral("rest_without_asOf.json"))), QString(), now),
                 JsonDecodeError);
}

TEST(WeatherConditions, StatusOfConditionWords)
{
    const std::pair<const char *, int> cases[] = {
        {"PartlyCloudy", 1003}, {"MostlyClear", 1000}, {"Frigid", 1273}, {"HeavySnow", 1204}, {"cloudy", 1006},
        {"SMOKY", 1135},        {"BlowingDust", 1168}, {"FreezingRain", 1183}, {"Partly Cloudy", 1000},
        {"Dust", 1000},         {"", 1000},             {"partly_cloudy", 1000},
    };
    for (const auto &[text, status] : cases)
        EXPECT_EQ(WeatherConditions::conditionStatus(Reading(0, QString::fromLatin1(text))), status) << text;
}

TEST(WeatherConditions, TemperatureInTheLocalesUnit)
{
    const QLocale metric(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        double c;
        QLocale locale;
        const char *text;
    } cases[] = {
        {20.5, metric, "20°C"}, {21.5, metric, "22°C"}, {-3.2, metric, "-3°C"}, {0, metric, "0°C"},
        {21.0, us, "70°F"},     {-40, us, "-40°F"},     {20.5, QLocale(QLocale::English, QLocale::UnitedKingdom), "20°C"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WeatherConditions::temperature(Reading(c.c, QString()), c.locale), QString::fromUtf8(c.text)) << c.c;
}

// Numbers no thermometer shows are no temperature: no text at all, never a
// wrapped integer such as "-9,223,372,036,854,775,808°C".
TEST(WeatherConditions, TemperatureOutOfRangeIsNoText)
{
    const QLocale metric(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double c : {1e308, -1e308, nan, inf, -inf, 1e19, -300.0, 151.0})
        for (const QLocale &locale : {metric, us})
            EXPECT_EQ(WeatherConditions::temperature(Reading(c, QString()), locale), QString()) << c;
    EXPECT_EQ(WeatherConditions::temperature(Reading(-89.2, QString()), metric), QStringLiteral("-89°C"));
    EXPECT_EQ(WeatherConditions::temperature(Reading(56.7, QString()), us), QStringLiteral("134°F"));
}

// Both services' answers with such numbers decode, the readings holding no
// temperature where the number was out of range.
TEST(WeatherRecords, TemperaturesOutOfRangeDecodeAsNoTemperature)
{
    QByteArray forecast = fixture(QStringLiteral("forecast_moscow_3days.json"));
    forecast.replace("\"temp_c\": -3.2", "\"temp_c\": 1e308").replace("\"avgtemp_c\": -4.1", "\"avgtemp_c\": -1e308");
    const auto owa = OWAWeatherData::fromAnswer(JsonDecoding::parseObject(forecast));
    EXPECT_TRUE(std::isnan(owa->current()->tempC()));
    ASSERT_EQ(owa->forecast().size(), 3);
    EXPECT_DOUBLE_EQ(owa->forecast()[0]->tempC(), -2.5);
    EXPECT_TRUE(std::isnan(owa->forecast()[1]->tempC()));
    EXPECT_EQ(WeatherConditions::temperature(*owa->current()), QString());

    QByteArray rest = fixture(QStringLiteral("rest_kyiv_10days.json"));
    rest.replace("\"temperature\": 2.61", "\"temperature\": 1e308")
        .replace("\"temperatureMax\": 3.5", "\"temperatureMax\": -1e308");
    const auto kit = WeatherKitResponseData::fromAnswer(JsonDecoding::parseObject(rest), QStringLiteral("Kyiv"),
                                                        QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(std::isnan(kit->current()->tempC()));
    EXPECT_TRUE(std::isnan(kit->forecast()[0]->tempC()));
    EXPECT_DOUBLE_EQ(kit->forecast()[1]->tempC(), 4.5);
}

TEST(WeatherConditions, ImagesByNameWithAndWithoutTime)
{
    const QHash<QString, QString> table{
        {QStringLiteral("Weather status=1003, Theme=Dark"), QStringLiteral(":/a.svg")},
        {QStringLiteral("Weather status=1000, Theme=Light, Time=Night"), QStringLiteral(":/moon.svg")},
        {QStringLiteral("AWeather status=1003, Theme=Light"), QStringLiteral(":/aw.svg")},
        {QStringLiteral("Weather status=1087, Theme=Light"), QStringLiteral(":/raw-number.svg")},
    };
    WeatherConditions::setImageTableForTesting(&table);
    using WeatherConditions::imageForConditionWithBaseName;
    EXPECT_EQ(imageForConditionWithBaseName(Reading(0, "PartlyCloudy"), "Weather", true), ":/a.svg");
    EXPECT_EQ(imageForConditionWithBaseName(Reading(0, "PartlyCloudy", false), "Weather", true), ":/a.svg");
    EXPECT_EQ(imageForConditionWithBaseName(Reading(0, "PartlyCloudy"), "Weather", false), "");
    EXPECT_EQ(imageForConditionWithBaseName(Reading(0, "PartlyCloudy"), "AWeather", true), ":/aw.svg");
    EXPECT_EQ(imageForConditionWithBaseName(Reading(0, "Clear", false), "Weather", false), ":/moon.svg");
    EXPECT_EQ(imageForConditionWithBaseName(Reading(0, "Clear", true), "Weather", false), "");
    // A forecast-service reading uses its own number, even one outside the
    // status table and whatever its text says.
    const OWAWeatherData::WeatherItem item(0, 1087, true, 32, QStringLiteral("cloudy"), 0);
    EXPECT_EQ(imageForConditionWithBaseName(item, "Weather", false), ":/raw-number.svg");
    WeatherConditions::setImageTableForTesting(nullptr);
}

TEST(ForecastRequests, CoordinateTexts)
{
    const std::pair<float, const char *> cases[] = {{55.75f, "55.75"}, {37.62f, "37.62"}, {37.6f, "37.6"},
                                                    {40.0f, "40.0"},   {-0.11f, "-0.11"}, {0.0f, "0.0"},
                                                    {30.5234f, "30.5234"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(OpenWeatherApiService::coordinateText(value), QString::fromLatin1(text));
    EXPECT_TRUE(OpenWeatherApiService::coordinateText(0.00001f).contains(QLatin1Char('e')));
}
