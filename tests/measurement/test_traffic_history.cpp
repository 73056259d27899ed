#include "MeasurementFixtures.h"
#include "support/TestEnvironment.h"

#include "measurement/CPUService.h"
#include "measurement/RAMService.h"
#include "measurement/TrafficSpeedManager.h"
#include "measurement/WidgetTrafficDataManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// 2026-03-02 10:05:00 UTC in seconds since 2001.
const double kT0 = TrafficDate::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 5, 0), Qt::UTC));

class ManualCounterSource : public NetCounterSource
{
public:
    quint64 received = 0;
    bool read(std::vector<NetInterfaceCounters> &out) override
    {
        out = {{"eth0", NetInterfaceClass::Wifi, received, 0}};
        return true;
    }
};

class TrafficHistory : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetUserDefaults(); }

    double clock = kT0;
    TrafficDate::Now now = [this] { return clock; };
};

QList<double> dates(const QList<TraficValues> &l)
{
    QList<double> out;
    for (const auto &v : l)
        out.append(v.date - kT0);
    return out;
}
QList<double> values(const QList<TraficValues> &l)
{
    QList<double> out;
    for (const auto &v : l)
        out.append(v.value);
    return out;
}

} // namespace

TEST_F(TrafficHistory, TicksFoldIntoMinutesHoursAndDays)
{
    auto source = std::make_unique<ManualCounterSource>();
    ManualCounterSource *bytes = source.get();
    TrafficCounter counter(std::move(source));
    bool reachable = true;
    WidgetTrafficDataManager manager(&counter, QStringLiteral("K1"), now, [&] { return reachable; });
    manager.stopTimer();

    int posts = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kDidTrafficUpdateNotification), &context, [&](const Notification &) { ++posts; },
        NotificationCenter::Delivery::PostingThread, &manager);

    // First tick records 0 everywhere, dated at the period starts.
    bytes->received = 1000;
    manager.updateValues();
    WidgetTrafficDataDatabase &db = manager.database();
    EXPECT_EQ(values(db.lastSecondsValues()), QList<double>{0});
    EXPECT_EQ(dates(db.lastMinutesValues()), QList<double>{0});
    EXPECT_EQ(dates(db.lastHoursValues()), QList<double>{-300});
    EXPECT_EQ(db.lastDaysValues().size(), 1);

    // Second tick in the same minute: the bytes between the readings fold in.
    clock += 1;
    bytes->received = 1500;
    manager.updateValues();
    EXPECT_EQ(values(db.lastSecondsValues()), (QList<double>{0, 500}));
    EXPECT_EQ(values(db.lastMinutesValues()), QList<double>{500});
    EXPECT_EQ(manager.totalDownloaded(), 500);

    // Three minutes later (a sleep): two zero minutes, then the new one.
    clock += 180;
    bytes->received = 2500;
    manager.updateValues();
    EXPECT_EQ(dates(db.lastMinutesValues()), (QList<double>{0, 60, 120, 180}));
    EXPECT_EQ(values(db.lastMinutesValues()), (QList<double>{500, 0, 0, 1000}));
    EXPECT_EQ(db.lastSecondsValues().size(), 3);

    // No answer from the Internet: zeros, the total stays.
    reachable = false;
    clock += 1;
    bytes->received = 9000;
    manager.updateValues();
    EXPECT_EQ(db.lastSecondsValues().last().value, 0);
    EXPECT_EQ(manager.totalDownloaded(), 1500);
    EXPECT_EQ(posts, 4);

    // 61 ticks keep 60 seconds.
    reachable = true;
    for (int i = 0; i < 61; ++i) {
        clock += 1;
        manager.updateValues();
    }
    EXPECT_EQ(db.lastSecondsValues().size(), 60);
}

