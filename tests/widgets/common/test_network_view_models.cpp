/*
 * These tests drive the network speed and network data view models with hand-set byte counters
 * and, where a model accepts one, a hand-set clock. A test raises the counters, tells the sampler
 * to read them, and then checks the speeds, totals, chart slots and texts the model derives from
 * the differences. Settings and stored values go through the test's UserDefaults, which the
 * fixture clears before each test. Notifications, delegate calls and pop-up calls are recorded as
 * string lists, so their order can be checked as well as their number. The first reading of a
 * counter only sets the baseline, so a test has to sample once before the bytes it wants counted.
 */
#include "support/TestEnvironment.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetSettings.h"
#include "measurement/TrafficSpeedManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/NetworkMeasurementKinds.h"
#include "widgets/networkdata/NetworkDataViewModel.h"
#include "widgets/networkspeed/NetworkSpeedViewModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The figures are running totals, as a network interface reports them, so tests add to them and
// the code under test works out the differences. Each read replaces the list with a single
// interface.
class ManualSource : public NetCounterSource
{
public:
    quint64 received = 0;
    quint64 sent = 0;
    bool read(std::vector<NetInterfaceCounters> &out) override
    {
        out = {{"eth0", NetInterfaceClass::Wifi, received, sent}};
        return true;
    }
};

// Counts the notifications of the given names posted while it lives.
struct Posts
{
    // This object ties the observers to the lifetime of Posts. It also makes Posts impossible to
    // copy, which keeps the captured this pointer valid.
    QObject context;
    QStringList names;
    explicit Posts(const QStringList &watch)
    {
        for (const QString &name : watch)
            NotificationCenter::defaultCenter().addObserver(
                name, &context, [this](const Notification &n) { names.append(n.name); });
    }
};

// One recorder serves both view models; the calls land in a single list, so the order between
// different callbacks is kept.
class RecordingDelegate : public NetworkDataViewModelDelegate, public NetworkSpeedViewModelDelegate
{
public:
    QStringList calls;
    void totalDataDidClose() override { calls.append("totalDataDidClose"); }
    void networkDataDidUpdate() override { calls.append("networkDataDidUpdate"); }
    void activeLineUpdate() override { calls.append("activeLineUpdate"); }
    void networkSpeedDidUpdate() override { calls.append("networkSpeedDidUpdate"); }
};

QDateTime local(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m, s, ms));
}

// Holds the clock, the byte source and the counter that the tests feed to the models. The member
// order matters, because later initialisers use earlier members.
class NetworkModels : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetUserDefaults(); }

    QDateTime clock = local(10, 17, 40);
    // The clock is read at each call, so assigning to it later also moves time for models that
    // already exist.
    NetworkDataViewModel::Clock now = [this] { return clock; };
    // Not owned: the counter owns the source. It must be declared before the counter, whose
    // initialiser sets it; declared after, its own nullptr initialiser would wipe the pointer out
    // again.
    ManualSource *bytes = nullptr;
    std::unique_ptr<TrafficCounter> counter = [this] {
        auto s = std::make_unique<ManualSource>();
        bytes = s.get();
        return std::make_unique<TrafficCounter>(std::move(s));
    }();

    // The model gets a plain pointer to the counter, so the fixture has to keep owning it; the
    // tests that move the counter into a sampler do not use this helper.
    std::unique_ptr<NetworkDataViewModel> model(std::shared_ptr<NetworkDataSettings> settings)
    {
        auto vm = std::make_unique<NetworkDataViewModel>(std::move(settings), counter.get(), nullptr, now,
                                                         [] { return true; });
        // With the timer stopped, bytes are counted only when a test asks for it, and the expected
        // totals are exact.
        vm->trafficManager().stopTimer();
        return vm;
    }
};

} // namespace

