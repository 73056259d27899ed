#include "core/AnalityManager.h"
#include "platform/Offline.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

const QString kCaptureKey = QStringLiteral("qrk_") + QString(43, QLatin1Char('a'));
const QString kTrackToken = QStringLiteral("0123456789abcdef0123456789abcdef");

// Log lines written while an instance lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QStringList lines()
    {
        QMutexLocker locker(&m_lock);
        return m_lines;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_self) {
            QMutexLocker locker(&s_self->m_lock);
            s_self->m_lines << message;
        }
    }
    static inline LogCapture *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    QMutex m_lock;
    QStringList m_lines;
};

class AnalityManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        ASSERT_TRUE(server.start());
        AnalityManager::setChannelInfoPath(QString());
    }
    void TearDown() override
    {
        // Leave the clients off for whoever runs next.
        UserDefaults::standard().removeObject(AnalityManager::kCaptureKeyKey);
        UserDefaults::standard().removeObject(AnalityManager::kTrackTokenKey);
        AnalityManager::start();
        AnalityManager::setChannelInfoPath(QString());
        Offline::overrideForTesting(-1);
    }
    void configureBoth()
    {
        auto &d = UserDefaults::standard();
        d.setString(AnalityManager::kCaptureHostKey, server.url("/a").toString());
        d.setString(AnalityManager::kCaptureKeyKey, kCaptureKey);
        d.setString(AnalityManager::kTrackHostKey, server.url("/b").toString());
        d.setString(AnalityManager::kTrackTokenKey, kTrackToken);
    }
    QList<QJsonObject> captured()
    {
        QList<QJsonObject> out;
        for (const auto &r : server.requests())
            if (r.path == "/a/batch")
                for (const QJsonValue v : QJsonDocument::fromJson(r.body).object().value("batch").toArray())
                    out << v.toObject();
        return out;
    }
    QList<QJsonObject> tracked(const QString &path = "/b/track")
    {
        QList<QJsonObject> out;
        for (const auto &r : server.requests())
            if (r.path == path)
                for (const QJsonValue v : QJsonDocument::fromJson(r.body).array())
                    out << v.toObject();
        return out;
    }
    FakeHttpServer server;
};

TEST_F(AnalityManagerTest, EventsAreBatchedToBothClientsWithTheirProperties)
{
    configureBoth();
    AnalityManager::start();
    ASSERT_EQ(AnalityManager::sendingClientCount(), 2);
    AnalityManager::flush(); // what start itself logged
    ASSERT_TRUE(server.waitForRequests(1, "/a/batch"));
    const int before = server.requestCount("/a/batch");

    AnalityManager::logEvent("menu.quit");
    AnalityManager::logEvent("widget.add", {{"type", "CPU"}, {"skin", 3}, {"locked", true}});
    AnalityManager::logEvent("menu.open", QVariantMap());
    AnalityManager::flush();
    ASSERT_TRUE(server.waitForRequests(before + 1, "/a/batch"));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return tracked().size() >= 3; }));

    // Client A: one batch with the three events, in order, with the key and an id.
    QList<QJsonObject> events;
    for (const QJsonObject &o : captured())
        if (o.value("event").toString() != "set_parameters")
            events << o;
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].value("event").toString(), "menu.quit");
    EXPECT_TRUE(events[0].value("properties").toObject().isEmpty());
    EXPECT_EQ(events[1].value("properties").toObject().value("type").toString(), "CPU");
    EXPECT_EQ(events[1].value("properties").toObject().value("skin").toInt(), 3);
    EXPECT_TRUE(events[1].value("properties").toObject().value("locked").toBool());
    EXPECT_FALSE(events[0].value("distinct_id").toString().isEmpty());
    for (const auto &r : server.requests())
        if (r.path == "/a/batch") {
            EXPECT_EQ(QJsonDocument::fromJson(r.body).object().value("api_key").toString(), kCaptureKey);
            EXPECT_EQ(r.method, "POST");
        }

    // Client B: the same events, tracked with the token; logEvent with and
    // without an empty property map look alike.
    const QList<QJsonObject> t = tracked();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].value("event").toString(), "menu.quit");
    EXPECT_EQ(t[0].value("properties").toObject().value("token").toString(), kTrackToken);
    QJsonObject p0 = t[0].value("properties").toObject();
    QJsonObject p2 = t[2].value("properties").toObject();
    for (auto *p : {&p0, &p2})
        p->remove("time");
    EXPECT_EQ(p0, p2);
}

