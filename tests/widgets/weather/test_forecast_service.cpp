#include "support/WeatherTestSupport.h"

#include "platform/FetchURLData.h"
#include "platform/text/OutsideText.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/StreamingHttpServer.h"
#include "widgets/weather/services/OpenWeatherApiService.h"
#include "widgets/weather/services/WeatherCacheService.h"
#include "widgets/weather/services/WeatherExchangeQueue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace WeatherTest;

namespace {

const QString kKey = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8");
const QString kPath = QStringLiteral("/v1/forecast.json");

struct Answers
{
    QList<WeatherDataPtr> data;
    int calls = 0;
    WeatherCompletion completion()
    {
        return [this](WeatherDataPtr d) {
            ++calls;
            data << d;
        };
    }
};

class ForecastServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        OpenWeatherApiService::cache().clear();
        base = server.url(QStringLiteral("/")).toString();
        base.chop(1);
        service = std::make_unique<OpenWeatherApiService>(WeatherSettings::Forecast{base, kKey});
    }
    void TearDown() override
    {
        OpenWeatherApiService::setTransferTimeoutForTesting(30000);
        ASSERT_TRUE(TestEventLoop::waitUntil([] { return OpenWeatherApiService::queue().isIdle(); }));
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
    }
    QUrlQuery query(int index) const { return QUrlQuery(server.requests().value(index).query); }

    FakeHttpServer server;
    QString base;
    LogCapture log;
    std::unique_ptr<OpenWeatherApiService> service;
};

} // namespace

TEST_F(ForecastServiceTest, AsksLatitudeFirstAndAnswersAgainFromTheCache)
{
    server.setResponse(kPath, FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json"))));
    const WeatherLocation moscow(QStringLiteral("Moskva"), 55.75f, 37.62f);
    Answers answers;
    service->requestWeather(moscow, answers.completion());
    EXPECT_EQ(answers.calls, 0); // never inside the call
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers.calls == 1; }));
    ASSERT_TRUE(answers.data[0]);
    EXPECT_EQ(answers.data[0]->location(), "Moskva"); // the request's name, not the answer's
    ASSERT_EQ(server.requestCount(kPath), 1);
    EXPECT_EQ(server.requests()[0].query,
              QStringLiteral("key=%1&q=55.75,37.62&days=7&aqi=no&alerts=no&lang=en").arg(kKey));
    EXPECT_EQ(log.count(QStringLiteral("[WEATHER] did make request = weather service = WeatherApi")), 1);
    EXPECT_EQ(log.events(QStringLiteral("weather.willRequest")).size(), 1);
    EXPECT_EQ(log.events(QStringLiteral("weather.didReceiveResponse")).value(0).value("searvice").toString(),
              "weatherApi");
    const QJsonObject didRequest = log.events(QStringLiteral("weather.didRequest")).value(0);
    EXPECT_EQ(didRequest.value("service").toString(), "WeatherApi");
    EXPECT_EQ(didRequest.value("type").toString(), "weather");

    // The requester renames its record; the cache keeps its own.
    answers.data[0]->setLocation(QStringLiteral("renamed"));
    log.clear();
    service->requestWeather(moscow, answers.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers.calls == 2; }));
    EXPECT_EQ(answers.data[1]->location(), "Moskva");
    EXPECT_EQ(server.requestCount(kPath), 1);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[WEATHER] make request")});
}

TEST_F(ForecastServiceTest, TwoRequestsForANewPlaceMakeOneGet)
{
    FakeHttpServer::Response slow = FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json")));
    slow.delayMs = 100;
    server.setResponse(kPath, slow);
    const WeatherLocation place(QStringLiteral("Moscow"), 55.75f, 37.62f);
    Answers answers;
    service->requestWeather(place, answers.completion());
    // Another instance shares the queue and the cache.
    OpenWeatherApiService(WeatherSettings::Forecast{base, kKey}).requestWeather(place, answers.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers.calls == 2; }));
    EXPECT_TRUE(answers.data[0] && answers.data[1]);
    EXPECT_EQ(server.requestCount(kPath), 1);
}

TEST_F(ForecastServiceTest, AHungAnswerFailsOneRequestAndTheNextIsServed)
{
    OpenWeatherApiService::setTransferTimeoutForTesting(300);
    FakeHttpServer::Response hung = FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json")));
    hung.delayMs = 5000;
    server.enqueueResponse(kPath, hung);
    server.setResponse(kPath, FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json"))));
    Answers first, second;
    service->requestWeather(WeatherLocation(QStringLiteral("A"), 1, 2), first.completion());
    service->requestWeather(WeatherLocation(QStringLiteral("B"), 3, 4), second.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return second.calls == 1; }));
    ASSERT_EQ(first.calls, 1);
    EXPECT_EQ(first.data[0], nullptr);
    ASSERT_TRUE(second.data[0]);
    EXPECT_EQ(second.data[0]->location(), "B");
    EXPECT_EQ(log.events(QStringLiteral("weather.didReceiveError")).size(), 1);
}