TEST_F(NetworkModels, SpeedSettings)
{
    NetworkSpeedSettings s;
    EXPECT_EQ(QJsonDocument(s.toJson()).toJson(QJsonDocument::Compact), QByteArray(R"({"interval":1})"));
    Posts posts({"need_update_widgets", "networkSpeedSettingsDidUpdate"});
    // The interval is 1 already, yet both notifications are posted, in this order.
    s.setInterval(1);
    EXPECT_EQ(posts.names, (QStringList{"need_update_widgets", "networkSpeedSettingsDidUpdate"}));
    struct Row
    {
        // Finite values below 1 and NaN become 1, and infinity becomes 10. That 10 is no upper
        // limit, since 30 is kept.
        double in, out;
    } rows[] = {{5, 5}, {0.2, 1}, {0, 1}, {-3, 1}, {std::nan(""), 1}, {INFINITY, 10}, {30, 30}};
    for (const Row &r : rows) {
        s.setInterval(r.in);
        EXPECT_EQ(s.interval(), r.out) << r.in;
    }
    // A missing or non-numeric interval fails the decode, while a number that is too small is
    // accepted and raised to 1.
    EXPECT_FALSE(NetworkSpeedSettings::fromJson(QJsonObject{}));
    EXPECT_FALSE(NetworkSpeedSettings::fromJson(QJsonObject{{"interval", "2"}}));
    EXPECT_EQ(NetworkSpeedSettings::fromJson(QJsonObject{{"interval", 0.01}})->interval(), 1);
}

