#include "platform/system/SystemWake.h"
#include "platform/time/DayChange.h"
#include "platform/time/WallClock.h"
#include "platform/time/WallClockAlarm.h"
#include "support/EventLog.h"
#include "support/EventLoop.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

class DayChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WallClock::setNowForTesting([this] { return now; });
        WallClock::setLocalZoneForTesting(QTimeZone("Europe/Berlin"));
    }
    void TearDown() override { WallClock::resetForTesting(); }

    QDateTime now = utc("2026-12-17T21:00:00Z"); // Thursday, 22:00 in Berlin
    QTemporaryDir zoneFolder;
};

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;

} // namespace

// A clock set by hand or by NTP (the alarm's clock-change notice), a resume
// after midnight and midnight itself: each moves the day at once, and only
// when the date moved; the alarm then aims at the next midnight of the day
// shown, with no hourly wake between.
TEST_F(DayChanges, ASetClockAResumeAndMidnightMoveTheDayAtOnce)
{
    std::int64_t bootNs = 1'000'000'000'000LL, monotonicNs = 900'000'000'000LL;
    SystemWake wake(QDBusConnection(QStringLiteral("none")));
    wake.setClocksForTesting([&] { return bootNs; }, [&] { return monotonicNs; });
    DayChange change(&wake, zoneFolder.path());
    int days = 0;
    QObject::connect(&change, &DayChange::dayChanged, [&] { ++days; });
    EXPECT_EQ(change.scheduledInterval(), 2 * kHour + 500);

    enum Event { ClockSet, Resume, Alarm };
    struct Step
    {
        const char *what;
        const char *to;
        Event event;
        int days;
        QDate day;
        qint64 next;
    };
    const Step steps[] = {
        {"set two days forward", "2026-12-19T09:00:00Z", ClockSet, 1, {2026, 12, 19}, 14 * kHour},
        {"set within that day", "2026-12-19T10:00:00Z", ClockSet, 1, {2026, 12, 19}, 13 * kHour},
        {"set back to the real day", "2026-12-17T21:05:00Z", ClockSet, 2, {2026, 12, 17}, kHour + 55 * kMinute},
        {"resumed after three hours asleep", "2026-12-18T00:05:00Z", Resume, 3, {2026, 12, 18},
         22 * kHour + 55 * kMinute},
        {"midnight", "2026-12-18T23:00:00Z", Alarm, 4, {2026, 12, 19}, 24 * kHour},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        now = utc(step.to);
        switch (step.event) {
        case ClockSet:
            Q_EMIT change.alarm().clockChanged();
            break;
        case Resume:
            bootNs += 3 * 3600 * 1'000'000'000LL; // the boot clock runs in a suspend,
            monotonicNs += 1'000'000'000LL;       // the monotonic one does not
            wake.noteTick();
            break;
        case Alarm:
            Q_EMIT change.alarm().reached();
            break;
        }
        EXPECT_EQ(days, step.days);
        EXPECT_EQ(change.currentDay(), step.day);
        EXPECT_EQ(change.scheduledInterval(), step.next + 500);
    }
}

// A new system zone (/etc/localtime replaced, as timedatectl does it: a new
// link renamed over the old one) is noticed without waiting for midnight.
TEST_F(DayChanges, ANewSystemZoneMovesTheDay)
{
    ASSERT_TRUE(zoneFolder.isValid());
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), zoneFolder.filePath("localtime")));
    DayChange change(nullptr, zoneFolder.path());
    ASSERT_TRUE(change.zoneWatch().isWatching());
    int days = 0;
    QObject::connect(&change, &DayChange::dayChanged, [&] { ++days; });

    // 22:00 on Thursday in Berlin is already Friday on Kiritimati (UTC+14).
    WallClock::setLocalZoneForTesting(QTimeZone("Pacific/Kiritimati"));
    const QString fresh = zoneFolder.filePath(".#localtime");
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Pacific/Kiritimati"), fresh));
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(),
                          QFile::encodeName(zoneFolder.filePath("localtime")).constData()),
              0);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return days == 1; }));
    EXPECT_EQ(change.currentDay(), QDate(2026, 12, 18));
}

