#include "support/WeatherTestSupport.h"

#include "core/ConfigService.h"
#include "platform/FetchURLData.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/system/SystemWake.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/StreamingHttpServer.h"
#include "widgets/weather/WeatherManager.h"
#include "widgets/weather/location/GeoLocationManager.h"
#include "widgets/weather/location/IPLocationManager.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherExchangeQueue.h"
#include "widgets/weather/services/WeatherKitRestService.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace WeatherTest;

namespace {

const QString kKey = QStringLiteral("a0b1c2d3e4f5061728394a5b6c7d8e");
const QString kForecast = QStringLiteral("/v1/forecast.json");
const QString kIp = QStringLiteral("/json.gp");
const QString kReverse = QStringLiteral("/reverse");
const QString kRest = QStringLiteral("/api/v1/weather/en/59.91/10.75");

enum class Source { None, Authorized, Refused };

// Counts one notification name while it lives.
struct Posts
{
    explicit Posts(const QString &name)
    {
        NotificationCenter::defaultCenter().addObserver(name, &context, [this](const Notification &) { ++count; });
    }
    QObject context;
    int count = 0;
};

class WeatherManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        OpenWeatherApiService::cache().clear();
        WeatherKitRestService::cache().clear();
        base = server.url(QStringLiteral("/")).toString();
        base.chop(1);
        server.setResponse(kIp, FakeHttpServer::json(fixture(QStringLiteral("ip_berlin.json"))));
        server.setResponse(kForecast, FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json"))));
        server.setResponse(kReverse, FakeHttpServer::json(fixture(QStringLiteral("reverse_paris.json"))));
        server.setResponse(kRest, FakeHttpServer::json(fixture(QStringLiteral("rest_kyiv_10days.json"))));
    }
    void TearDown() override
    {
        manager.reset();
        ASSERT_TRUE(TestEventLoop::waitUntil([] {
            return OpenWeatherApiService::queue().isIdle() && WeatherKitRestService::queue().isIdle();
        }));
        TestEventLoop::spin(20);
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.contains(kKey) || line.contains(QStringLiteral("Bearer"))) << line.toStdString();
    }

    void make(Source source, bool rest = false)
    {
        std::unique_ptr<FakeLocationSource> fake;
        if (source != Source::None) {
            fake = std::make_unique<FakeLocationSource>();
            fake->authorized = source == Source::Authorized;
            locationSource = fake.get();
        }
        geo = std::make_unique<GeoLocationManager>(std::move(fake), ReverseGeocoder(base), &wake);
        ip = std::make_unique<IPLocationManager>(base);
        restAvailable = rest;
        WeatherManager::Sources s;
        s.geoLocation = geo.get();
        s.ipLocation = ip.get();
        const QString b = base;
        s.makeRestService = [this, b]() -> std::unique_ptr<WeatherKitRestService> {
            if (!restAvailable)
                return nullptr;
            return WeatherKitRestService::create(
                WeatherSettings::Rest{b, QStringLiteral("KEYID12345"), QStringLiteral("TEAM123456"),
                                      QStringLiteral("org.example.weather.a"),
                                      fixture(QStringLiteral("test_signing_key.pem"))},
                &wake);
        };
        s.makeForecastService = [b] {
            return std::make_unique<OpenWeatherApiService>(WeatherSettings::Forecast{b, kKey});
        };
        s.restFingerprint = [this] { return fingerprint; };
        manager = std::make_unique<WeatherManager>(&config, s);
    }

    // Runs one request; false when no answer came (the caller spins to show it).
    bool request(const std::optional<WeatherLocation> &place, WeatherDataPtr *result, int waitMs = 10000)
    {
        bool done = false;
        manager->requestWeather(place, [&done, result](WeatherDataPtr d) {
            *result = d;
            done = true;
        });
        if (waitMs < 1000) {
            TestEventLoop::spin(waitMs);
            return done;
        }
        return TestEventLoop::waitUntil([&] { return done; }, waitMs);
    }

    QString lastForecastPlace() const
    {
        for (auto it = server.requests().crbegin(); it != server.requests().crend(); ++it)
            if (it->path == kForecast)
                return QUrlQuery(it->query).queryItemValue(QStringLiteral("q"));
        return QString();
    }

    FakeHttpServer server;
    LogCapture log;
    QString base;
    ConfigService config;
    SystemWake wake{QDBusConnection(QStringLiteral("none"))};
    FakeLocationSource *locationSource = nullptr;
    std::unique_ptr<GeoLocationManager> geo;
    std::unique_ptr<IPLocationManager> ip;
    std::unique_ptr<WeatherManager> manager;
    bool restAvailable = false;
    QByteArray fingerprint = "settings-1";
};

} // namespace