TEST_F(TrafficHistory, StoresAtMostOnceAMinuteAndSurvivesARestart)
{
    TrafficCounter counter(std::make_unique<ManualCounterSource>());
    const QString key = QStringLiteral("K2");
    const QString totalKey = key + QStringLiteral("total_downloaded");
    UserDefaults &suite = UserDefaults::suite(WidgetTrafficDataDatabaseStorage::suiteName(key));
    {
        WidgetTrafficDataDatabase db(key, now);
        db.add(100);
        EXPECT_FALSE(suite.contains(totalKey)) << "written on the first second";
        for (int i = 0; i < 59; ++i) {
            clock += 1;
            db.add(1);
        }
        EXPECT_FALSE(suite.contains(totalKey));
        clock += 1;
        db.add(1); // a minute after the start
        EXPECT_EQ(suite.doubleForKey(totalKey), 160);
        clock += 1;
        db.add(40);
        EXPECT_EQ(suite.doubleForKey(totalKey), 160);
    } // teardown writes the rest
    EXPECT_EQ(suite.doubleForKey(totalKey), 200);

    // Two hours later: zero minutes and hours up to the current ones.
    clock += 7200;
    WidgetTrafficDataDatabase again(key, now);
    EXPECT_EQ(again.totalDownloaded(), 200);
    const auto &minutes = again.lastMinutesValues();
    ASSERT_FALSE(minutes.isEmpty());
    EXPECT_EQ(minutes.last().date, TrafficDate::periodStart(clock, 60));
    EXPECT_EQ(minutes.first().value, 159);
    EXPECT_EQ(minutes[1].value, 41);
    EXPECT_EQ(minutes.size(), 2 + 120);
    EXPECT_EQ(values(again.lastHoursValues()), (QList<double>{200, 0, 0}));
    EXPECT_EQ(again.lastSecondsValues().size(), 60);

    // Reset stores at once.
    again.reset();
    EXPECT_EQ(suite.doubleForKey(totalKey), 0);
    EXPECT_EQ(suite.dataForKey(key + QStringLiteral("WidgetTrafficDataDatabaseStorage_minuts")), QByteArray("[]"));
}

// A process killed between two stores (once a minute) loses at most the
// ticks of the last couple of seconds: the rest come back from the journal,
// counted once, in their minutes.
TEST_F(TrafficHistory, AHardKillLosesSecondsNotAMinute)
{
    const QString key = QStringLiteral("K9");
    UserDefaults &suite = UserDefaults::suite(WidgetTrafficDataDatabaseStorage::suiteName(key));
    const QString root = QFileInfo(suite.fileName()).absolutePath();
    auto *killed = new WidgetTrafficDataDatabase(key, now); // never destroyed: nothing runs at a kill
    double counted = 0;
    for (int i = 0; i < 115; ++i) { // a store at 60 s, then 55 s more
        killed->add(1000);
        counted += 1000;
        clock += 1;
    }
    ASSERT_TRUE(suite.waitForSaved());
    UserDefaults::setStorageRootForTesting(root); // what the disk holds, as the next start reads it
    ASSERT_LT(suite.doubleForKey(key + QStringLiteral("total_downloaded")), counted - 50000)
        << "the store alone holds the first minute";

    WidgetTrafficDataDatabase again(key, now);
    EXPECT_LE(again.totalDownloaded(), counted);
    EXPECT_GE(again.totalDownloaded(), counted - 1000 * WidgetTrafficDataDatabase::kJournalEverySeconds);
    double inMinutes = 0;
    for (const TraficValues &v : again.lastMinutesValues())
        inMinutes += v.value;
    EXPECT_EQ(inMinutes, again.totalDownloaded());

    // Stored and restarted in order: every tick once, nothing from the journal twice.
    const double total = again.totalDownloaded();
    for (int i = 0; i < 70; ++i) {
        again.add(10);
        clock += 1;
    }
    again.flush();
    ASSERT_TRUE(suite.waitForSaved());
    UserDefaults::setStorageRootForTesting(root);
    WidgetTrafficDataDatabase third(key, now);
    EXPECT_EQ(third.totalDownloaded(), total + 700);
    (void)killed;
}

