// Weather widgets over time: forecast rows name the local weekday wherever
// the user is, and a request that fails at start is tried again soon.
#include "support/WeatherTestSupport.h"
#include "support/WidgetPictures.h"

#include "core/ConfigService.h"
#include "platform/system/SystemWake.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "uikit/Localization.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/weather/WeatherManager.h"
#include "widgets/weather/location/GeoLocationManager.h"
#include "widgets/weather/location/IPLocationManager.h"
#include "widgets/weather/model/OWAWeatherData.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherExchangeQueue.h"
#include "widgets/weather/services/WeatherKitRestService.h"
#include "widgets/weather/views/WeatherContentView.h"
#include "widgets/weather/views/WeatherVariants.h"
#include "widgets/weather/widget/WeatherViewModel.h"
#include "widgets/weather/widget/WeatherWindow.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Sets the process's time zone while it lives.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
    {
        const char *tz = std::getenv("TZ");
        m_had = tz != nullptr;
        m_old = tz ? QByteArray(tz) : QByteArray();
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    QByteArray m_old;
};

QString weekday(QDate date)
{
    return appDateLocale().toString(date, QStringLiteral("ddd")).left(2);
}

} // namespace

TEST(WeatherRowsOverTime, EachRowNamesTheLocalWeekday)
{
    struct Case
    {
        const char *zone;
        QDateTime at; // the reading's moment
        QDate localDay;
    };
    const QDateTime morningUtc(QDate(2026, 12, 16), QTime(4, 0), QTimeZone::utc());  // a Wednesday
    const QDateTime eveningUtc(QDate(2026, 12, 16), QTime(20, 0), QTimeZone::utc());
    const Case cases[] = {
        {"America/Los_Angeles", morningUtc, QDate(2026, 12, 15)}, // Tuesday 20:00
        {"America/Los_Angeles", eveningUtc, QDate(2026, 12, 16)},
        {"Pacific/Kiritimati", morningUtc, QDate(2026, 12, 16)},
        {"Pacific/Kiritimati", eveningUtc, QDate(2026, 12, 17)}, // Thursday 10:00
    };
    WidgetPictures::installFonts();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.at.toString(Qt::ISODate).toStdString());
        LocalZone zone(c.zone);
        // A reading of the forecast service, and one made in UTC as the REST service makes them.
        const auto forecast =
            std::make_shared<OWAWeatherData::WeatherItem>(5, 1000, true, 41, QStringLiteral("clear"),
                                                          double(c.at.toSecsSinceEpoch()));
        std::unique_ptr<WeatherItemView> row(WeatherRows::make(QStringLiteral("WeatherItemView")));
        ASSERT_TRUE(row);
        row->confgurateWithItem(forecast, Qt::white, true);
        EXPECT_EQ(row->dayLabel->text(), weekday(c.localDay));
        EXPECT_EQ(forecast->date().date(), c.localDay);
    }
}

