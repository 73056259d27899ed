#include "support/WeatherTestSupport.h"

#include "platform/NotificationCenter.h"
#include "platform/system/SystemWake.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherExchangeQueue.h"
#include "widgets/weather/services/WeatherKitRestService.h"

#include <QDBusConnection>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace WeatherTest;

namespace {

const QString kPath = QStringLiteral("/api/v1/weather/en/50.45/30.5234");

QJsonObject part(const QString &token, int index)
{
    return QJsonDocument::fromJson(QByteArray::fromBase64(token.section(QLatin1Char('.'), index, index).toLatin1(),
                                                          QByteArray::Base64UrlEncoding))
        .object();
}

class RestServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        WeatherKitRestService::cache().clear();
        QString base = server.url(QStringLiteral("/")).toString();
        base.chop(1);
        settings = WeatherSettings::Rest{base, QStringLiteral("KEYID12345"), QStringLiteral("TEAM123456"),
                                         QStringLiteral("org.example.weather.a"),
                                         fixture(QStringLiteral("test_signing_key.pem"))};
        WeatherKitRestService::setClockForTesting([this] { return now; });
        // Every wake far from the one before, so none is taken for a repeat.
        wake.setClocksForTesting([this] { return bootNs += 100'000'000'000LL; }, [this] { return bootNs; });
        NotificationCenter::defaultCenter().addObserver(WeatherKitRestService::kFailureNotification, &observer,
                                                        [this](const Notification &n) {
                                                            failures << n.userInfo.value("status").toInt();
                                                        });
    }
    void TearDown() override
    {
        WeatherKitRestService::setClockForTesting({});
        WeatherKitRestService::setSignerForTesting({});
        ASSERT_TRUE(TestEventLoop::waitUntil([] { return WeatherKitRestService::queue().isIdle(); }));
        for (const QString &line : log.lines()) {
            EXPECT_FALSE(line.contains(QStringLiteral("Bearer"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("PRIVATE KEY"))) << line.toStdString();
        }
    }
    std::unique_ptr<WeatherKitRestService> make() { return WeatherKitRestService::create(settings, &wake); }
    WeatherDataPtr request(WeatherKitRestService &service, bool *answered = nullptr)
    {
        WeatherDataPtr result;
        bool done = false;
        service.requestWeather(WeatherLocation(QStringLiteral("Kyiv"), 50.45f, 30.5234f), [&](WeatherDataPtr d) {
            result = d;
            done = true;
        });
        const bool ok = TestEventLoop::waitUntil([&] { return done; });
        if (answered)
            *answered = ok;
        return result;
    }
    QByteArray lastAuthorization() const { return server.requests().last().headers.value("authorization"); }

    FakeHttpServer server;
    LogCapture log;
    WeatherSettings::Rest settings;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1765876800, Qt::UTC);
    SystemWake wake{QDBusConnection(QStringLiteral("none"))};
    std::int64_t bootNs = 0;
    QObject observer;
    QList<int> failures;
};

} // namespace

TEST_F(RestServiceTest, TokenCarriesTheClaims)
{
    auto service = make();
    ASSERT_TRUE(service);
    const QString token = service->tokenData().token;
    const QJsonObject header = part(token, 0);
    EXPECT_EQ(header.value("alg").toString(), "ES256");
    EXPECT_EQ(header.value("typ").toString(), "JWT");
    EXPECT_EQ(header.value("kid").toString(), "KEYID12345");
    const QJsonObject claims = part(token, 1);
    EXPECT_EQ(claims.keys(), (QStringList{"exp", "iat", "iss", "sub"}));
    EXPECT_EQ(claims.value("iss").toString(), "TEAM123456");
    EXPECT_EQ(claims.value("sub").toString(), "org.example.weather.a");
    EXPECT_EQ(claims.value("iat").toInteger(), now.toSecsSinceEpoch());
    EXPECT_EQ(claims.value("exp").toInteger(), now.toSecsSinceEpoch() + 432000);
    EXPECT_EQ(service->tokenData().nextGenerateDate, now.addSecs(43200));
}