TEST_F(WeatherManagerTest, PlacesComeInOrder)
{
    QJsonObject sea = QJsonDocument::fromJson(fixture(QStringLiteral("reverse_paris.json"))).object();
    sea.remove(QStringLiteral("address"));
    sea.insert(QStringLiteral("name"), QStringLiteral("Indian ocean"));
    struct Case
    {
        const char *what;
        Source source;
        std::optional<WeatherLocation> stored;
        std::optional<std::pair<double, double>> fix;
        FakeHttpServer::Response reverse;
        const char *place; // the name of the answer, or null for none
        const char *q;     // the forecast request's place
    } cases[] = {
        {"stored place", Source::Authorized, WeatherLocation(QStringLiteral("Oslo"), 59.91f, 10.75f), {}, {}, "Oslo",
         "59.91,10.75"},
        {"location service", Source::Authorized, {}, std::make_pair(48.8566, 2.3522),
         FakeHttpServer::json(fixture(QStringLiteral("reverse_paris.json"))), "Paris", "48.8566,2.3522"},
        {"Indian Ocean", Source::Authorized, {}, std::make_pair(-20.0, 80.0),
         FakeHttpServer::json(QJsonDocument(sea).toJson()), "Berlin", "52.5,13.4"},
        {"geocoding fails", Source::Authorized, {}, std::make_pair(48.8566, 2.3522), FakeHttpServer::json("{}", 500),
         "Berlin", "52.5,13.4"},
        {"authorised without fix", Source::Authorized, {}, {}, {}, nullptr, nullptr},
        {"no location service", Source::None, {}, {}, {}, "Berlin", "52.5,13.4"},
        {"access refused", Source::Refused, {}, {}, {}, "Berlin", "52.5,13.4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OpenWeatherApiService::cache().clear();
        server.setResponse(kReverse, c.reverse);
        const int ipBefore = server.requestCount(kIp);
        const int forecastsBefore = server.requestCount(kForecast);
        make(c.source);
        WeatherDataPtr result;
        bool answered = request(c.stored, &result, c.stored || c.source != Source::Authorized ? 10000 : 50);
        if (!c.stored && c.source == Source::Authorized) {
            // The location service's first use waits for its fix.
            EXPECT_FALSE(answered);
            EXPECT_GE(locationSource->fixRequests, 1);
            if (c.fix) {
                locationSource->deliver(c.fix->first, c.fix->second);
                ASSERT_TRUE(TestEventLoop::waitUntil([&] { return geo->lastLocation() || geo->didReceiveError(); }));
            }
            answered = request(std::nullopt, &result);
        }
        ASSERT_TRUE(answered);
        if (c.place) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->location(), QString::fromUtf8(c.place));
            EXPECT_EQ(lastForecastPlace(), QString::fromLatin1(c.q));
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(server.requestCount(kForecast), forecastsBefore);
        }
        // The IP place is looked up once, at start, whoever asks.
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return server.requestCount(kIp) == ipBefore + 1; }));
        TestEventLoop::spin(20);
        EXPECT_EQ(server.requestCount(kIp), ipBefore + 1);
    }
}