namespace {

// The forecast service's answer for a place (its zone's name, and the zone
// its local time is in), updated at a moment, with a forecast of seven days
// from firstDay: the captured answer with its place, times and dates changed.
QJsonObject forecastAnswer(const char *zoneId, const QTimeZone &zone, const QDateTime &updated, QDate firstDay)
{
    QJsonObject answer = QJsonDocument::fromJson(WeatherTest::fixture(QStringLiteral("forecast_moscow_3days.json"))).object();
    QJsonObject location = answer.value("location").toObject();
    location.insert("tz_id", QString::fromLatin1(zoneId));
    location.insert("localtime_epoch", updated.toSecsSinceEpoch());
    location.insert("localtime", updated.toTimeZone(zone).toString("yyyy-MM-dd H:mm"));
    answer.insert("location", location);
    QJsonObject current = answer.value("current").toObject();
    current.insert("last_updated_epoch", updated.toSecsSinceEpoch());
    answer.insert("current", current);
    QJsonObject forecast = answer.value("forecast").toObject();
    const QJsonObject dayTemplate = forecast.value("forecastday").toArray().first().toObject();
    QJsonArray days;
    for (int i = 0; i < 7; ++i) {
        QJsonObject day = dayTemplate;
        const QDate date = firstDay.addDays(i);
        day.insert("date", date.toString("yyyy-MM-dd"));
        day.insert("date_epoch", QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
        days.append(day);
    }
    forecast.insert("forecastday", days);
    answer.insert("forecast", forecast);
    return answer;
}

QStringList rowTexts(const OWAWeatherData &data)
{
    QStringList texts;
    for (const WeatherItemPtr &item : data.forecast()) {
        std::unique_ptr<WeatherItemView> row(WeatherRows::make(QStringLiteral("WeatherItemView")));
        row->confgurateWithItem(item, Qt::white, true);
        texts << row->dayLabel->text();
    }
    return texts;
}

} // namespace

// Each forecast row is named from its own date, the day it is at the place:
// not from the moment of the reading plus whole days of seconds, which loses
// a day across a daylight-saving change and names the user's day, not the
// place's.
TEST(WeatherRowsOverTime, ForecastRowsAreNamedFromTheirOwnDates)
{
    WidgetPictures::installFonts();
    struct Case
    {
        const char *userZone;
        const char *placeZone;
        QTimeZone placeClock; // the zone of the place's local time
        QDateTime updated;
        QDate firstDay; // the place's date at that moment
    };
    const QTimeZone la("America/Los_Angeles");
    const Case cases[] = {
        // 23:30 on Saturday 13 March 2027 in Los Angeles; the clocks go forward that night.
        {"America/Los_Angeles", "America/Los_Angeles", la, QDateTime(QDate(2027, 3, 13), QTime(23, 30), la),
         QDate(2027, 3, 13)},
        // 20:30 on Friday 18 December 2026 in Los Angeles is already Saturday in Reykjavik.
        {"America/Los_Angeles", "Atlantic/Reykjavik", QTimeZone("Atlantic/Reykjavik"),
         QDateTime(QDate(2026, 12, 18), QTime(20, 30), la), QDate(2026, 12, 19)},
        // A zone name the system does not know: the place's offset (13 hours
        // ahead) comes from its local time; Saturday 22:00 in Berlin is Sunday there.
        {"Europe/Berlin", "Pacific/Nowhere", QTimeZone(13 * 3600),
         QDateTime(QDate(2026, 10, 24), QTime(20, 0), QTimeZone::utc()), QDate(2026, 10, 25)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.userZone) + " / " + c.placeZone);
        LocalZone zone(c.userZone);
        const auto data =
            OWAWeatherData::fromAnswer(forecastAnswer(c.placeZone, c.placeClock, c.updated, c.firstDay));
        QStringList expected;
        for (int i = 0; i < 7; ++i)
            expected << weekday(c.firstDay.addDays(i));
        EXPECT_EQ(rowTexts(*data), expected);
    }

    // Today's row is the place's today, wherever the user is.
    LocalZone zone("Pacific/Kiritimati");
    const QTimeZone reykjavik("Atlantic/Reykjavik");
    const QDate before = QDateTime::currentDateTimeUtc().toTimeZone(reykjavik).date();
    const auto data = OWAWeatherData::fromAnswer(
        forecastAnswer("Atlantic/Reykjavik", reykjavik, QDateTime::currentDateTimeUtc(), before));
    QList<bool> today;
    for (const WeatherItemPtr &item : data->forecast())
        today << WeatherItemView::isToday(*item);
    if (QDateTime::currentDateTimeUtc().toTimeZone(reykjavik).date() == before) { // not across the place's midnight
        EXPECT_EQ(today, (QList<bool>{true, false, false, false, false, false, false}));
    }

    // Previews count calendar days from the user's today.
    const auto preview = OWAWeatherData::initWithTest(true);
    EXPECT_EQ(WeatherItemView::rowDate(*preview->forecast().at(6)), QDate::currentDate().addDays(6));
}

namespace {

class Recorder : public WeatherViewModelDelegate
{
public:
    void weatherDidUpdate() override {}
};

} // namespace

