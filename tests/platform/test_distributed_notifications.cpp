#include "platform/DistributedNotificationCenter.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <gtest/gtest.h>

namespace {

struct Received
{
    QString name;
    QVariantMap userInfo;
    DistributedSender sender;
};

// Another process on the bus, as seen by the bus: a connection of its own.
class BusPeer
{
public:
    BusPeer(const QString &address, const QString &connectionName)
        : m_name(connectionName)
        , m_bus(QDBusConnection::connectToBus(address, connectionName))
    {
    }
    ~BusPeer() { QDBusConnection::disconnectFromBus(m_name); }
    bool isConnected() const { return m_bus.isConnected(); }
    QString uniqueName() const { return m_bus.baseService(); }
    bool claim(const QString &wellKnownName) { return m_bus.registerService(wellKnownName); }
    bool send(const QString &name, const QVariantMap &userInfo) { return sendRaw({name, userInfo}); }
    bool releaseName(const QString &wellKnownName) { return m_bus.unregisterService(wellKnownName); }
    // Any arguments, of any signature, as a stranger may send them.
    bool sendRaw(const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/quorlet/Notifications"),
                                                         QStringLiteral("org.quorlet.Notifications"),
                                                         QStringLiteral("notification"));
        signal.setArguments(arguments);
        return m_bus.send(signal);
    }

private:
    QString m_name;
    QDBusConnection m_bus;
};

class DistributedNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateBus::isAvailable())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_bus.start());
        DistributedNotificationCenter::useBusAddressForTesting(m_bus.address());
        ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().isConnected());
        ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().waitUntilListening(10000));
    }
    void TearDown() override
    {
        if (PrivateBus::isAvailable())
            DistributedNotificationCenter::useBusAddressForTesting(QString());
    }

    PrivateBus m_bus;
};

TEST_F(DistributedNotificationTest, DeliversNameUserInfoAndSenderIdentity)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject context;
    std::vector<Received> got;
    center.addObserver("k_qrl_did_change_state", &context,
                       [&](const Notification &n, const DistributedSender &s) { got.push_back({n.name, n.userInfo, s}); });

    BusPeer plugin(m_bus.address(), "peer-plugin");
    ASSERT_TRUE(plugin.isConnected());
    ASSERT_TRUE(plugin.send("k_qrl_did_change_state", {{"state", 2}, {"version", "1.4"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].name, "k_qrl_did_change_state");
    EXPECT_EQ(got[0].userInfo.value("state").toInt(), 2);
    EXPECT_EQ(got[0].userInfo.value("version").toString(), "1.4");
    EXPECT_EQ(got[0].sender.uniqueBusName, plugin.uniqueName());
    // The peer lives in this test process, so the bus reports our own pid.
    EXPECT_EQ(got[0].sender.pid, quint32(QCoreApplication::applicationPid()));

    // Our own posts come back with our own name; values the bus cannot carry
    // travel as text.
    center.post("k_qrl_did_change_state", {{"when", QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)}});
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].sender.uniqueBusName, center.uniqueName());
    EXPECT_TRUE(got[1].userInfo.value("when").toString().startsWith("2024-05-01T10:00:00"));
}

TEST_F(DistributedNotificationTest, RefusesSendersThatDoNotOwnTheExpectedName)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    BusPeer plugin(m_bus.address(), "peer-plugin");
    BusPeer intruder(m_bus.address(), "peer-intruder");
    ASSERT_TRUE(plugin.claim("org.quorlet.SystemPlugin"));
    EXPECT_EQ(center.ownerOf("org.quorlet.SystemPlugin"), plugin.uniqueName());
    EXPECT_TRUE(center.ownerOf("org.quorlet.Nobody").isEmpty());

    QObject context;
    QStringList accepted;
    int heard = 0;
    center.addObserver("k_qrl_did_change_state", &context, [&](const Notification &, const DistributedSender &) { ++heard; });
    center.addObserverFrom("k_qrl_did_change_state", "org.quorlet.SystemPlugin", &context,
                           [&](const Notification &n, const DistributedSender &) {
                               accepted << n.userInfo.value("from").toString();
                           });
    ASSERT_TRUE(intruder.send("k_qrl_did_change_state", {{"from", "intruder"}}));
    ASSERT_TRUE(plugin.send("k_qrl_did_change_state", {{"from", "plugin"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return heard == 2; }));
    EXPECT_EQ(accepted, QStringList{"plugin"});
}