TEST_F(WeatherManagerTest, LocationEventsCarryRoughCoordinates)
{
    make(Source::Authorized);
    WeatherDataPtr result;
    request(std::nullopt, &result, 20);
    Posts didUpdate(QStringLiteral("geolocation_did_update"));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return ip->wkLocationItem().has_value(); }));
    didUpdate.count = 0;
    locationSource->deliver(48.85661, 2.35222);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return didUpdate.count == 1; }));
    const auto fixes = log.events(QStringLiteral("geoLocationPlugin.deta.receive1"));
    ASSERT_EQ(fixes.size(), 2);
    EXPECT_DOUBLE_EQ(fixes[0].value("lat").toDouble(), 48.9);
    EXPECT_DOUBLE_EQ(fixes[0].value("long").toDouble(), 2.4);
    EXPECT_EQ(fixes[1].value("city").toString(), "Paris");
    const auto ipEvents = log.events(QStringLiteral("geoIPplugin.data.compleate"));
    ASSERT_EQ(ipEvents.size(), 1);
    EXPECT_EQ(ipEvents[0].value("lat").toString(), "52.5");
    EXPECT_EQ(ipEvents[0].value("city").toString(), "Berlin");

    // The same city again changes nothing; a failure while available posts once.
    locationSource->deliver(48.86, 2.36);
    TestEventLoop::waitUntil([&] { return server.requestCount(kReverse) == 2; });
    TestEventLoop::spin(50);
    EXPECT_EQ(didUpdate.count, 1);
    locationSource->fail(LocationSource::Error::UpdateTimeout);
    locationSource->fail(LocationSource::Error::Closed);
    EXPECT_EQ(didUpdate.count, 2);
    EXPECT_FALSE(geo->isLocationAvailable());
    EXPECT_EQ(geo->lastLocation()->location, "Paris");
}

TEST_F(WeatherManagerTest, IPAnswersWithoutAPlaceAnnounceNothing)
{
    struct Case
    {
        const char *what;
        const char *fixture;
        bool place;
        bool errorEvent;
    } cases[] = {
        {"Berlin", "ip_berlin.json", true, false},
        {"latitude 52.5N", "ip_latitude_with_letter.json", false, false},
        {"city null", "ip_city_null.json", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        server.setResponse(kIp, FakeHttpServer::json(fixture(QString::fromLatin1(c.fixture))));
        const int before = server.requestCount(kIp);
        Posts didUpdate(QStringLiteral("geolocation_did_update"));
        IPLocationManager manager(base);
        // Loads running together share one request.
        QList<bool> loads;
        QList<std::optional<WeatherLocation>> places;
        manager.loadLocation([&](bool found) { loads << found; });
        manager.requestLocation([&](std::optional<WeatherLocation> p) { places << p; });
        manager.requestLocation([&](std::optional<WeatherLocation> p) { places << p; });
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return places.size() == 2; }));
        EXPECT_EQ(server.requestCount(kIp), before + 1);
        EXPECT_EQ(loads, QList<bool>{c.place});
        EXPECT_EQ(places[0].has_value(), c.place);
        EXPECT_EQ(didUpdate.count, c.place ? 1 : 0);
        EXPECT_EQ(log.events(QStringLiteral("geoIPplugin.data.error")).size(), c.errorEvent ? 1 : 0);
        if (c.place) {
            EXPECT_EQ(places[0]->location, "Berlin");
            EXPECT_FLOAT_EQ(places[0]->latitude, 52.5f);
            EXPECT_FLOAT_EQ(places[0]->longitude, 13.4f);
        }
    }
    for (const char *text : {" 52.5", "52.5N", "", "nan", "1e99", "52,5"})
        EXPECT_FALSE(IPLocationManager::coordinate(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_FLOAT_EQ(*IPLocationManager::coordinate(QStringLiteral("-33.87")), -33.87f);
}

// An IP-location answer without end, chunked or ended only by the close,
// finds no place, with the memory of little more than the bound, and its
// connection is closed.
TEST_F(WeatherManagerTest, AnEndlessIPAnswerIsCutAtTheBound)
{
    for (const bool chunked : {true, false}) {
        StreamingHttpServer flood(StreamingHttpServer::endlessFlood("{\"geoplugin_city\":\"", chunked));
        ASSERT_TRUE(flood.start());
        const qint64 before = peakResidentBytes(true);
        IPLocationManager manager(flood.base());
        QList<std::optional<WeatherLocation>> places;
        manager.requestLocation([&](std::optional<WeatherLocation> p) { places << p; });
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return places.size() == 1; }, 60000)) << chunked;
        EXPECT_FALSE(places[0].has_value());
        EXPECT_LT(peakResidentBytes() - before, kFetchURLMaxBodyBytes + 16LL * 1024 * 1024) << chunked;
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return flood.openConnections() == 0; })) << chunked;
    }
}