// A process stopped for three minutes under a steady 100 kB/s: the widget
// shows 100 kB/s after it, and its bars keep their scale instead of
// rescaling to an 18 MB/s spike.
TEST_F(NetworkModels, APauseOfTheSamplerNeitherSpikesNorRescales)
{
    // Advanced by hand, so a pause of three minutes takes no real time.
    qint64 monotonicMs = 0;
    TrafficSpeedManager sampler(std::move(counter), nullptr, [&] { return monotonicMs; });
    NetworkSpeedViewModel vm(nullptr, &sampler, [] { return true; });
    for (const qint64 ms : {0, 1000, 1000, 1000, 1000, 1000, 180'000}) {
        monotonicMs += ms;
        // 100 bytes per millisecond is 100 kB/s at every step. The last step adds 18,000,000 bytes
        // at once, which would read as 18 MB/s if it were taken for one second.
        bytes->received += quint64(100 * ms);
        sampler.updateSummaryWithDefaultInterval();
    }
    vm.update(1);
    EXPECT_NEAR(vm.speedReceived(), 100000, 1e-6);
    EXPECT_EQ(vm.maximumSpeedReceived(), NetworkSpeedViewModel::kMinimumMaximum);
    EXPECT_NEAR(vm.percentSpeedReceived(), 100000 / NetworkSpeedViewModel::kMinimumMaximum, 1e-9);
}

TEST_F(NetworkModels, SpeedViewModelScale)
{
    TrafficSpeedManager sampler(std::move(counter));
    RecordingDelegate delegate;
    NetworkSpeedViewModel vm(nullptr, &sampler, [] { return true; });
    vm.setDelegate(&delegate);
    EXPECT_FALSE(vm.isTimerActive()); // it runs only while the widget is shown
    // Until the first update there is no scale at all; the floor of 256000 only appears with it.
    EXPECT_EQ(vm.maximumSpeedReceived(), 0);

    // Nothing sampled yet: floors and zero fractions.
    vm.update(1);
    EXPECT_EQ(vm.maximumSpeedReceived(), 256000);
    EXPECT_EQ(vm.maximumSpeedSent(), 256000);
    EXPECT_EQ(vm.percentSpeedReceived(), 0);
    EXPECT_EQ(delegate.calls, QStringList{"networkSpeedDidUpdate"});

    // Mean change 100000 then a 300000 burst: below the floor, fraction above 1.
    sampler.updateSummary(1);
    for (int i = 0; i < 9; ++i) {
        // Nine changes of 80000 and one of 300000 add up to 1,020,000, a mean of 102000. Twice
        // that is still under 256000, so the floor remains the maximum.
        bytes->received += 100000 - 20000;
        sampler.updateSummary(1);
    }
    bytes->received += 300000 - 80000 + 80000; // the tenth change
    sampler.updateSummary(1);
    vm.update(1);
    EXPECT_EQ(vm.speedReceived(), 300000);
    EXPECT_EQ(vm.maximumSpeedReceived(), 256000);
    // The fraction is not cut at 1: 300000 / 256000 is about 1.17.
    EXPECT_NEAR(vm.percentSpeedReceived(), 300000.0 / 256000, 1e-9);

    // A mean of 200000 gives a maximum of 400000.
    for (int i = 0; i < 11; ++i) {
        // Eleven equal steps fill the ten seconds that update(10) looks back over. The exact
        // 400000 shows that the earlier changes of 80000 and 300000 no longer count.
        bytes->received += 200000;
        sampler.updateSummary(1);
    }
    vm.update(10);
    EXPECT_EQ(vm.maximumSpeedReceived(), 400000);
    EXPECT_EQ(vm.speedReceived(), 200000); // over exactly ten seconds

    // Shown, the widget updates at once and runs its timer.
    const qsizetype calls = delegate.calls.size();
    vm.setShown(true);
    EXPECT_TRUE(vm.isTimerActive());
    EXPECT_EQ(delegate.calls.size(), calls + 1);

    // Setting the interval (even to the same value) posts and reschedules on
    // multiples of it from midnight, one second late.
    Posts posts({"need_update_widgets", "networkSpeedSettingsDidUpdate"});
    vm.setInterval(5);
    vm.setInterval(5);
    // Two calls with two notifications each, the second call included although it changes nothing.
    EXPECT_EQ(posts.names.size(), 4);
    const QDateTime next = vm.nextFireDate();
    const qint64 sinceMidnight = next.date().startOfDay().secsTo(next);
    // A timer due at 00:00:06 passes: 6 - 1 = 5 is a multiple of the interval.
    EXPECT_EQ((sinceMidnight - 1) % 5, 0);
    EXPECT_GT(QDateTime::currentDateTime().msecsTo(next), 0);
    // The longest wait is one interval of 5 s plus the 1 s delay. The real time is used because
    // this model is not given the fixture's clock.
    EXPECT_LE(QDateTime::currentDateTime().msecsTo(next), 6000);
    vm.setShown(false);
    EXPECT_FALSE(vm.isTimerActive());
}

TEST_F(NetworkModels, DataSettingsAndValues)
{
    NetworkDataSettings a;
    NetworkDataSettings b;
    EXPECT_EQ(a.resetInterval(), 0);
    EXPECT_EQ(a.chartPeriod(), 60);
    // 32 hexadecimal digits and 4 hyphens, so the key is written without braces.
    EXPECT_EQ(a.valuesUUID().size(), 36);
    EXPECT_TRUE(NetworkDataSettings::isStorageKey(a.valuesUUID()));
    EXPECT_EQ(a.valuesUUID(), a.valuesUUID().toUpper());
    EXPECT_NE(a.valuesUUID(), b.valuesUUID());

    Posts posts({"need_update_widgets", "networkSettingsDidUpdate"});
    a.setChartPeriod(60);
    EXPECT_EQ(posts.names, (QStringList{"need_update_widgets", "networkSettingsDidUpdate"}));
    a.setValuesUUID(b.valuesUUID());
    // The count stays at 2: changing the key posts neither of the watched notifications.
    EXPECT_EQ(posts.names.size(), 2);
    a.setChartPeriod(0);
    EXPECT_EQ(a.chartPeriod(), 60);
    a.setChartPeriod(-1);
    EXPECT_EQ(a.chartPeriod(), 60);
    // A negative interval becomes 0, the value that keeps the reset timer off.
    a.setResetInterval(-5);
    EXPECT_EQ(a.resetInterval(), 0);

    const QJsonObject json{{"resetInterval", 3600}, {"chartPeriod", 600}, {"valuesUUID", a.valuesUUID()}};
    auto decoded = NetworkDataSettings::fromJson(json);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->toJson(), json);
    // Without a valuesUUID the record is refused as a whole; no new key is made up at this level.
    EXPECT_FALSE(NetworkDataSettings::fromJson(QJsonObject{{"resetInterval", 0}, {"chartPeriod", 60}}));
    EXPECT_EQ(NetworkDataSettings::fromJson(QJsonObject{{"resetInterval", 0}, {"chartPeriod", 60}, {"valuesUUID", ""}})
                  ->valuesUUID(),
              QString());
    // A key that would name other keys or a file is replaced.
    const auto hostile = NetworkDataSettings::fromJson(
        QJsonObject{{"resetInterval", 0}, {"chartPeriod", 60}, {"valuesUUID", "../../x"}});
    EXPECT_TRUE(NetworkDataSettings::isStorageKey(hostile->valuesUUID()));

    // A copy (theme item, template) has its own key.
    std::shared_ptr<WidgetSettings> original = decoded;
    const auto copy = std::dynamic_pointer_cast<NetworkDataSettings>(original->duplicate(original));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->valuesUUID(), decoded->valuesUUID());
    EXPECT_EQ(copy->chartPeriod(), 600);

    // Values: 1970 start before 2001 is negative; lastTotalData is not coded.
    NetworkDataValues v;
    EXPECT_TRUE(v.hasNoStartDate());
    const QJsonObject encoded = QJsonDocument::fromJson(v.encode()).object();
    // Dates are coded as seconds from the start of 2001. 1970 lies 11323 days earlier, and 11323 *
    // 86400 = 978307200.
    EXPECT_EQ(encoded.value("startDate").toDouble(), -978307200.0);
    EXPECT_EQ(encoded.keys(), (QStringList{"lastUpdateDate", "startDate", "totalData"}));
    // Set before encoding, so that its absence after decoding shows it was left out and not merely
    // empty.
    v.setLastTotalData(NetworkDataValues::TotalDataUpdates{5, QDateTime::currentDateTime()});
    Posts valuePosts({"networkSettingsDidUpdate"});
    v.setTotalData(12);
    EXPECT_EQ(valuePosts.names.size(), 1);
    QString error;
    auto back = NetworkDataValues::decode(v.encode(), &error);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->lastTotalData());
    EXPECT_EQ(back->totalData(), 12);
    EXPECT_TRUE(back->hasNoStartDate());
    EXPECT_FALSE(NetworkDataValues::decode("{", &error));
    // All three keys are present with numbers, so the negative total alone causes the refusal.
    EXPECT_FALSE(NetworkDataValues::decode(R"({"totalData":-1,"lastUpdateDate":0,"startDate":0})", &error));
}