TEST_F(AnalityManagerTest, UserPropertiesAndChannelGoToBothClients)
{
    QTemporaryDir dir;
    const QString channel = dir.filePath("appAnalitics.json");
    {
        QFile f(channel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"app_store": "", "site_source": "newsletter"})");
    }
    AnalityManager::setChannelInfoPath(channel);
    configureBoth();
    AnalityManager::start();
    AnalityManager::flush();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return tracked("/b/engage").size() >= 2; }));
    QVariantMap setA;
    for (const QJsonObject &o : captured()) {
        ASSERT_EQ(o.value("event").toString(), "set_parameters");
        setA.insert(o.value("properties").toObject().value("$set").toObject().toVariantMap());
    }
    EXPECT_EQ(setA.value("isWEB").toString(), "true");
    EXPECT_EQ(setA.value("Site Source").toString(), "newsletter");
    EXPECT_FALSE(setA.contains("Store")); // empty text: left out
    QVariantMap setB;
    for (const QJsonObject &o : tracked("/b/engage")) {
        EXPECT_EQ(o.value("$token").toString(), kTrackToken);
        setB.insert(o.value("$set").toObject().toVariantMap());
    }
    EXPECT_EQ(setB, setA);
}

TEST_F(AnalityManagerTest, LoggingFromManyThreadsLosesNothing)
{
    configureBoth();
    AnalityManager::start();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                AnalityManager::logEvent("thread.event", {{"t", t}, {"i", i}});
        });
    for (auto &t : threads)
        t.join();
    AnalityManager::flush();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        int n = 0;
        for (const QJsonObject &o : tracked())
            n += o.value("event").toString() == "thread.event";
        return n == 40;
    }));
}

TEST_F(AnalityManagerTest, OfflineOrWithoutKeyTheClientsOnlyLog)
{
    auto &d = UserDefaults::standard();
    d.setString(AnalityManager::kCaptureHostKey, "https://analytics.example.com");
    d.setString(AnalityManager::kCaptureKeyKey, kCaptureKey);
    d.setString(AnalityManager::kTrackHostKey, "https://track.example.com");
    d.setString(AnalityManager::kTrackTokenKey, kTrackToken);
    Offline::overrideForTesting(1);
    LogCapture log;
    AnalityManager::start();
    EXPECT_EQ(AnalityManager::sendingClientCount(), 0);
    AnalityManager::logEvent("weather.didRequest", {{"service", "weatherApi"}, {"type", "forecast"}});
    AnalityManager::flush();
    const QString all = log.lines().join('\n');
    EXPECT_TRUE(all.contains("[ANALYTICS] event weather.didRequest")) << qPrintable(all);
    EXPECT_TRUE(all.contains("offline")) << qPrintable(all);
    EXPECT_FALSE(all.contains(kCaptureKey)); // the key never reaches the log
    EXPECT_FALSE(all.contains(kTrackToken));

    // Online, a malformed key, a missing token and plain http to an outside host keep it off too.
    Offline::overrideForTesting(0);
    d.setString(AnalityManager::kCaptureKeyKey, "short");
    d.removeObject(AnalityManager::kTrackTokenKey);
    AnalityManager::start();
    EXPECT_EQ(AnalityManager::sendingClientCount(), 0);
    d.setString(AnalityManager::kCaptureKeyKey, kCaptureKey);
    d.setString(AnalityManager::kCaptureHostKey, "http://analytics.example.com");
    AnalityManager::start();
    EXPECT_EQ(AnalityManager::sendingClientCount(), 0);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AnalityManagerTest, FirstLaunchDateIsWrittenOnceAndReplacedWhenNotADate)
{
    auto &d = UserDefaults::standard();
    const QDateTime first = AnalityManager::firstLaunchDate();
    ASSERT_TRUE(first.isValid());
    const QDateTime stored = d.dateForKey(AnalityManager::kFirstLaunchDateKey);
    EXPECT_EQ(stored, first);
    AnalityManager::start(); // a later launch
    EXPECT_EQ(d.dateForKey(AnalityManager::kFirstLaunchDateKey), first);

    d.setString(AnalityManager::kFirstLaunchDateKey, "yesterday");
    const QDateTime replaced = AnalityManager::firstLaunchDate();
    EXPECT_TRUE(replaced.isValid());
    EXPECT_EQ(d.dateForKey(AnalityManager::kFirstLaunchDateKey), replaced);
}

} // namespace