TEST_F(TrafficHistory, LoadingIsBoundedAndDropsWhatCannotBe)
{
    const QString key = QStringLiteral("K3");
    UserDefaults &suite = UserDefaults::suite(WidgetTrafficDataDatabaseStorage::suiteName(key));
    WidgetTrafficDataDatabaseStorage storage(key);
    // A year and a half ago, one minute, one hour and one day; the seconds
    // list holds one entry from the future.
    const double old = kT0 - 548 * 86400.0;
    storage.save({{TrafficDate::periodStart(old, 60), 5}}, TrafficHistoryBucket::minutes);
    storage.save({{TrafficDate::periodStart(old, 3600), 5}}, TrafficHistoryBucket::hours);
    storage.save({{TrafficDate::periodStart(old, 86400), 5}}, TrafficHistoryBucket::days);
    storage.save({{kT0 - 10, 1}, {kT0 + 3600, 9}}, TrafficHistoryBucket::seconds);
    suite.setData(key + QStringLiteral("WidgetTrafficDataDatabaseStorage_hours"), "not json");

    WidgetTrafficDataDatabase db(key, now);
    EXPECT_EQ(db.lastMinutesValues().size(), WidgetTrafficDataDatabase::kMinutesCap);
    EXPECT_EQ(db.lastDaysValues().size(), WidgetTrafficDataDatabase::kDaysCap);
    EXPECT_EQ(db.lastDaysValues().last().date, TrafficDate::periodStart(kT0, 86400));
    EXPECT_TRUE(db.lastHoursValues().isEmpty());
    EXPECT_EQ(suite.dataForKey(key + QStringLiteral("WidgetTrafficDataDatabaseStorage_hours.unreadable")),
              QByteArray("not json"));
    // The gap to now is filled second by second; the entry from the future
    // (the clock was set back since) gives its bytes to the present.
    EXPECT_EQ(db.lastSecondsValues().first().date, kT0 - 10);
    EXPECT_EQ(db.lastSecondsValues().last().date, kT0);
    EXPECT_EQ(db.lastSecondsValues().last().value, 9);
    EXPECT_EQ(db.lastSecondsValues().size(), 11);

    // A tick two years on (the machine slept): the zero fills stay bounded.
    clock += 2 * 365 * 86400.0;
    db.add(7);
    EXPECT_EQ(db.lastMinutesValues().size(), WidgetTrafficDataDatabase::kMinutesCap);
    EXPECT_EQ(db.lastHoursValues().size(), 1);
    EXPECT_EQ(db.lastDaysValues().size(), WidgetTrafficDataDatabase::kDaysCap);
    EXPECT_EQ(db.lastDaysValues().last().value, 7);
    EXPECT_EQ(db.lastDaysValues().first().date, TrafficDate::periodStart(clock, 86400) - 365 * 86400.0);

    // Records that are not a date and a value are skipped; the rest loads.
    QList<TraficValues> decoded;
    int skipped = 0;
    ASSERT_TRUE(WidgetTrafficDataDatabaseStorage::decode(
        R"([{"date":1,"value":2},{"date":"x","value":3},{"value":4},{"date":5,"value":-1},{"date":6,"value":7}])",
        decoded, &skipped));
    EXPECT_EQ(decoded, (QList<TraficValues>{{1, 2}, {6, 7}}));
    EXPECT_EQ(skipped, 3);
    EXPECT_EQ(WidgetTrafficDataDatabaseStorage::encode({{-31622400, 1.5}}),
              QByteArray(R"([{"date":-31622400,"value":1.5}])"));
}

namespace {
double sum(const QList<TraficValues> &l)
{
    double total = 0;
    for (const auto &v : l)
        total += v.value;
    return total;
}
bool inDateOrderUpTo(const QList<TraficValues> &l, double now)
{
    for (qsizetype i = 1; i < l.size(); ++i) {
        if (!(l[i - 1].date < l[i].date))
            return false;
    }
    return l.isEmpty() || l.last().date <= now;
}
} // namespace

