// The session bus restarts under the running app: a new daemon at the same
// address, as when the desktop's bus is restarted. Everything the app does on
// the bus follows the new connection.
#include "platform/DistributedNotificationCenter.h"
#include "platform/SessionBus.h"
#include "platform/player/Mpris.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

// Runs the app's bus objects through one stop and start of a private bus: a player and the app's
// name are set up first, then both must be found again through the new daemon. The waits run in
// order, loss before restart and reconnection before the name checks.
TEST(SessionBusRestart, PlayersAndTheAppsNameAreFoundOnTheNewBus)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    AppSessionBus bus;
    ASSERT_TRUE(bus.start());
    DistributedNotificationCenter &center = DistributedNotificationCenter::defaultCenter();
    const QString appName = QStringLiteral("org.quorlet.RestartTest");
    ASSERT_TRUE(center.registerName(appName));
    const QString playerName = Mpris::prefix() + QStringLiteral("restarted");
    const auto player = [&](const char *connection) {
        // The QDBusConnection is only a handle; Qt keeps the connection open under its name until
        // disconnectFromBus, so the player stays after this returns.
        QDBusConnection peer = QDBusConnection::connectToBus(bus.address(), QLatin1String(connection));
        EXPECT_TRUE(peer.registerService(playerName));
    };
    player("player-before-restart");
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return MprisNames::shared().contains(playerName); }));
    int reconnects = 0;
    QObject context;
    // The context ends the connection when the test returns, since the lambda refers to a local
    // counter.
    QObject::connect(&SessionBus::instance(), &SessionBus::reconnected, &context, [&] { ++reconnects; });

    bus.stop();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !SessionBus::instance().isConnected(); }));
    ASSERT_TRUE(bus.start());
    // Needs its own connection name, as connectToBus returns the existing connection for one
    // already in use.
    player("player-after-restart");
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reconnects == 1; }, 20000));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return MprisNames::shared().contains(playerName); }))
        << "the players' names were not read from the new bus";
    EXPECT_TRUE(Mpris::bus().isConnected());
    EXPECT_TRUE(TestEventLoop::waitUntil([&] {
        // Without the empty check, two empty strings would compare equal and pass.
        return !center.uniqueName().isEmpty() && center.ownerOf(appName) == center.uniqueName();
    })) << "the app's name was not claimed again";
    QDBusConnection::disconnectFromBus(QStringLiteral("player-before-restart"));
    QDBusConnection::disconnectFromBus(QStringLiteral("player-after-restart"));
}