TEST_F(WeatherManagerTest, RestFailuresTurnToTheForecastServiceAndBack)
{
    const WeatherLocation oslo(QStringLiteral("Oslo"), 59.91f, 10.75f);
    struct Case
    {
        const char *what;
        int status;
        bool settingsChange; // before the second retry
        bool backAfterFirstRetry;
    } cases[] = {
        {"server error", 503, false, true},
        {"dropped connection", -1, false, true},
        {"refused token", 401, false, false},
        {"refused token, new settings", 403, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OpenWeatherApiService::cache().clear();
        WeatherKitRestService::cache().clear();
        fingerprint = "settings-1";
        FakeHttpServer::Response failing = FakeHttpServer::json("{}", c.status);
        failing.dropConnection = c.status < 0;
        server.setResponse(kRest, failing);
        make(Source::None, true);
        manager->setRetryIntervalForTesting(30);
        ASSERT_TRUE(manager->isAppleWeather());
        log.clear();
        Posts forced(QStringLiteral("qrl_need_force_update_weather"));
        WeatherDataPtr result;
        ASSERT_TRUE(request(oslo, &result));
        EXPECT_EQ(result, nullptr);
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return forced.count == 1; }));
        EXPECT_FALSE(manager->isAppleWeather());
        EXPECT_EQ(log.count(QStringLiteral("[WEATHER] did set weather service")), 1);
        // Meanwhile the forecast service answers.
        ASSERT_TRUE(request(oslo, &result));
        ASSERT_TRUE(result);
        EXPECT_EQ(lastForecastPlace(), "59.91,10.75");

        server.setResponse(kRest, FakeHttpServer::json(fixture(QStringLiteral("rest_kyiv_10days.json"))));
        if (c.backAfterFirstRetry) {
            ASSERT_TRUE(TestEventLoop::waitUntil([&] { return manager->isAppleWeather(); }));
        } else {
            TestEventLoop::spin(150); // several retry intervals
            EXPECT_FALSE(manager->isAppleWeather());
            if (!c.settingsChange)
                continue;
            fingerprint = "settings-2";
            ASSERT_TRUE(TestEventLoop::waitUntil([&] { return manager->isAppleWeather(); }));
        }
        EXPECT_EQ(forced.count, 2);
        ASSERT_TRUE(request(oslo, &result));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->forecast().first()->textValue(), "PartlyCloudy");
    }
}

TEST_F(WeatherManagerTest, ServiceChoiceAtStartIsSilentAndRepeatsAreQuiet)
{
    Posts forced(QStringLiteral("qrl_need_force_update_weather"));
    make(Source::None, false); // no token can be made
    EXPECT_FALSE(manager->isAppleWeather());
    EXPECT_EQ(forced.count, 0);
    EXPECT_EQ(log.count(QStringLiteral("[WEATHER] did set weather service")), 0);
    NotificationCenter::defaultCenter().post(WeatherKitRestService::kFailureNotification);
    EXPECT_EQ(forced.count, 0);

    restAvailable = true;
    manager->updateWeatherService();
    ASSERT_TRUE(manager->isAppleWeather());
    WeatherService *rest = manager->weatherService();
    manager->updateWeatherService();
    EXPECT_EQ(manager->weatherService(), rest);
    EXPECT_EQ(forced.count, 1);
}