// The alarm runs on the wall clock: a moment already passed (what a resume
// after it finds) goes off at once, a moment ahead when it comes.
TEST(WallClockAlarm, GoesOffAtTheMomentOrAtOnceWhenItPassed)
{
    WallClockAlarm alarm;
    ASSERT_TRUE(alarm.tellsClockChanges()) << "a timerfd on CLOCK_REALTIME";
    int reached = 0, changed = 0;
    QObject::connect(&alarm, &WallClockAlarm::reached, [&] { ++reached; });
    QObject::connect(&alarm, &WallClockAlarm::clockChanged, [&] { ++changed; });
    alarm.arm(-60 * 1000);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reached == 1; }));
    alarm.arm(20);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reached == 2; }));
    EXPECT_EQ(changed, 0);
}

namespace {
// timerfd_settime as the kernel answers it in two cases: EINVAL, nothing
// armed; ECANCELED (the clock was set since the last read), armed all the same.
int g_settimeError = 0;
int settimeAnswering(int fd, int flags, const itimerspec *value, itimerspec *old)
{
    if (g_settimeError != EINVAL && ::timerfd_settime(fd, flags, value, old) != 0)
        return -1;
    if (g_settimeError == 0)
        return 0;
    errno = g_settimeError;
    return -1;
}
} // namespace

// Arming after the clock was set is answered with ECANCELED, the timer armed:
// it was taken for a failure, warned about at every arm, and the stand-in
// timer it started was never stopped by later arms.
TEST(WallClockAlarm, ArmedWhenTheKernelSaysTheClockWasSet)
{
    WallClockAlarm::setSetTimeForTesting(&settimeAnswering);
    WallClockAlarm alarm;
    ASSERT_TRUE(alarm.tellsClockChanges());
    int reached = 0, changed = 0;
    QObject::connect(&alarm, &WallClockAlarm::reached, [&] { ++reached; });
    QObject::connect(&alarm, &WallClockAlarm::clockChanged, [&] { ++changed; });

    g_settimeError = EINVAL;
    alarm.arm(3600 * 1000);
    EXPECT_TRUE(alarm.standInRunning()) << "nothing armed: the stand-in keeps time";

    EventLog log;
    g_settimeError = ECANCELED;
    alarm.arm(20);
    EXPECT_FALSE(alarm.standInRunning()) << "the descriptor is armed: the stand-in stops";
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reached == 1 && changed == 1; }))
        << "reached " << reached << ", clock changes told " << changed;
    g_settimeError = 0;
    alarm.arm(20);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reached == 2; }));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("[TIME]")).isEmpty()) << log.lines().join('\n').toStdString();
    WallClockAlarm::setSetTimeForTesting(nullptr);
}

namespace {
// Sets TZ for one test and puts it back.
class SystemZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_had = qEnvironmentVariableIsSet("TZ");
        m_saved = qgetenv("TZ");
    }
    void TearDown() override
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    static void setTz(const char *tz)
    {
        qputenv("TZ", tz);
        tzset();
    }

private:
    bool m_had = false;
    QByteArray m_saved;
};
} // namespace

// A TZ the zone database has no zone for left every date invalid: the
// clock showed only ":", the calendar no month. The wall time now follows
// the C library, as every other program's does, and the log says so once.
TEST_F(SystemZone, AZoneQtCannotReadFollowsTheCLibraryAndIsSaidOnce)
{
    struct Case
    {
        const char *tz;
        int offset; // what the C library makes of it
        bool said;
    };
    const Case cases[] = {
        {"Invalid/Nowhere", 0, true},
        {"/usr/share/zoneinfo/Asia/Kolkata", 19800, true}, // a path: the C library reads the file
        {"Asia/Kolkata", 19800, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tz);
        setTz(c.tz);
        EventLog log;
        for (int i = 0; i < 3; ++i) {
            const QTimeZone zone = WallClock::localZone();
            ASSERT_TRUE(zone.isValid());
            EXPECT_EQ(zone.offsetFromUtc(QDateTime::currentDateTimeUtc()), c.offset);
            EXPECT_EQ(WallClock::localNow().date(), QDateTime::currentDateTime().date());
        }
        const auto said = std::count_if(log.lines().begin(), log.lines().end(), [&](const QString &line) {
            return line.startsWith("[TIME]") && line.contains(QLatin1String(c.tz));
        });
        EXPECT_EQ(said, c.said ? 1 : 0);
    }
}