TEST_F(ForecastServiceTest, ATricklingAnswerFailsOneRequestAndTheNextIsServed)
{
    // A byte every 300 ms keeps the transfer alive for ever; the whole
    // exchange's deadline ends it and the queue moves on.
    setFetchURLDeadlineForTesting(1500);
    StreamingHttpServer::Answer answer;
    answer.mode = StreamingHttpServer::Mode::Trickle;
    answer.bodyStart = "{";
    answer.filler = ' ';
    answer.trickleIntervalMs = 300;
    StreamingHttpServer trickle(answer);
    ASSERT_TRUE(trickle.start());
    QString trickleBase = trickle.url().toString();
    trickleBase.chop(1);
    server.setResponse(kPath, FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json"))));
    Answers first, second;
    OpenWeatherApiService(WeatherSettings::Forecast{trickleBase, kKey})
        .requestWeather(WeatherLocation(QStringLiteral("A"), 1, 2), first.completion());
    service->requestWeather(WeatherLocation(QStringLiteral("B"), 3, 4), second.completion());
    const bool served = TestEventLoop::waitUntil([&] { return second.calls == 1; }, 30000);
    setFetchURLDeadlineForTesting(0);
    ASSERT_TRUE(served);
    ASSERT_EQ(first.calls, 1);
    EXPECT_EQ(first.data[0], nullptr);
    ASSERT_TRUE(second.data[0]);
    EXPECT_EQ(second.data[0]->location(), "B");
    EXPECT_EQ(log.events(QStringLiteral("weather.didReceiveError")).size(), 1);
}

// A forecast answer without end, chunked or ended only by the close, is cut
// at the bound with the memory of little more than it; its connection is
// closed and the queue moves on.
TEST_F(ForecastServiceTest, AnEndlessAnswerIsCutAtTheBoundAndTheNextIsServed)
{
    server.setResponse(kPath, FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json"))));
    for (const bool chunked : {true, false}) {
        StreamingHttpServer flood(StreamingHttpServer::endlessFlood("{\"location\":{\"name\":\"", chunked));
        ASSERT_TRUE(flood.start());
        const qint64 before = peakResidentBytes(true);
        Answers first, second;
        OpenWeatherApiService(WeatherSettings::Forecast{flood.base(), kKey})
            .requestWeather(WeatherLocation(QStringLiteral("A"), 1, 2), first.completion());
        service->requestWeather(WeatherLocation(QStringLiteral("B"), 3, 4), second.completion());
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return second.calls == 1; }, 60000)) << chunked;
        ASSERT_EQ(first.calls, 1);
        EXPECT_EQ(first.data[0], nullptr);
        ASSERT_TRUE(second.data[0]);
        EXPECT_LT(peakResidentBytes() - before, kFetchURLMaxBodyBytes + 16LL * 1024 * 1024) << chunked;
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return flood.openConnections() == 0; })) << chunked;
    }
}

TEST_F(ForecastServiceTest, FailedAnswersAreErrorsAndNeverCached)
{
    struct Case
    {
        const char *what;
        FakeHttpServer::Response response;
        const char *event;
    } cases[] = {
        {"refused key", FakeHttpServer::json(fixture(QStringLiteral("forecast_error_key_disabled.json")), 403),
         "weather.didReceiveError"},
        {"server error", FakeHttpServer::json("{}", 500), "weather.didReceiveError"},
        {"missing key", FakeHttpServer::json(fixture(QStringLiteral("forecast_without_location.json"))),
         "weather.didReceiveResponse"},
        {"truncated", FakeHttpServer::json(fixture(QStringLiteral("forecast_moscow_3days.json")).left(200)),
         "weather.didReceiveResponse"},
    };
    const WeatherLocation place(QStringLiteral("Moscow"), 55.75f, 37.62f);
    int gets = 0;
    for (const Case &c : cases) {
        log.clear();
        server.setResponse(kPath, c.response);
        Answers answers;
        service->requestWeather(place, answers.completion());
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers.calls == 1; })) << c.what;
        EXPECT_EQ(answers.data[0], nullptr) << c.what;
        EXPECT_EQ(server.requestCount(kPath), ++gets) << c.what; // nothing cached
        EXPECT_EQ(log.events(QString::fromLatin1(c.event)).size(), 1) << c.what;
        if (QByteArray(c.event) == "weather.didReceiveResponse")
            EXPECT_EQ(log.lines().filter(QStringLiteral("error = ")).size(), 1) << c.what;
    }
}

