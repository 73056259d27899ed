/*
 * Checks that a wake from sleep is noticed once, by either of two routes: a jump between two
 * clocks, or logind's resume signal on the bus. The first test moves fake clocks and calls
 * noteTick() by hand, with no bus behind it. The second runs a private bus with a listener, a
 * connection owning logind's name and an impostor, then lets both routes see the same sleep. Both
 * count didWake emissions.
 */
#include "platform/system/SystemWake.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <gtest/gtest.h>

namespace {

// True announces the coming sleep, false the resume. The result only says the message was queued,
// not that a listener has handled it.
bool sendPrepareForSleep(QDBusConnection &bus, bool starting)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << starting;
    return bus.send(signal);
}

// Only boot counts time asleep, so the gap between the clocks grows by asleepNs alone. It starts
// at 100 s, which must not itself pass for a sleep.
struct FakeClocks
{
    std::int64_t boot = 1'000'000'000'000LL;
    std::int64_t mono = 900'000'000'000LL;
    void advance(std::int64_t awakeNs, std::int64_t asleepNs = 0)
    {
        boot += awakeNs + asleepNs;
        mono += awakeNs;
    }
};

} // namespace

TEST(SystemWake, ClockGapMeansWakeOnceAndNoiseDoesNot)
{
    FakeClocks clocks;
    // No connection of this name was opened, so only the clocks can cause a wake.
    SystemWake wake(QDBusConnection(QStringLiteral("none")));
    wake.setClocksForTesting([&] { return clocks.boot; }, [&] { return clocks.mono; });
    int wakes = 0;
    QObject::connect(&wake, &SystemWake::didWake, [&] { ++wakes; });

    struct Step
    {
        std::int64_t awake, asleep;
        // Running total since the first step, not wakes in this step.
        int expectedTotal;
    };
    const Step steps[] = {
        {1'000'000'000LL, 0, 0},              // an ordinary tick
        {1'000'000'000LL, 2'000'000'000LL, 0}, // 2 s of drift is not a sleep
        {1'000'000'000LL, 600'000'000'000LL, 1}, // ten minutes asleep
        {1'000'000'000LL, 0, 1},
        {20'000'000'000LL, 3'600'000'000'000LL, 2}, // a later, separate sleep
    };
    for (const Step &s : steps) {
        // In the third step boot gains 601 s and mono 1 s, so the gap goes from 102 s to 702 s.
        clocks.advance(s.awake, s.asleep);
        wake.noteTick();
        EXPECT_EQ(wakes, s.expectedTotal);
    }
}

TEST(SystemWake, LogindResumeFromItsOwnerOnlyAndOneNoticePerWake)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.start());
    QDBusConnection listenerBus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("wake-listener"));
    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), QStringLiteral("wake-logind"));
    QDBusConnection impostor = QDBusConnection::connectToBus(bus.address(), QStringLiteral("wake-impostor"));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    FakeClocks clocks;
    {
        SystemWake wake(listenerBus);
        wake.setClocksForTesting([&] { return clocks.boot; }, [&] { return clocks.mono; });
        int wakes = 0;
        QObject::connect(&wake, &SystemWake::didWake, [&] { ++wakes; });

        // Carries the resume value, so only its sender can rule it out.
        ASSERT_TRUE(sendPrepareForSleep(impostor, false));
        ASSERT_TRUE(sendPrepareForSleep(logind, true)); // going to sleep: nothing yet
        // Signals arrive through the event loop; without this wait the zero would prove nothing.
        TestEventLoop::spin(300);
        EXPECT_EQ(wakes, 0);

        // The real resume, then the clocks show the same sleep on the next tick.
        clocks.advance(1'000'000'000LL, 120'000'000'000LL);
        ASSERT_TRUE(sendPrepareForSleep(logind, false));
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return wakes == 1; }, 3000));
        clocks.advance(1'000'000'000LL);
        // The 120 s gap is still new to the clock route here, yet must not count again.
        wake.noteTick();
        TestEventLoop::spin(100);
        EXPECT_EQ(wakes, 1);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("wake-listener"));
    QDBusConnection::disconnectFromBus(QStringLiteral("wake-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("wake-impostor"));
}
