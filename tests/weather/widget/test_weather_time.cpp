// Weather widgets over time: forecast rows name the local weekday wherever
// the user is, and a request that fails at start is tried again soon.
#include "weather/WeatherTestSupport.h"
#include "widgets/system/hdd/SystemWidgetTestSupport.h"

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
    SystemWidgetTestSupport::installFonts();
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
    SystemWidgetTestSupport::installFonts();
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