// The wall clock set two days forward and, five minutes later, back to the
// real time; then back again, an hour before a count began. The bytes
// counted meanwhile stay in the total, the hours and the days (none of the
// real day's entries go), the minutes keep what their ten hours can hold,
// each list stays in date order, and the chart of a count that began
// "after" the present still shows them.
TEST_F(TrafficHistory, AClockStepEitherWayLosesNothing)
{
    WidgetTrafficDataDatabase db(QStringLiteral("K10"), now);
    double counted = 0;
    auto tick = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            db.add(1000);
            counted += 1000;
            clock += 1;
        }
    };
    tick(600); // ten minutes of the real day
    const double real = clock;
    struct Step
    {
        const char *what;
        double to;
        int seconds;
        double inMinutes;
    };
    const Step steps[] = {
        // The real day's ten minutes are two days behind the minutes' window.
        {"two days forward", real + 2 * 86400.0, 300, 300000},
        {"back to the real time", real + 300, 60, 360000},
        {"an hour back", real - 3600, 120, 480000},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        clock = step.to;
        tick(step.seconds);
        EXPECT_EQ(db.totalDownloaded(), counted);
        EXPECT_EQ(sum(db.lastMinutesValues()), step.inMinutes);
        EXPECT_EQ(sum(db.lastHoursValues()), counted);
        EXPECT_EQ(sum(db.lastDaysValues()), counted);
        for (const auto *list : {&db.lastSecondsValues(), &db.lastMinutesValues(), &db.lastHoursValues(),
                                 &db.lastDaysValues()})
            EXPECT_TRUE(inDateOrderUpTo(*list, clock));
    }
    // A count begun on the real day lies after the present now.
    EXPECT_EQ(sum(db.values(16, real, 60)), sum(db.values(16, -1e300, 60)));
    EXPECT_GT(sum(db.values(16, real, 60)), 0);

    // What the store holds after a step back is what memory holds.
    db.flush();
    WidgetTrafficDataDatabase again(QStringLiteral("K10"), now);
    EXPECT_EQ(again.totalDownloaded(), counted);
    EXPECT_EQ(sum(again.lastDaysValues()), counted);
}

// The clock set back an hour while the app was not running, after a kill
// between two stores: the store's entries dated after now and the ticks
// the journal kept all come into the present, once, and a later start
// takes nothing from the journal twice.
TEST_F(TrafficHistory, AStartBehindTheStoredClockCountsEveryTickOnce)
{
    const QString key = QStringLiteral("K11");
    UserDefaults &suite = UserDefaults::suite(WidgetTrafficDataDatabaseStorage::suiteName(key));
    const QString root = QFileInfo(suite.fileName()).absolutePath();
    auto *killed = new WidgetTrafficDataDatabase(key, now); // never destroyed: nothing runs at a kill
    for (int i = 0; i < 100; ++i) { // a store at 60 s, then 40 s in the journal
        killed->add(1000);
        clock += 1;
    }
    ASSERT_TRUE(suite.waitForSaved());
    UserDefaults::setStorageRootForTesting(root);

    clock -= 3600;
    auto *behind = new WidgetTrafficDataDatabase(key, now);
    const double total = behind->totalDownloaded();
    EXPECT_LE(total, 100000);
    EXPECT_GE(total, 100000 - 1000 * WidgetTrafficDataDatabase::kJournalEverySeconds);
    EXPECT_EQ(sum(behind->lastMinutesValues()), total);
    EXPECT_TRUE(inDateOrderUpTo(behind->lastMinutesValues(), clock));
    for (int i = 0; i < 30; ++i) { // killed again before its next store
        behind->add(10);
        clock += 1;
    }
    ASSERT_TRUE(suite.waitForSaved());
    UserDefaults::setStorageRootForTesting(root);

    WidgetTrafficDataDatabase third(key, now);
    EXPECT_LE(third.totalDownloaded(), total + 300);
    EXPECT_GE(third.totalDownloaded(), total + 300 - 10 * WidgetTrafficDataDatabase::kJournalEverySeconds);
    EXPECT_EQ(sum(third.lastDaysValues()), third.totalDownloaded());
    (void)killed;
    (void)behind;
}