TEST_F(WeatherManagerTest, StoredNamesGetCoordinatesFromTheSearch)
{
    auto cities = [](QStringList names) {
        QJsonArray list;
        for (const QString &n : names)
            list << QJsonObject{{"name", n}, {"region", "R"}, {"country", "C"}, {"lat", 39.8}, {"lon", -89.6}};
        return QJsonDocument(list).toJson();
    };
    struct Case
    {
        QStringList results;
        const char *picked;
    } cases[] = {
        {{"Springfield Gardens, New York", "Springfield, Illinois"}, "Springfield"},
        {{"Springfield Gardens", "West Springfield"}, "Springfield Gardens"},
        {{}, nullptr},
    };
    make(Source::None);
    for (const Case &c : cases) {
        server.setResponse(QStringLiteral("/v1/search.json"), FakeHttpServer::json(cities(c.results)));
        const int before = server.requestCount(QStringLiteral("/v1/search.json"));
        QString picked;
        bool called = false;
        manager->resolveLocationName(QStringLiteral("Springfield"), std::nullopt, std::nullopt,
                                     [&](QString name, float, float) {
                                         picked = name;
                                         called = true;
                                     });
        ASSERT_TRUE(TestEventLoop::waitUntil(
            [&] { return server.requestCount(QStringLiteral("/v1/search.json")) == before + 1; }));
        if (c.picked) {
            ASSERT_TRUE(TestEventLoop::waitUntil([&] { return called; }));
            EXPECT_EQ(picked, QString::fromLatin1(c.picked));
        } else {
            TestEventLoop::spin(50);
            EXPECT_FALSE(called);
        }
    }
    // Names with coordinates are not looked up.
    manager->resolveLocationName(QStringLiteral("Springfield"), 1.0f, 2.0f, [](QString, float, float) {});
    TestEventLoop::spin(20);
    EXPECT_EQ(server.requestCount(QStringLiteral("/v1/search.json")), 3);
}

// The app's own wiring: settings on a loopback server, one request per place
// and hour, whoever asks.
TEST_F(WeatherManagerTest, FromTheSettingsOneRequestPerPlaceAndHour)
{
    UserDefaults &d = UserDefaults::standard();
    d.setString(QString::fromLatin1(WeatherSettings::kForecastBaseUrl), base);
    d.setString(QString::fromLatin1(WeatherSettings::kForecastApiKey), kKey);
    d.setString(QString::fromLatin1(WeatherSettings::kIpLocationBaseUrl), base);
    // The app's sources, read from the settings (the IP place of a fresh
    // lookup rather than of the app-wide one, which keeps its answer).
    IPLocationManager fromSettings;
    WeatherManager::Sources sources = WeatherManager::defaultSources();
    sources.ipLocation = &fromSettings;
    manager = std::make_unique<WeatherManager>(&config, sources);
    EXPECT_FALSE(manager->isAppleWeather());
    for (int i = 0; i < 3; ++i) {
        WeatherDataPtr result;
        ASSERT_TRUE(request(std::nullopt, &result));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->location(), "Berlin");
    }
    EXPECT_EQ(log.count(QStringLiteral("[WEATHER] did make request = weather service = WeatherApi")), 1);
    EXPECT_EQ(server.requestCount(kIp), 1);
    for (const char *key : {WeatherSettings::kForecastBaseUrl, WeatherSettings::kForecastApiKey,
                            WeatherSettings::kIpLocationBaseUrl})
        d.removeObject(QString::fromLatin1(key));
    manager.reset();
}

TEST_F(WeatherManagerTest, PlacemarksWithoutANameAndWakes)
{
    server.setResponse(kReverse, FakeHttpServer::json(R"({"place_id":1,"name":"","address":{"country":"X"}})"));
    make(Source::Authorized);
    WeatherDataPtr result;
    request(std::nullopt, &result, 20);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return ip->wkLocationItem().has_value(); }));
    Posts didUpdate(QStringLiteral("geolocation_did_update"));
    // No name and no last place: nothing changes.
    locationSource->deliver(10, 10);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return server.requestCount(kReverse) == 1; }));
    TestEventLoop::spin(50);
    EXPECT_EQ(didUpdate.count, 0);
    EXPECT_FALSE(geo->lastLocation().has_value());

    server.setResponse(kReverse, FakeHttpServer::json(fixture(QStringLiteral("reverse_paris.json"))));
    locationSource->deliver(48.8566, 2.3522);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return didUpdate.count == 1; }));
    // No name while a last place exists: a place named by a blank.
    server.setResponse(kReverse, FakeHttpServer::json(R"({"place_id":1,"name":"","address":{"country":"X"}})"));
    locationSource->deliver(10, 10);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return didUpdate.count == 2; }));
    EXPECT_EQ(geo->lastLocation()->location, " ");

    const int before = locationSource->fixRequests;
    wake.setClocksForTesting([] { return 100'000'000'000'000LL; }, [] { return 0; });
    wake.reportWake(QStringLiteral("test"));
    EXPECT_EQ(locationSource->fixRequests, before + 1);
}