// The plugin's name changes hands: only its owner of the moment is heard,
// and the owner is followed without asking the bus at every notification.
TEST_F(DistributedNotificationTest, FollowsTheOwnerOfTheExpectedNameAcrossChanges)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    BusPeer first(m_bus.address(), "peer-first");
    BusPeer second(m_bus.address(), "peer-second");
    QObject context;
    QStringList accepted;
    int heard = 0;
    center.addObserver("k_qrl_did_change_state", &context, [&](const Notification &, const DistributedSender &) { ++heard; });
    center.addObserverFrom("k_qrl_did_change_state", "org.quorlet.SystemPlugin", &context,
                           [&](const Notification &n, const DistributedSender &) {
                               accepted << n.userInfo.value("from").toString();
                           });
    // Nobody owns the name yet: nobody is heard.
    ASSERT_TRUE(first.send("k_qrl_did_change_state", {{"from", "first, before"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return heard == 1; }));

    ASSERT_TRUE(first.claim("org.quorlet.SystemPlugin"));
    ASSERT_TRUE(first.send("k_qrl_did_change_state", {{"from", "first"}}));
    ASSERT_TRUE(second.send("k_qrl_did_change_state", {{"from", "second"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return heard == 3; }));

    ASSERT_TRUE(first.releaseName("org.quorlet.SystemPlugin"));
    ASSERT_TRUE(second.claim("org.quorlet.SystemPlugin"));
    ASSERT_TRUE(first.send("k_qrl_did_change_state", {{"from", "first, after"}}));
    ASSERT_TRUE(second.send("k_qrl_did_change_state", {{"from", "second, owner"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return heard == 5; }));
    EXPECT_EQ(accepted, (QStringList{"first", "second, owner"}));
}

// A stranger's signal of another shape on our path is never read: it
// neither crashes the receiver nor reaches an observer, and a good one
// after it still does.
TEST_F(DistributedNotificationTest, SignalsOfAnotherSignatureAreIgnored)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QMap<QString, int>>();
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject context;
    QStringList heard;
    center.addObserver("x", &context, [&](const Notification &n, const DistributedSender &) {
        heard << n.userInfo.value("tag").toString();
    });
    BusPeer stranger(m_bus.address(), "peer-stranger");
    const QList<QVariantList> malformed = {
        {QString("x"), QVariant::fromValue(QMap<QString, QString>{{"a", "b"}})},        // a{ss}
        {QString("x"), QVariant::fromValue(QMap<QString, int>{{"a", 1}})},              // a{si}
        {QString("x"), QStringList{"a", "b"}},                                          // as
        {QString("x")},                                                                 // s
        {QString("x"), QVariantMap{{"tag", "extra"}}, 7},                               // sa{sv}i
        {42, QVariantMap{{"tag", "number name"}}},                                      // ia{sv}
    };
    for (const QVariantList &arguments : malformed)
        ASSERT_TRUE(stranger.sendRaw(arguments));
    ASSERT_TRUE(stranger.send("x", {{"tag", "good"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !heard.isEmpty(); }));
    TestEventLoop::spin(100);
    EXPECT_EQ(heard, QStringList{"good"});
}

// Oversized notifications never reach an observer, and those within bounds
// from the same sender still do.
TEST_F(DistributedNotificationTest, OversizedNotificationsAreDropped)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject context;
    QStringList heard;
    const QString longName(300, QLatin1Char('n'));
    for (const QString &name : {QStringLiteral("k_qrl_did_change_state"), longName})
        center.addObserver(name, &context, [&](const Notification &n, const DistributedSender &) {
            heard << n.userInfo.value("tag").toString();
        });
    BusPeer flood(m_bus.address(), "peer-flood");
    const QString big(40 * 1024, QLatin1Char('x')); // 80 KiB of text
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(flood.send("k_qrl_did_change_state", {{"tag", "big"}, {"payload", big}}));
    ASSERT_TRUE(flood.send(longName, {{"tag", "long name"}}));
    ASSERT_TRUE(flood.send("k_qrl_did_change_state", {{"tag", "small"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !heard.isEmpty(); }));
    TestEventLoop::spin(100);
    EXPECT_EQ(heard, QStringList{"small"});

    const QVariantMap nested{{"a", QVariantMap{{"b", QVariantList{QString(20 * 1024, QLatin1Char('y')),
                                                                    QString(20 * 1024, QLatin1Char('y'))}}}}};
    EXPECT_FALSE(DistributedNotificationCenter::acceptsNotification("x", nested));
    EXPECT_TRUE(DistributedNotificationCenter::acceptsNotification("x", {{"state", 2}}));
    EXPECT_FALSE(DistributedNotificationCenter::acceptsNotification(QString(), {}));
}

// The size is read from the raw message: a notification past the bound is
// refused before any of it is read, and one far past it is not even taken off
// the bus (the listener leaves the bus at its header and comes back). Later
// notifications from the same sender are heard either way.
TEST_F(DistributedNotificationTest, OversizedMessagesAreRefusedFromTheirRawSize)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject context;
    QStringList heard;
    center.addObserver("k_qrl_did_change_state", &context, [&](const Notification &n, const DistributedSender &) {
        heard << n.userInfo.value("tag").toString();
    });
    BusPeer flood(m_bus.address(), "peer-raw-flood");

    // 20,000 entries: about 600 KB on the wire, within what the listener
    // takes off the bus, refused from the dictionary's length.
    QVariantMap many;
    for (int i = 0; i < 20000; ++i)
        many.insert(QString::number(i), i);
    many.insert("tag", "many");
    const quint64 refusedBefore = DistributedNotificationCenter::oversizedRefusals();
    ASSERT_TRUE(flood.send("k_qrl_did_change_state", many));
    ASSERT_TRUE(flood.send("k_qrl_did_change_state", {{"tag", "after many"}}));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return heard.contains("after many"); }));
    EXPECT_EQ(DistributedNotificationCenter::oversizedRefusals(), refusedBefore + 1);

    // 32 MiB of bytes: the listener leaves the bus at the header. What is
    // sent while it comes back is lost, so the next one is sent until heard.
    ASSERT_TRUE(flood.send("k_qrl_did_change_state", {{"tag", "huge"}, {"payload", QByteArray(32 << 20, 'x')}}));
    int sent = 0;
    EXPECT_TRUE(TestEventLoop::waitUntil([&] {
        if (heard.contains("after huge"))
            return true;
        if (++sent % 20 == 1)
            flood.send("k_qrl_did_change_state", {{"tag", "after huge"}});
        return false;
    }, 20000));
    heard.removeDuplicates();
    EXPECT_EQ(heard, (QStringList{"after many", "after huge"}));
}

TEST_F(DistributedNotificationTest, ObserverWhoseContextDiedIsNotCalled)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    int dead = 0;
    int alive = 0;
    QObject keeper;
    {
        QObject context;
        center.addObserver("quit", &context, [&](const Notification &, const DistributedSender &) { ++dead; });
    }
    center.addObserver("quit", &keeper, [&](const Notification &, const DistributedSender &) { ++alive; });
    center.post("quit");
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return alive == 1; }));
    EXPECT_EQ(dead, 0);
}

TEST(DistributedNotificationNoBus, UnreachableBusIsNotAnError)
{
    DistributedNotificationCenter::useBusAddressForTesting("unix:path=/nonexistent/quorlet-bus");
    auto &center = DistributedNotificationCenter::defaultCenter();
    EXPECT_FALSE(center.isConnected());
    QObject context;
    center.addObserver("quit", &context, [](const Notification &, const DistributedSender &) {});
    center.post("quit");
    EXPECT_TRUE(center.ownerOf("org.quorlet.Quorlet").isEmpty());
    EXPECT_FALSE(center.registerName("org.quorlet.Quorlet"));
    DistributedNotificationCenter::useBusAddressForTesting(QString());
}

} // namespace