TEST_F(TrafficHistory, Regroup)
{
    auto minutesFrom = [](int h, int m, int count) {
        QList<TraficValues> l;
        const double start = TrafficDate::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(h, m), Qt::UTC));
        for (int i = 0; i < count; ++i)
            l.append({start + i * 60.0, 1});
        return l;
    };
    auto hm = [](const TraficValues &v) { return TrafficDate::toDateTime(v.date).time().toString("HH:mm"); };
    // 10:05 .. 11:10 in half hours: 10:00 (25 minutes), 10:30 (30), 11:00 (11).
    const auto halfHours = WidgetTrafficDataDatabase::regroup(minutesFrom(10, 5, 66), 1800);
    ASSERT_EQ(halfHours.size(), 3);
    EXPECT_EQ(hm(halfHours[0]), "10:00");
    EXPECT_EQ(hm(halfHours[1]), "10:30");
    EXPECT_EQ(hm(halfHours[2]), "11:00");
    EXPECT_EQ(values(halfHours), (QList<double>{25, 30, 11}));

    // Four-hour groups start at the oldest hour, not at a four-hour boundary.
    QList<TraficValues> hours;
    const double nine = TrafficDate::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    for (int i = 0; i < 10; ++i)
        hours.append({nine + i * 3600.0, 2});
    const auto blocks = WidgetTrafficDataDatabase::regroup(hours, 14400);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(hm(blocks[0]), "09:00");
    EXPECT_EQ(hm(blocks[1]), "13:00");
    EXPECT_EQ(hm(blocks[2]), "17:00");
    EXPECT_TRUE(WidgetTrafficDataDatabase::regroup({}, 600).isEmpty());
}

TEST_F(TrafficHistory, ChartSeriesArePadded)
{
    WidgetTrafficDataDatabase db(QStringLiteral("K4"), now);
    // Empty minutes: 16 zero entries, now - 16 min .. now - 1 min.
    const auto empty = db.values(16, kT0 - 3600, 60);
    ASSERT_EQ(empty.size(), 16);
    EXPECT_EQ(empty.first().date, kT0 - 16 * 60);
    EXPECT_EQ(empty.last().date, kT0 - 60);

    for (int i = 0; i < 5; ++i) {
        db.add(10 + i);
        clock += 60;
    }
    // From 10:07: the two older minutes give way to zeros counted back from 10:07.
    const auto fromLater = db.values(6, kT0 + 120 + 30, 60);
    EXPECT_EQ(dates(fromLater), (QList<double>{-60, 0, 60, 120, 180, 240}));
    EXPECT_EQ(values(fromLater), (QList<double>{0, 0, 0, 12, 13, 14}));

    // A period outside the table reads the seconds list.
    const auto odd = db.values(3, kT0 - 1000, 45);
    EXPECT_EQ(values(odd), (QList<double>{12, 13, 14}));
    EXPECT_EQ(db.values(0, 0, 60).size(), 0);
}