TEST_F(ForecastServiceTest, SearchesEncodeTheWholeText)
{
    server.setResponse(QStringLiteral("/v1/search.json"), FakeHttpServer::json(fixture(QStringLiteral("search_london.json"))));
    QList<SearchedCities> found;
    bool done = false;
    service->searchLocations(QStringLiteral("Tom & Jerry+1 x=y#z"), [&](QList<SearchedCities> c) {
        found = c;
        done = true;
    });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return done; }));
    ASSERT_EQ(found.size(), 2);
    const QString q = server.requests()[0].query;
    EXPECT_EQ(q, QStringLiteral("key=%1&q=Tom%20%26%20Jerry%2B1%20x%3Dy%23z").arg(kKey));
    EXPECT_EQ(log.count(QStringLiteral("[WEATHER] did make request = search service = WeatherApi")), 1);

    server.setResponse(QStringLiteral("/v1/search.json"),
                       FakeHttpServer::json(fixture(QStringLiteral("search_error_object.json"))));
    done = false;
    service->searchLocations(QStringLiteral("London"), [&](QList<SearchedCities> c) {
        found = c;
        done = true;
    });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return done; }));
    EXPECT_TRUE(found.isEmpty());
}

// The reproduction: an answer well under the size bound whose current
// condition is one letter with 400,000 accents (800 kB of them), and place names with
// direction controls and line breaks. The widgets get their one-line forms.
TEST_F(ForecastServiceTest, AnswersTextsComeInTheirOneLineForm)
{
    QJsonObject answer = QJsonDocument::fromJson(fixture(QStringLiteral("forecast_moscow_3days.json"))).object();
    QJsonObject current = answer.value("current").toObject();
    QJsonObject condition = current.value("condition").toObject();
    condition.insert("text", "a" + QString(400000, QChar(0x0301)));
    current.insert("condition", condition);
    answer.insert("current", current);
    QJsonObject forecast = answer.value("forecast").toObject();
    QJsonArray days = forecast.value("forecastday").toArray();
    QJsonObject day0 = days.at(0).toObject();
    QJsonObject day = day0.value("day").toObject();
    QJsonObject dayCondition = day.value("condition").toObject();
    dayCondition.insert("text", "Snow\nthen\tsun");
    day.insert("condition", dayCondition);
    day0.insert("day", day);
    days.replace(0, day0);
    forecast.insert("forecastday", days);
    answer.insert("forecast", forecast);
    const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    ASSERT_GT(body.size(), 800'000);
    server.setResponse(kPath, FakeHttpServer::json(body));
    Answers answers;
    service->requestWeather(WeatherLocation(QStringLiteral("Moskva"), 55.75f, 37.62f), answers.completion());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers.calls == 1; }));
    ASSERT_TRUE(answers.data[0]);
    EXPECT_EQ(answers.data[0]->current()->textValue(), "a" + QString(OutsideText::kMaxMarks, QChar(0x0301)));
    EXPECT_EQ(answers.data[0]->forecast().value(0)->textValue(), "Snow then sun");

    QJsonArray places{QJsonObject{{"name", QString::fromUtf8("\u202Etxt.exe, Region")}, {"region", "Two\nlines"},
                                  {"country", "X"}, {"lat", 1.5}, {"lon", 2.5}}};
    server.setResponse(QStringLiteral("/v1/search.json"), FakeHttpServer::json(QJsonDocument(places).toJson()));
    QList<SearchedCities> found;
    bool done = false;
    service->searchLocations(QStringLiteral("txt"), [&](QList<SearchedCities> c) {
        found = c;
        done = true;
    });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return done; }));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].cityName(), "txt.exe");
    EXPECT_EQ(found[0].region, "Two lines");
}

TEST_F(ForecastServiceTest, WithoutSettingsItIsOff)
{
    OpenWeatherApiService off{std::nullopt};
    EXPECT_FALSE(off.isEnabled());
    Answers answers;
    off.requestWeather(WeatherLocation(QStringLiteral("A"), 1, 2), answers.completion());
    bool searched = false;
    off.searchLocations(QStringLiteral("A"), [&](QList<SearchedCities> c) { searched = c.isEmpty(); });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers.calls == 1 && searched; }));
    EXPECT_EQ(answers.data[0], nullptr);
    EXPECT_EQ(server.requestCount(), 0);
}