TEST_F(NetworkModels, KindRegistration)
{
    registerNetworkMeasurementKinds();
    EXPECT_TRUE(std::dynamic_pointer_cast<NetworkSpeedSettings>(WidgetSettings::makeDefault(13)));
    // Kind 13 yields nothing for settings it cannot read, unlike kind 12 below, which falls back
    // to a new record.
    EXPECT_FALSE(WidgetSettings::decode(13, QJsonObject{{"interval", "fast"}}));
    // Kind 12 settings that do not decode: a new record; the old one kept aside.
    const auto fresh = std::dynamic_pointer_cast<NetworkDataSettings>(
        WidgetSettings::decode(12, QJsonObject{{"chartPeriod", "x"}}));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(NetworkDataSettings::isStorageKey(fresh->valuesUUID()));
    EXPECT_EQ(UserDefaults::standard().dataForKey("NetworkDataSettings.unreadable"), QByteArray(R"({"chartPeriod":"x"})"));
    // Registration goes through static functions and would outlast this test, so both kinds are
    // removed again.
    WidgetSettings::unregisterKind(12);
    WidgetSettings::unregisterKind(13);
}

TEST_F(NetworkModels, NewDataWidget)
{
    auto vm = model(nullptr);
    EXPECT_EQ(vm->chartPeriod(), 60);
    EXPECT_EQ(vm->resetInterval(), 0);
    EXPECT_FALSE(vm->resetTimer().isActive());
    EXPECT_TRUE(NetworkDataSettings::isStorageKey(vm->settings()->valuesUUID()));
    // The seconds are dropped: a model made at 10:17:40 counts from 10:17:00.
    EXPECT_EQ(vm->networkDataValues().startDate(), local(10, 17, 0));
    const auto [dates, values] = vm->chartData();
    // The chart has 16 slots even before anything is counted; the last one is the current period.
    EXPECT_EQ(values, QList<double>(16, 0));
    EXPECT_EQ(dates.size(), 16);
    // The chart refreshes on the next whole minute.
    EXPECT_EQ(vm->chartTimer().nextFireDate(), local(10, 18, 0));
    EXPECT_EQ(vm->totalDataText(), QStringLiteral("0.0 KB"));
}