// The captured sysfs tree of a laptop, copied so that a test can move the
// counters of its wireless link.
struct LaptopCounters
{
    QTemporaryDir dir;
    LaptopCounters()
    {
        std::filesystem::copy(machine("net-laptop").toStdString(), dir.path().toStdString(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }
    void write(const char *file, quint64 v)
    {
        QFile f(dir.path() + "/sys/devices/pci0000:00/0000:00:14.3/net/wlan0/statistics/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::number(v) + "\n");
    }
    std::unique_ptr<TrafficCounter> counter()
    {
        qputenv("QUORLET_SYSFS_ROOT", dir.path().toLocal8Bit());
        auto made = std::make_unique<TrafficCounter>();
        qunsetenv("QUORLET_SYSFS_ROOT");
        return made;
    }
};

TEST_F(TrafficHistory, SpeedFromAChangingSysfsTree)
{
    LaptopCounters laptop;
    ASSERT_TRUE(laptop.dir.isValid());
    auto write = [&](const char *file, quint64 v) { laptop.write(file, v); };
    TrafficSpeedManager speeds(laptop.counter());

    EXPECT_EQ(speeds.speed(1).received, 0);
    EXPECT_EQ(speeds.averageChange(true, 60), 0);
    quint64 rx = 1200000000;
    speeds.updateSummary(1);
    EXPECT_EQ(speeds.speed(1).received, 0);
    for (int i = 0; i < 12; ++i) {
        rx += 100000 * quint64(i + 1);
        write("rx_bytes", rx);
        write("tx_bytes", 300000000 + 1000 * quint64(i + 1));
        speeds.updateSummary(1);
    }
    EXPECT_EQ(speeds.lastSummary().size(), 11u);
    EXPECT_EQ(speeds.speed(1).received, 1200000);
    EXPECT_EQ(speeds.speed(5).received, (1200000 + 1100000 + 1000000 + 900000 + 800000) / 5.0);
    EXPECT_EQ(speeds.speed(1).sent, 1000);
    // The mean of the last ten one-second changes.
    EXPECT_EQ(speeds.averageChange(true, 60), (300000 + 1200000) / 2.0 * 10 / 10);

    // A counter reset counts from zero: the 5 bytes since, no phantom bytes.
    write("rx_bytes", 5);
    speeds.updateSummary(1);
    EXPECT_EQ(speeds.speed(1).received, 5);
    write("rx_bytes", 105);
    speeds.updateSummary(1);
    EXPECT_EQ(speeds.speed(1).received, 100);
}

// The reproduction: a steady 100 kB/s down and 10 kB/s up, and the process
// stopped for three minutes (a debugger, SIGSTOP). The sample after the stop
// holds three minutes of bytes: the speed and the bars' scale are those
// bytes over the three minutes, not over one second (18 MB/s, 180 times the
// real rate). The sampler's steps are timed by the monotonic clock.
TEST_F(TrafficHistory, SpeedAfterAPauseIsTheBytesOverTheTimeThatPassed)
{
    LaptopCounters laptop;
    ASSERT_TRUE(laptop.dir.isValid());
    qint64 monotonicMs = 5'000'000;
    TrafficSpeedManager speeds(laptop.counter(), nullptr, [&] { return monotonicMs; });
    quint64 rx = 1843201117, tx = 402118009;
    auto sampleAfter = [&](qint64 ms) {
        monotonicMs += ms;
        rx += quint64(100 * ms); // 100 bytes a millisecond
        tx += quint64(10 * ms);
        laptop.write("rx_bytes", rx);
        laptop.write("tx_bytes", tx);
        speeds.updateSummaryWithDefaultInterval(); // the timer's step
    };
    struct Step
    {
        const char *what;
        qint64 ms;
    };
    const Step steps[] = {
        {"ten seconds of steady traffic", 1000},
        {"three minutes stopped", 180'000},
        {"the first second after", 1000},
        {"a sample 40 ms late", 1040},
    };
    sampleAfter(0);
    for (int i = 0; i < 9; ++i)
        sampleAfter(1000);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        sampleAfter(step.ms);
        for (double seconds : {1.0, 5.0}) {
            EXPECT_NEAR(speeds.speed(seconds).received, 100000, 1e-6) << seconds << " s";
            EXPECT_NEAR(speeds.speed(seconds).sent, 10000, 1e-6) << seconds << " s";
        }
        EXPECT_NEAR(speeds.averageChange(true, 60), 100000, 1e-6) << "the bars' scale";
        EXPECT_NEAR(speeds.averageChange(false, 60), 10000, 1e-6);
    }
    // Before the history spans the asked seconds, the time before the first
    // sample counts as quiet (a full window once it does).
    TrafficSpeedManager starting(laptop.counter(), nullptr, [&] { return monotonicMs; });
    sampleAfter(0);
    starting.updateSummaryWithDefaultInterval();
    sampleAfter(1000);
    starting.updateSummaryWithDefaultInterval();
    EXPECT_NEAR(starting.speed(1).received, 100000, 1e-6);
    EXPECT_NEAR(starting.speed(5).received, 100000 / 5.0, 1e-6);
}

// The dormant SQLite recorder, in a folder of the test's own.
#include "measurement/DataTrafficManager.h"

TEST(DataTrafficStore, GapRowsTicksAndRestart)
{
    QTemporaryDir dir;
    QDateTime clock(QDate(2026, 3, 2), QTime(10, 0, 30));
    auto now = [&] { return clock; };
    auto source = std::make_unique<ManualCounterSource>();
    ManualCounterSource *bytes = source.get();
    bool reachable = true;
    {
        CoreDataManager store(dir.path());
        ASSERT_TRUE(store.isUsable());
        EXPECT_TRUE(store.storePath().endsWith("/SingleViewCoreData.sqlite"));
        DataTrafficManager manager(store, std::make_unique<TrafficCounter>(std::move(source)), now,
                                   [&] { return reachable; });
        EXPECT_TRUE(manager.arrayOfReceivedValues().empty()); // empty store: no gap rows
        const auto placeholders = manager.values(30);
        ASSERT_EQ(placeholders.size(), 60);
        EXPECT_EQ(placeholders.first().value, -1.0);

        bytes->received = 1000;
        manager.saveValues(); // first tick: a row dated now, 0 bytes
        ASSERT_EQ(manager.arrayOfReceivedValues().size(), 1u);
        clock = clock.addSecs(1);
        bytes->received = 1600;
        manager.saveValues();
        EXPECT_EQ(manager.arrayOfReceivedValues().back().bites, 600);
        reachable = false;
        clock = clock.addSecs(1);
        bytes->received = 2600;
        manager.saveValues();
        EXPECT_EQ(manager.arrayOfReceivedValues().back().bites, 600);
        EXPECT_EQ(manager.lastSecondsOfReceivedValues().back(), 0);
        EXPECT_EQ(manager.lastSecondsOfReceivedValues().size(), 60u);
    }
    // 3 min 30 s later: four zero rows, from the last row's date on.
    clock = clock.addSecs(210);
    CoreDataManager store(dir.path());
    DataTrafficManager again(store, std::make_unique<TrafficCounter>(std::make_unique<ManualCounterSource>()), now);
    const auto &rows = again.arrayOfReceivedValues();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].bites, 600);
    EXPECT_EQ(rows[1].date, rows[0].date);
    EXPECT_EQ(rows[4].date, rows[0].date->addSecs(180));
    EXPECT_EQ(again.datesAndValues(60).second.first(), 600);
}

namespace {
// The lines logged while it lives.
class LinesLogged
{
public:
    LinesLogged()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&LinesLogged::handler);
    }
    ~LinesLogged()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    int count(const char *text) const { return int(m_lines.filter(QLatin1String(text)).size()); }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_self)
            s_self->m_lines << message;
    }
    static inline LinesLogged *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