TEST_F(RestServiceTest, TokenRenewal)
{
    struct Case
    {
        const char *what;
        qint64 after;
        bool wake;
        bool signerFails;
        bool renewed;
    } cases[] = {
        {"11 h 59 min", 11 * 3600 + 59 * 60, false, false, false},
        {"12 h + 1 s", 12 * 3600 + 1, false, false, true},
        {"wake after 1 min", 60, true, false, true},
        {"failed renewal", 12 * 3600 + 1, false, true, false},
        {"failed renewal on wake", 60, true, true, false},
    };
    server.setResponse(kPath, FakeHttpServer::json(fixture(QStringLiteral("rest_kyiv_10days.json"))));
    const QDateTime t0 = now;
    for (const Case &c : cases) {
        now = t0;
        WeatherKitRestService::setSignerForTesting({});
        WeatherKitRestService::cache().clear();
        auto service = make();
        ASSERT_TRUE(service);
        const QString first = service->tokenData().token;
        now = t0.addSecs(c.after);
        if (c.signerFails)
            WeatherKitRestService::setSignerForTesting(
                [](const QJsonObject &, const QJsonObject &, const QByteArray &) { return std::nullopt; });
        if (c.wake)
            wake.reportWake(QStringLiteral("test"));
        ASSERT_TRUE(request(*service)) << c.what;
        const QString sent = QString::fromLatin1(lastAuthorization()).mid(7);
        EXPECT_EQ(sent != first, c.renewed) << c.what;
        if (c.renewed)
            EXPECT_EQ(part(sent, 1).value("iat").toInteger(), now.toSecsSinceEpoch()) << c.what;
    }
}

TEST_F(RestServiceTest, NoServiceWithoutAFirstToken)
{
    WeatherKitRestService::setSignerForTesting(
        [](const QJsonObject &, const QJsonObject &, const QByteArray &) { return std::nullopt; });
    EXPECT_EQ(make(), nullptr);
    WeatherKitRestService::setSignerForTesting({});
    settings.signingKey = "-----BEGIN PRIVATE KEY-----\ngarbage\n-----END PRIVATE KEY-----\n";
    EXPECT_EQ(make(), nullptr);
    EXPECT_EQ(WeatherKitRestService::create(std::nullopt, &wake), nullptr);
}

TEST_F(RestServiceTest, AnswersAreRequestedSignedAndCached)
{
    server.setResponse(kPath, FakeHttpServer::json(fixture(QStringLiteral("rest_kyiv_10days.json"))));
    auto service = make();
    WeatherDataPtr data = request(*service);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->location(), "Kyiv");
    EXPECT_EQ(data->forecast().size(), 7);
    ASSERT_EQ(server.requestCount(kPath), 1);
    EXPECT_EQ(server.requests()[0].query, "dataSets=currentWeather,forecastDaily");
    EXPECT_EQ(lastAuthorization(), "Bearer " + service->tokenData().token.toLatin1());
    EXPECT_EQ(log.count(QStringLiteral("[WEATHER] did make request = weather service = WeatherKit")), 1);
    EXPECT_EQ(log.events(QStringLiteral("weather.didReceiveResponse")).value(0).value("searvice").toString(),
              "weatherKit");
    data->setLocation(QStringLiteral("renamed"));
    WeatherDataPtr again = request(*service);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->location(), "Kyiv");
    EXPECT_EQ(server.requestCount(kPath), 1);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(RestServiceTest, FailuresAreNeverShownNorCached)
{
    struct Case
    {
        const char *what;
        FakeHttpServer::Response response;
        QList<int> posted; // "Wrong_apple_weather" with its status
    } cases[] = {
        {"refused token", FakeHttpServer::json(fixture(QStringLiteral("rest_error_401.json")), 401), {401}},
        // A decodable answer with an error status is still no answer.
        {"server error", FakeHttpServer::json(fixture(QStringLiteral("rest_kyiv_10days.json")), 503), {503}},
        {"undecodable 200", FakeHttpServer::json(fixture(QStringLiteral("rest_without_asOf.json"))), {}},
        {"dropped", [] {
             FakeHttpServer::Response r;
             r.dropConnection = true;
             return r;
         }(), {-1}},
    };
    auto service = make();
    for (const Case &c : cases) {
        const int before = server.requestCount(kPath);
        failures.clear();
        log.clear();
        server.setResponse(kPath, c.response);
        bool answered = false;
        EXPECT_EQ(request(*service, &answered), nullptr) << c.what;
        EXPECT_TRUE(answered) << c.what;
        EXPECT_GT(server.requestCount(kPath), before) << c.what; // not answered from a cache
        EXPECT_EQ(failures, c.posted) << c.what;
        EXPECT_EQ(log.events(QStringLiteral("weather.didReceiveError")).size(), 1) << c.what;
        EXPECT_TRUE(log.events(QStringLiteral("weather.didReceiveResponse")).isEmpty()) << c.what;
    }
}