// Usually the first refresh is the next multiple of the period, as 10:17:40 with 600 s gives
// 10:20. Two rows expect one period more: 00:00:30 gives 00:02 and not 00:01, and a daily chart on
// 2 March first fires on 4 March.
TEST_F(NetworkModels, ChartTimerFirstFires)
{
    struct Row
    {
        QDateTime at;
        double period;
        QDateTime first;
    } rows[] = {
        {local(0, 0, 30), 60, local(0, 2, 0)},
        {local(15, 20, 10), 60, local(15, 21, 0)},
        {local(10, 17, 40), 600, local(10, 20, 0)},
        {local(10, 17, 40), 86400, QDateTime(QDate(2026, 3, 4), QTime(0, 0))},
        {local(10, 17, 40, 300), 1, local(10, 17, 41)},
    };
    for (const Row &r : rows) {
        // The clock has to be set before the model is built, because the first fire date is worked
        // out from it.
        clock = r.at;
        auto settings = std::make_shared<NetworkDataSettings>();
        settings->setChartPeriod(r.period);
        auto vm = model(settings);
        EXPECT_EQ(vm->chartTimer().nextFireDate(), r.first)
            << r.at.toString().toStdString() << " " << r.period << " -> "
            << vm->chartTimer().nextFireDate().toString().toStdString();
        EXPECT_EQ(vm->chartTimer().intervalMs(), qint64(r.period * 1000));
    }
    // Four-hour charts count from the start date's hour.
    clock = local(9, 40, 0);
    auto settings = std::make_shared<NetworkDataSettings>();
    settings->setChartPeriod(14400);
    auto vm = model(settings);
    // Created at 09:40, the chart counts from 09:00, and four hours on is 13:00. Counting from
    // midnight would have given 12:00.
    EXPECT_EQ(vm->chartTimer().nextFireDate(), local(13, 0, 0));
}

TEST_F(NetworkModels, ResetTimer)
{
    clock = local(10, 0, 0, 250);
    auto vm = model(nullptr);
    // Only the seconds are cleared from a start date; the 250 ms stay and reappear in each reset
    // time derived from it.
    EXPECT_EQ(vm->networkDataValues().startDate(), local(10, 0, 0, 250));
    clock = local(10, 17, 40);
    vm->setResetInterval(3600);
    // The reset is due one interval after the start date, not after the moment of setting:
    // 10:00:00.250 plus 3600 s.
    EXPECT_EQ(vm->resetTimer().nextFireDate(), local(11, 0, 0, 250));
    vm->setResetInterval(0);
    EXPECT_FALSE(vm->resetTimer().isActive());

    // A reset that fell due while the program was not running: at once.
    clock = local(12, 30, 0);
    vm->setResetInterval(1800);
    // Half an hour after the 10:00 start is long past at 12:30, so the due date may not lie in the
    // future.
    EXPECT_LE(vm->resetTimer().nextFireDate(), clock);

    // After a sleep past the due time the schedule is rebuilt from the start date.
    vm->handleWake();
    EXPECT_LE(vm->resetTimer().nextFireDate(), clock);
}

TEST_F(NetworkModels, TotalAndHistorySurviveARestartAndStoresAreRare)
{
    auto settings = std::make_shared<NetworkDataSettings>();
    const QString key = settings->valuesUUID();
    UserDefaults &defaults = UserDefaults::standard();
    int stores = 0;
    {
        auto vm = model(settings);
        const QByteArray first = defaults.dataForKey(key); // the new start date is stored at once
        EXPECT_FALSE(first.isEmpty());
        bytes->received = 1000;
        for (int i = 0; i < 30; ++i) {
            // Each pass samples first and adds bytes afterwards. The 30 samples therefore see 1000
            // to 146000, a difference of 29 * 5000 = 145000, and the last 5000 are never read.
            vm->trafficManager().updateValues();
            bytes->received += 5000;
            clock = clock.addSecs(1);
            // Taken after sampling, so only a write made by chartData counts as a store. The loop
            // covers 30 s and crosses 10:18, and even that must not cause one.
            const QByteArray before = defaults.dataForKey(key);
            vm->chartData();
            stores += defaults.dataForKey(key) != before;
        }
        EXPECT_EQ(stores, 0);
        EXPECT_EQ(vm->totalDataText(), QStringLiteral("145.0 KB"));
    }
    // The model was destroyed at the end of the block; the record it leaves must hold the full
    // total.
    const auto stored = NetworkDataValues::decode(defaults.dataForKey(key), nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->totalData(), 145000);

    clock = clock.addSecs(3600);
    // The key is kept only because the first model is gone. While that one lived, a second model
    // would have been given a new key.
    auto again = model(settings);
    EXPECT_EQ(again->settings()->valuesUUID(), key);
    EXPECT_EQ(again->trafficManager().totalDownloaded(), 145000);
    EXPECT_EQ(again->networkDataValues().startDate(), stored->startDate());
    again->setChartPeriod(3600);
    const auto [dates, values] = again->chartData();
    EXPECT_EQ(values.last(), 0);
    // It is now 11:18:10, so with hourly slots the bytes counted between 10:17 and 10:18 belong to
    // the slot before the last.
    EXPECT_EQ(values[values.size() - 2], 145000);
}

