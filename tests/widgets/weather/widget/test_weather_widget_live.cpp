/*
 * Runs one weather window on the real manager and forecast service, with a local HTTP server
 * giving the answers. The stored place loads first, then a search result is chosen, and last the
 * server turns to errors. The service's cache and queue are static, so the test clears the cache
 * before its first request and again before the failure, and waits for the queue to go idle before
 * it ends. Manager, sources and server are locals declared before the window, so they outlive it.
 */
#include "support/WeatherTestSupport.h"
#include "support/WidgetPictures.h"

#include "core/ConfigService.h"
#include "platform/system/SystemWake.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "widgets/weather/WeatherManager.h"
#include "widgets/weather/location/GeoLocationManager.h"
#include "widgets/weather/location/IPLocationManager.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherExchangeQueue.h"
#include "widgets/weather/services/WeatherKitRestService.h"
#include "widgets/weather/views/WeatherContentView.h"
#include "widgets/weather/widget/WeatherWindow.h"

#include <QDBusConnection>
#include <QUrlQuery>
#include <gtest/gtest.h>

// A weather widget on the real manager and forecast service, answered by a
// loopback server: it shows the stored place's week, the place editor finds
// and keeps a new place, and a failing service brings the cover.
TEST(WeatherWidgetLive, ShowsSearchesAndCovers)
{
    WidgetPictures::installFonts();
    TestEnvironment::resetUserDefaults();
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    OpenWeatherApiService::cache().clear();
    QString base = server.url(QStringLiteral("/")).toString();
    // Drops the trailing slash, since the request paths begin with one themselves.
    base.chop(1);
    server.setResponse(QStringLiteral("/v1/forecast.json"),
                       FakeHttpServer::json(WeatherTest::fixture(QStringLiteral("forecast_10days_night.json"))));
    server.setResponse(QStringLiteral("/v1/search.json"),
                       FakeHttpServer::json(WeatherTest::fixture(QStringLiteral("search_london.json"))));

    ConfigService config;
    // No connection of this name was opened, so the object is disconnected and the test does not
    // depend on a system bus.
    SystemWake wake{QDBusConnection(QStringLiteral("none"))};
    GeoLocationManager geo(nullptr, ReverseGeocoder(base), &wake);
    IPLocationManager ip(base);
    WeatherManager::Sources sources;
    sources.geoLocation = &geo;
    sources.ipLocation = &ip;
    // Gives no REST service, which leaves the forecast service below as the one that can answer.
    sources.makeRestService = [] { return std::unique_ptr<WeatherKitRestService>(); };
    sources.makeForecastService = [base] {
        return std::make_unique<OpenWeatherApiService>(WeatherSettings::Forecast{base, QStringLiteral("key")});
    };
    sources.restFingerprint = [] { return QByteArray(); };
    WeatherManager manager(&config, sources);

    // The window's model shares this object, so the choice made in the editor can be checked on it
    // directly.
    auto settings = WeatherWidgetSettings::fromJson(
        QJsonObject{{"location", "Moscow"}, {"latitude", 55.75}, {"longitude", 37.62}});
    WeatherWindow window(QStringLiteral("WeatherWindow"), std::make_unique<WeatherViewModel>(&manager, settings),
                         nullptr);
    ASSERT_TRUE(window.setUp());
    auto *content = qobject_cast<WeatherForecastContentView *>(window.widgetValueContentView());
    ASSERT_TRUE(content);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return content->rows().size() == 7; }, 10000));
    EXPECT_TRUE(TestEventLoop::waitUntil(
        [&] { return weatherLabelText(content->locationLabel()) == QStringLiteral("Moscow"); }, 2000));
    for (WeatherItemView *row : content->rows())
        ASSERT_TRUE(row->conditionImage && !row->conditionImage->image().isNull());

    // The place editor: search, choose, and the choice is kept and asked for.
    WeatherViewModel *model = window.viewModel();
    QList<SearchRezultPtr> rows;
    model->searchWithText(QStringLiteral("lon"), [&](QList<SearchRezultPtr> r) { rows = r; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !rows.isEmpty(); }, 10000));
    model->selectValue(rows.first());
    EXPECT_EQ(settings->location(), rows.first()->title());
    EXPECT_TRUE(model->isSelectedItem(*rows.first()));
    // Tells the new request from the first one by its latitude: the chosen place starts with 51,
    // while Moscow was asked for with 55.75. The server's list holds both.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] {
        for (const auto &r : server.requests())
            if (r.path == QLatin1String("/v1/forecast.json") && QUrlQuery(r.query).queryItemValue("q").startsWith("51."))
                return true;
        return false;
    }, 10000));

    // The service fails: the cover and its button show.
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return OpenWeatherApiService::queue().isIdle(); }));
    TestEventLoop::spin(20);
    // With a cached forecast left in place, the refresh could be answered without reaching the
    // failing server.
    OpenWeatherApiService::cache().clear();
    server.setResponse(QStringLiteral("/v1/forecast.json"), FakeHttpServer::json("{}", 500));
    model->needUpdateWeather();
    ASSERT_TRUE(TestEventLoop::waitUntil(
        [&] { return window.noDataView() && window.noDataView()->isVisibleTo(content); }, 10000));
    EXPECT_TRUE(window.noDataView()->button()->isVisibleTo(content));
    // The cover replaces the forecast rows, which are hidden and not just painted over.
    EXPECT_FALSE(content->forecastStack()->isVisibleTo(content));
    // The queue outlives this test, so its work has to end before the server and manager are
    // destroyed.
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return OpenWeatherApiService::queue().isIdle(); }));
}