// Failures wait longer and longer, up to the longest wait; an answer ends
// the retries and the next failure starts again from the first wait.
TEST(WeatherRetry, BacksOffAfterFailuresAndStopsOnAnAnswer)
{
    QList<WeatherCompletion> pending;
    WeatherViewModel::Backend backend;
    backend.requestWeather = [&](const std::optional<WeatherLocation> &, WeatherCompletion done) {
        pending << std::move(done);
    };
    WeatherViewModel model(backend, nullptr);
    Recorder window;
    model.setDelegate(&window);
    model.setRetryDelays(50, 150);
    const auto answerAll = [&](WeatherDataPtr data) {
        const auto all = pending;
        pending.clear();
        for (const auto &done : all)
            done(data);
    };
    QList<int> waits;
    // Each round answers the retry's request (the start's extra request may
    // come along; it fails during a wait and changes nothing).
    const auto retried = [&] { return !pending.isEmpty() && !model.retryTimer()->isActive(); };
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(TestEventLoop::waitUntil(retried, 10000)) << i;
        answerAll(nullptr);
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return model.retryTimer()->isActive(); }, 10000)) << i;
        waits << model.retryTimer()->interval();
    }
    EXPECT_EQ(waits, (QList<int>{50, 100, 150, 150}));

    ASSERT_TRUE(TestEventLoop::waitUntil(retried, 10000));
    answerAll(OWAWeatherData::initWithTest(true));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return model.weatherData() != nullptr; }, 10000));
    EXPECT_FALSE(model.retryTimer()->isActive());
    model.updateWeather();
    answerAll(nullptr);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return model.retryTimer()->isActive(); }, 10000));
    EXPECT_EQ(model.retryTimer()->interval(), 50);
}

// A widget whose first requests fail (the service is not reachable yet at
// login) shows its week as soon as the service answers, not an hour later.
TEST(WeatherRetry, AWidgetThatFailedAtStartShowsTheWeatherOnceTheServiceAnswers)
{
    WidgetPictures::installFonts();
    TestEnvironment::resetUserDefaults();
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    OpenWeatherApiService::cache().clear();
    QString base = server.url(QStringLiteral("/")).toString();
    base.chop(1);
    // More failures than the start's own two requests.
    for (int i = 0; i < 4; ++i)
        server.enqueueResponse(QStringLiteral("/v1/forecast.json"), FakeHttpServer::json("{}", 503));
    server.setResponse(QStringLiteral("/v1/forecast.json"),
                       FakeHttpServer::json(WeatherTest::fixture(QStringLiteral("forecast_10days_night.json"))));

    ConfigService config;
    SystemWake wake{QDBusConnection(QStringLiteral("none"))};
    GeoLocationManager geo(nullptr, ReverseGeocoder(base), &wake);
    IPLocationManager ip(base);
    WeatherManager::Sources sources;
    sources.geoLocation = &geo;
    sources.ipLocation = &ip;
    sources.makeRestService = [] { return std::unique_ptr<WeatherKitRestService>(); };
    sources.makeForecastService = [base] {
        return std::make_unique<OpenWeatherApiService>(WeatherSettings::Forecast{base, QStringLiteral("key")});
    };
    sources.restFingerprint = [] { return QByteArray(); };
    WeatherManager manager(&config, sources);

    auto settings = WeatherWidgetSettings::fromJson(
        QJsonObject{{"location", "Moscow"}, {"latitude", 55.75}, {"longitude", 37.62}});
    auto model = std::make_unique<WeatherViewModel>(&manager, settings);
    model->setRetryDelays(100, 400);
    WeatherWindow window(QStringLiteral("WeatherWindow"), std::move(model), nullptr);
    ASSERT_TRUE(window.setUp());
    auto *content = qobject_cast<WeatherForecastContentView *>(window.widgetValueContentView());
    ASSERT_TRUE(content);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return content->rows().size() == 7; }, 15000))
        << server.requestCount(QStringLiteral("/v1/forecast.json"));
    EXPECT_GE(server.requestCount(QStringLiteral("/v1/forecast.json")), 5);
    EXPECT_FALSE(window.viewModel()->retryTimer()->isActive());
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return OpenWeatherApiService::queue().isIdle(); }));
}