TEST_F(NetworkModels, OneKeyOneLiveModel)
{
    auto settings = std::make_shared<NetworkDataSettings>();
    const QString key = settings->valuesUUID();
    auto first = model(settings);
    auto copyOfSettings = std::make_shared<NetworkDataSettings>();
    // A separate settings object that names the same key, as a copied widget would. The first
    // model has to stay alive here, or there would be no clash.
    copyOfSettings->setValuesUUID(key);
    auto second = model(copyOfSettings);
    EXPECT_EQ(first->settings()->valuesUUID(), key);
    EXPECT_NE(second->settings()->valuesUUID(), key);
    // The same record handed to a second model is left alone.
    auto third = model(settings);
    EXPECT_EQ(settings->valuesUUID(), key);
    // The third model works on settings of its own, because changing the shared record would pull
    // the key away from the first model.
    EXPECT_NE(third->settings()->valuesUUID(), key);
    EXPECT_NE(third->settings()->valuesUUID(), second->settings()->valuesUUID());

    // Stored values that do not decode are kept aside; counting starts again.
    auto broken = std::make_shared<NetworkDataSettings>();
    // Written before the model exists, since the model reads its stored values while it is being
    // built.
    UserDefaults::standard().setData(broken->valuesUUID(), "not json");
    auto vm = model(broken);
    EXPECT_EQ(vm->networkDataValues().totalData(), 0);
    EXPECT_EQ(UserDefaults::standard().dataForKey(broken->valuesUUID() + ".unreadable"), QByteArray("not json"));
}

namespace {

// The call log and open flag sit in the QObject that the pop-up hands out through object().
struct FakePopup : QObject
{
    QStringList calls;
    bool open = true;
};

// Closing calls the delegate back before close() returns, so the model has to cope with its own
// callback arriving in the middle of a close.
class FakeTotal : public NetworkTotalDataPopup
{
public:
    FakePopup state;
    NetworkTotalDataWindowDelegate *delegate = nullptr;
    QObject *object() override { return &state; }
    void setDelegate(NetworkTotalDataWindowDelegate *d) override { delegate = d; }
    void setIsUpsideDown(bool u) override { state.calls.append(u ? "upside" : "up"); }
    void setDateText(const QString &t) override { state.calls.append("date " + t); }
    void close() override
    {
        state.open = false;
        if (delegate)
            delegate->totalDataWindowDidClose();
    }
};

class FakeInfo : public NetworkDataInfoPopup
{
public:
    FakePopup state;
    QObject *object() override { return &state; }
    void moveTo(double x, double y) override { state.calls.append(QString("move %1 %2").arg(x).arg(y)); }
    void setDateText(const QString &t) override { state.calls.append("date " + t); }
    void setValueText(const QString &t) override { state.calls.append("value " + t); }
    void close() override { state.open = false; }
};

// Owns every pop-up it makes until the test ends, so a closed one can still be inspected. The
// unique_ptr elements keep the returned pointers valid when the vectors grow.
class FakeFactory : public NetworkDataPopupFactory
{
public:
    std::vector<std::unique_ptr<FakeTotal>> totals;
    std::vector<std::unique_ptr<FakeInfo>> infos;
    NetworkTotalDataPopup *makeTotalDataWindow(double, double) override
    {
        totals.push_back(std::make_unique<FakeTotal>());
        return totals.back().get();
    }
    NetworkDataInfoPopup *makeDataInfoView(double x, double y) override
    {
        infos.push_back(std::make_unique<FakeInfo>());
        // Records the opening position as a move too, so a new pop-up already has one entry in its
        // log.
        infos.back()->moveTo(x, y);
        return infos.back().get();
    }
};

} // namespace