class FailingTicks : public CpuTickSource
{
public:
    bool fail = true;
    bool read(std::vector<CpuTicks> &out) override
    {
        out = {CpuTicks{}};
        return !fail;
    }
};

class FailingMemInfo : public MemInfoReader
{
public:
    bool read(MemInfo &) override { return false; }
};
} // namespace

// A failure that lasts is said when it starts (and again when it ends or
// changes), not at every tick: the journal written every two seconds where
// it cannot be, a /proc file that stays unreadable.
TEST_F(TrafficHistory, ALastingFailureIsSaidOnce)
{
    const QString key = QStringLiteral("K10");
    WidgetTrafficDataDatabase database(key, now);
    const QString journal = database.storage().journalPath();
    QFile::remove(journal);
    ASSERT_TRUE(QDir().mkpath(journal)); // in the way of the journal for as long as it stays
    {
        LinesLogged log;
        for (int i = 0; i < 47; ++i) {
            database.add(1000);
            clock += 1;
        }
        EXPECT_EQ(log.count("cannot write the journal"), 1);
        ASSERT_TRUE(QDir(journal).removeRecursively());
        for (int i = 0; i < 10; ++i) {
            database.add(1000);
            clock += 1;
        }
        EXPECT_EQ(log.count("cannot write the journal"), 1);
        EXPECT_EQ(log.count("is written again"), 1);
    }

    LinesLogged log;
    auto ticks = std::make_unique<FailingTicks>();
    FailingTicks *source = ticks.get();
    CPUService cpu(std::move(ticks), CpuTopology{});
    RAMService ram(std::make_unique<FailingMemInfo>());
    float freeGiB = 0, totalGiB = 0;
    for (int i = 0; i < 30; ++i) {
        if (i == 20)
            source->fail = false; // works for a while, then fails again
        if (i == 25)
            source->fail = true;
        cpu.CPUData();
        ram.sample(freeGiB, totalGiB);
    }
    EXPECT_EQ(log.count("Error!"), 2);
    EXPECT_EQ(log.count("Failed to get VM statistics"), 1);
}

TEST(DataTrafficStore, UnusableStoreIsLoggedAndSkipped)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CoreDataManager store(dir.path() + "/file/under-a-file");
    EXPECT_FALSE(store.isUsable());
    EXPECT_FALSE(store.fetchAll());
    DataTrafficManager manager(store, std::make_unique<TrafficCounter>(std::make_unique<ManualCounterSource>()), {},
                               [] { return true; });
    manager.saveValues();
    EXPECT_EQ(manager.arrayOfReceivedValues().size(), 1u);

    // A first save on a whole minute makes one row for it, not two.
    const QDateTime onTheMinute(QDate(2026, 12, 16), QTime(12, 0, 0));
    DataTrafficManager first(store, std::make_unique<TrafficCounter>(std::make_unique<ManualCounterSource>()),
                             [onTheMinute] { return onTheMinute; }, [] { return true; });
    first.saveValues();
    EXPECT_EQ(first.arrayOfReceivedValues().size(), 1u);
}

#include "support/EventLoop.h"

TEST(AlignedTimer, MissedDatesAreSkippedAndAClockSetBackDoesNotPauseIt)
{
    qint64 offset = 0;
    AlignedTimer timer(nullptr, [&] { return QDateTime::currentDateTime().addMSecs(offset); });
    int fired = 0;
    QObject::connect(&timer, &AlignedTimer::fired, [&] { ++fired; });

    // A first date ten intervals ago fires once (no catching up), then keeps
    // to first + k x interval.
    const QDateTime first = QDateTime::currentDateTime().addSecs(-100);
    timer.start(first, 10000);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return fired >= 1; }));
    TestEventLoop::spin(50);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(first.msecsTo(timer.nextFireDate()) % 10000, 0);
    EXPECT_GE(timer.nextFireDate(), QDateTime::currentDateTime().addMSecs(-5));

    // The wall clock goes back an hour: the timer goes on ticking.
    timer.start(QDateTime::currentDateTime().addMSecs(100), 100);
    offset = -3600 * 1000;
    const int before = fired;
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return fired >= before + 3; }, 5000));
    timer.stop();
    EXPECT_FALSE(timer.isActive());

    // First step from a base not earlier than now.
    const QDateTime base(QDate(2026, 3, 2), QTime(0, 0, 0));
    EXPECT_EQ(AlignedTimer::firstStepNotBefore(base, 5, base.addSecs(12)), base.addSecs(15));
    EXPECT_EQ(AlignedTimer::firstStepNotBefore(base, 5, base.addSecs(15)), base.addSecs(15));
    EXPECT_EQ(AlignedTimer::firstStepNotBefore(base, 5, base.addSecs(-100)), base);
}