TEST_F(NetworkModels, PopUps)
{
    // Declared before the model, so it is destroyed after it and the pop-ups outlive the model
    // that points to them.
    FakeFactory factory;
    NetworkDataPopupFactory::setShared(&factory);
    RecordingDelegate delegate;
    clock = local(10, 17, 40);
    auto vm = model(nullptr);
    vm->setDelegate(&delegate);

    vm->showTotalDataWindow(100, 200, false, true);
    ASSERT_EQ(factory.totals.size(), 1u);
    EXPECT_TRUE(vm->isTotalDataWindowShown());
    EXPECT_EQ(factory.totals[0]->state.calls, (QStringList{"upside", "date 02 Mar 10:17"}));

    // Its refresh: total 0, start date the current minute, the text again.
    bytes->received = 10;
    // The first reading of 10 is the baseline, so the next one at 5010 adds 5000 and not 5010.
    vm->trafficManager().updateValues();
    bytes->received = 5010;
    vm->trafficManager().updateValues();
    EXPECT_EQ(vm->trafficManager().totalDownloaded(), 5000);
    clock = local(11, 2, 9);
    // Cleared so that the later check can only be met by a call the refresh itself caused.
    delegate.calls.clear();
    vm->totalDataWindowDidRefresh();
    EXPECT_EQ(vm->trafficManager().totalDownloaded(), 0);
    EXPECT_EQ(vm->networkDataValues().startDate(), local(11, 2, 0));
    EXPECT_EQ(factory.totals[0]->state.calls.last(), QStringLiteral("date 02 Mar 11:02"));
    EXPECT_TRUE(delegate.calls.contains("networkDataDidUpdate"));

    vm->closeTotalDataWindow();
    EXPECT_FALSE(vm->isTotalDataWindowShown());
    // The model closes the window, the window reports back through its delegate, and the model
    // then tells its own delegate.
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("totalDataDidClose"));

    // Value pop-up: opened, moved, filled; closed by a deselection or an index
    // outside the series.
    vm->setChartPeriod(3600);
    vm->trafficManager().updateValues();
    // Index 15 is the current slot, which at 11:02 with an hourly chart starts at 11:00. Its value
    // is 0.0 KB, as the refresh cleared the total and no bytes have come in since.
    vm->didSelectLine(nullptr, 15, QPointF(50, 60));
    ASSERT_EQ(factory.infos.size(), 1u);
    EXPECT_EQ(factory.infos[0]->state.calls.last(), QStringLiteral("value 0.0 KB"));
    EXPECT_TRUE(factory.infos[0]->state.calls.contains("date 11:00"));
    vm->didSelectLine(nullptr, 3, QPointF(70, 60));
    // Selecting another slot moves the open pop-up and makes no second one.
    EXPECT_EQ(factory.infos.size(), 1u);
    EXPECT_TRUE(factory.infos[0]->state.calls.contains("move 70 60"));
    // The valid indexes are 0 to 15, so 16 is the first one outside.
    vm->didSelectLine(nullptr, 16, QPointF(70, 60));
    EXPECT_FALSE(factory.infos[0]->state.open);
    vm->didSelectLine(nullptr, 2, QPointF(1, 1));
    ASSERT_EQ(factory.infos.size(), 2u);
    vm->didDeselectLine();
    EXPECT_FALSE(factory.infos[1]->state.open);
    vm->didSelectLine(nullptr, 2, std::nullopt);
    // Without a position nothing is opened, and the count stays at 2.
    EXPECT_EQ(factory.infos.size(), 2u);

    // Chart period 1: every tick sends both; the chart timer sends nothing.
    vm->setChartPeriod(1);
    delegate.calls.clear();
    vm->updateSummary();
    vm->chartRefresh();
    EXPECT_EQ(delegate.calls, (QStringList{"networkDataDidUpdate", "activeLineUpdate"}));

    vm->closePopups();
    // The shared pointer refers to a local object, so it must be cleared before the factory goes
    // away.
    NetworkDataPopupFactory::setShared(nullptr);
}

// A preview (no widget manager: the main window's cards, template pictures)
// stores nothing: each opening of the main window left a record under a key
// no widget holds, and the settings file grew for ever.
TEST(NetworkDataPreview, StoresNothing)
{
    TestEnvironment::resetUserDefaults();
    const QStringList before = UserDefaults::standard().allKeys();
    // Covers both ways in: the model making its own settings, and settings supplied by the caller.
    for (bool withSettings : {false, true}) {
        WidgetCreationContext context;
        context.type = 12;
        context.nibName = QStringLiteral("NetworkDataWindow");
        if (withSettings)
            context.settings = WidgetSettings::makeDefault(12);
        auto model = makeNetworkDataViewModel(context);
        // The model is destroyed at the end of each pass, so a record written on destruction would
        // be noticed as well.
        ASSERT_TRUE(model);
    }
    // Pending writes have to finish first; otherwise the comparison could run before a stray key
    // appears.
    ASSERT_TRUE(UserDefaults::standard().waitForSaved());
    EXPECT_EQ(UserDefaults::standard().allKeys(), before);
}
