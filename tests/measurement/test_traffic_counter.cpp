/*
 * Follows network traffic from the kernel's counters to the text on a widget. NetDevReader reads
 * the interfaces of a captured tree and gives each a class; TrafficCounter folds successive
 * readings into running totals by class; TrafficStatus and TrafficSummary turn two totals into
 * amounts and speeds, which are then formatted. Each trafficInfo() call takes one reading, so the
 * tables list readings and expected totals step by step. Where the time between readings matters,
 * the tests pass a clock they move by hand.
 */
#include "MeasurementFixtures.h"

#include "measurement/TrafficCounter.h"
#include "platform/system/NetDev.h"
#include "support/CommaDecimalLocale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Sorted by name so that the tests can use fixed indexes whatever order the reader lists
// interfaces in. The check is an EXPECT because the ASSERT macros return without a value and do
// not compile in a function that returns one.
std::vector<NetInterfaceCounters> readTree(const QString &root)
{
    NetDevReader reader(root);
    std::vector<NetInterfaceCounters> out;
    EXPECT_TRUE(reader.read(out));
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    return out;
}

// Hands out scripted readings; an empty optional is a failed reading.
class ScriptedSource : public NetCounterSource
{
public:
    // An empty optional is a failed reading, an empty list a good reading that found no interface.
    // TrafficCounter treats the two differently: with wlan0 at 500 and then 600, a failure in
    // between ends at a total of 600, an empty list at 500.
    std::vector<std::optional<std::vector<NetInterfaceCounters>>> script;
    size_t next = 0;
    bool read(std::vector<NetInterfaceCounters> &out) override
    {
        // Past its end the script repeats the last step. It must hold at least one step, or at()
        // throws.
        const auto &step = script.at(std::min(next++, script.size() - 1));
        // A failure leaves out untouched, so the caller must go by the return value.
        if (!step)
            return false;
        out = *step;
        return true;
    }
};

NetInterfaceCounters wifi(const char *name, quint64 rx, quint64 tx = 0)
{
    return {name, NetInterfaceClass::Wifi, rx, tx};
}
NetInterfaceCounters wwan(const char *name, quint64 rx, quint64 tx = 0)
{
    return {name, NetInterfaceClass::Wwan, rx, tx};
}

} // namespace

TEST(NetDev, ClassTableOnCapturedTrees)
{
    // A laptop: Wi-Fi, wired, a modem and the usual virtual interfaces.
    const auto laptop = readTree(machine("net-laptop"));
    ASSERT_EQ(laptop.size(), 3u);
    EXPECT_EQ(laptop[0].name, "enp0s31f6");
    // A wired port gets the Wifi class too: in these tables it covers wired and wireless links
    // alike, and Wwan the modem links.
    EXPECT_EQ(laptop[0].cls, NetInterfaceClass::Wifi);
    EXPECT_EQ(laptop[0].received, 4000000u);
    EXPECT_EQ(laptop[1].name, "wlan0");
    EXPECT_EQ(laptop[1].cls, NetInterfaceClass::Wifi);
    EXPECT_EQ(laptop[1].sent, 300000000u);
    EXPECT_EQ(laptop[2].name, "wwan0");
    EXPECT_EQ(laptop[2].cls, NetInterfaceClass::Wwan);

    // This VM: one virtio NIC; ifb and lo are not counted.
    const auto vm = readTree(machine("net-vm"));
    ASSERT_EQ(vm.size(), 1u);
    EXPECT_EQ(vm[0].name, "eth0");
    EXPECT_EQ(vm[0].received, 3488214907u);
}

TEST(NetDev, ProcNetDevWhenNoSysfs)
{
    // This tree has no sysfs part, so the figures have to come from its proc/net/dev.
    const auto vm = readTree(machine("net-vm-procfs"));
    ASSERT_EQ(vm.size(), 1u);
    EXPECT_EQ(vm[0].name, "eth0");
    EXPECT_EQ(vm[0].received, 70791409u);
    EXPECT_EQ(vm[0].sent, 85364u);

    NetDevReader nothing(QStringLiteral("/nonexistent"));
    std::vector<NetInterfaceCounters> out;
    // With neither source present the reading fails; it does not succeed with an empty list.
    EXPECT_FALSE(nothing.read(out));
}

TEST(NetDev, ClassTable)
{
    // Being virtual does not settle the class: ppp0 and the virtual wwan0 count as Wwan, while
    // usb0 is not virtual and still goes uncounted because it is a gadget.
    struct Row
    {
        const char *name;
        int type;
        const char *devtype;
        bool isVirtual;
        NetInterfaceClass expected;
    } rows[] = {
        {"wlp2s0", 1, "wlan", false, NetInterfaceClass::Wifi},
        {"eno1", 1, "", false, NetInterfaceClass::Wifi},
        {"eth0", 1, "", false, NetInterfaceClass::Wifi},
        {"usb0", 1, "gadget", false, NetInterfaceClass::Uncounted},
        {"wwp0s20u4i6", 1, "wwan", false, NetInterfaceClass::Wwan},
        {"mbim0", 519, "", false, NetInterfaceClass::Wwan},
        {"ppp0", 512, "", true, NetInterfaceClass::Wwan},
        {"wwan0", 1, "", true, NetInterfaceClass::Wwan},
        {"lo", 772, "", true, NetInterfaceClass::Uncounted},
        {"docker0", 1, "bridge", true, NetInterfaceClass::Uncounted},
        {"br0", 1, "bridge", true, NetInterfaceClass::Uncounted},
        {"veth12", 1, "", true, NetInterfaceClass::Uncounted},
        {"tun0", 65534, "", true, NetInterfaceClass::Uncounted},
        {"ifb0", 1, "", true, NetInterfaceClass::Uncounted},
        {"wg0", 65534, "wireguard", true, NetInterfaceClass::Uncounted},
    };
    for (const Row &r : rows) {
        NetInterfaceFacts f{r.name, r.devtype, r.type, r.isVirtual};
        EXPECT_EQ(classifyNetInterface(f), r.expected) << r.name;
    }
}

TEST(TrafficCounter, DropsAndWraps)
{
    // The 1 is widened before the shift, as shifting a 32-bit int by 32 places is undefined.
    constexpr quint64 k4G = quint64(1) << 32;
    // The first reading counts in full, but an interface that appears later starts from its
    // present counter: the modem at 9000 adds 0, then 100 at 9100. A counter that falls adds its
    // new value: 1000, 999, 1500 gives 1000, 1999, then 501 more, 2500. In the row with the
    // missing interface, wlan0 returns at 40 and adds nothing, so only eth0's 100 takes 1600 to
    // 1700; wlan0's next 50 bytes make 1750.
    struct Row
    {
        const char *what;
        // The two lists of totals need as many entries as this one, because the loop indexes all
        // three together.
        std::vector<std::optional<std::vector<NetInterfaceCounters>>> readings;
        std::vector<quint64> wifiReceived; // after each reading
        std::vector<quint64> wwanReceived;
    } rows[] = {
        {"plain growth", {{{wifi("wlan0", 100), wwan("wwan0", 10)}}, {{wifi("wlan0", 150), wwan("wwan0", 30)}}},
         {100, 150}, {10, 30}},
        {"equal counter is not raised", {{{wifi("wlan0", 100)}}, {{wifi("wlan0", 100)}}}, {100, 100}, {0, 0}},
        {"a fall below 2^32 is a reset counted from zero, not a 32-bit wrap",
         {{{wifi("wlan0", k4G - 100)}}, {{wifi("wlan0", 50)}}},
         {k4G - 100, k4G - 50}, {0, 0}},
        {"one byte below is a reset", {{{wifi("wlan0", 1000)}}, {{wifi("wlan0", 999)}}, {{wifi("wlan0", 1500)}}},
         {1000, 1999, 2500}, {0, 0, 0}},
        {"a 64-bit counter reset counts from zero",
         {{{wifi("wlan0", 10 * k4G)}}, {{wifi("wlan0", 20)}}, {{wifi("wlan0", 70)}}},
         {10 * k4G, 10 * k4G + 20, 10 * k4G + 70}, {0, 0, 0}},
        {"interface gone and back rebases",
         {{{wifi("wlan0", 500), wifi("eth0", 1000)}}, {{wifi("eth0", 1100)}}, {{wifi("wlan0", 40), wifi("eth0", 1200)}},
          {{wifi("wlan0", 90), wifi("eth0", 1200)}}},
         {1500, 1600, 1700, 1750}, {0, 0, 0, 0}},
        {"failed reading keeps the totals",
         {{{wifi("wlan0", 500)}}, std::nullopt, {{wifi("wlan0", 600)}}},
         {500, 500, 600}, {0, 0, 0}},
        {"empty reading then back",
         {{{wifi("wlan0", 500)}}, {{}}, {{wifi("wlan0", 600)}}},
         {500, 500, 500}, {0, 0, 0}},
        {"late modem starts from its counters",
         {{{wifi("wlan0", 500)}}, {{wifi("wlan0", 500), wwan("wwan0", 9000)}}, {{wifi("wlan0", 500), wwan("wwan0", 9100)}}},
         {500, 500, 500}, {0, 0, 100}},
    };
    for (Row &r : rows) {
        auto source = std::make_unique<ScriptedSource>();
        source->script = r.readings;
        // A new counter for each row, since totals and baselines carry over from one reading to
        // the next.
        TrafficCounter counter(std::move(source));
        for (size_t i = 0; i < r.readings.size(); ++i) {
            const TrafficPackage p = counter.trafficInfo();
            EXPECT_EQ(p.wifi.received, r.wifiReceived[i]) << r.what << " reading " << i;
            EXPECT_EQ(p.wwan.received, r.wwanReceived[i]) << r.what << " reading " << i;
        }
    }
}

TEST(TrafficCounter, SentFollowsTheSameRulesAndClassesStayApart)
{
    auto source = std::make_unique<ScriptedSource>();
    constexpr quint64 k4G = quint64(1) << 32;
    // Both classes fall, and each adds its new value to its own total: Wi-Fi 2^32 - 10 + 10 =
    // 2^32, modem 5 + 2 = 7.
    source->script = {{{wifi("a", 0, k4G - 10), wwan("b", 0, 5)}}, {{wifi("a", 0, 10), wwan("b", 0, 2)}}};
    TrafficCounter counter(std::move(source));
    // Takes the first reading, which sets the baseline; its totals are not needed.
    counter.trafficInfo();
    const TrafficPackage p = counter.trafficInfo();
    EXPECT_EQ(p.wifi.sent, k4G);
    EXPECT_EQ(p.wwan.sent, 7u);
    ASSERT_TRUE(counter.lastInfo());
    EXPECT_EQ(*counter.lastInfo(), p);
}

// Readings of /proc/net/dev one second apart, with counters no link could
// have produced or that are no numbers: the totals follow the traffic the
// link carried, and the speed of the next seconds is not frozen.
TEST(TrafficCounter, GarbledProcNetDevReadings)
{
    // A step too large for the elapsed time is held back: after 1000, the reading 500000001000
    // leaves the total at 1000. If the next reading is 1200, counting goes on from 1000; if it is
    // 500000001500, the counter has really moved and only the 500 bytes since are added. A step of
    // 10^11 bytes in a second still counts, so the limit lies between that and 5 x 10^11.
    struct Row
    {
        const char *what;
        std::vector<const char *> received; // eth0's receive bytes, one reading a second
        std::vector<quint64> totals;        // wifi received after each reading
    } rows[] = {
        {"one reading of 2^64-1", {"1000", "18446744073709551615", "1100", "1200"}, {1000, 1000, 1100, 1200}},
        {"a counter with letters is no sample", {"68600000", "12abc", "68600100", "68600300"},
         {68600000, 68600000, 68600100, 68600300}},
        {"other non-numbers", {"500", "1.5", "-7", "+9", "0x20", "600"}, {500, 500, 500, 500, 500, 600}},
        {"a reset below 2^32 counts from zero", {"3000000000", "10", "60"}, {3000000000, 3000000010, 3000000060}},
        {"a step no link carries in a second, then back", {"1000", "500000001000", "1200"}, {1000, 1000, 1200}},
        {"the counter really moved: followed from its new value", {"1000", "500000001000", "500000001500", "500000002000"},
         {1000, 1000, 1500, 2000}},
        {"a large step that a fast link carries", {"1000", "100000001000"}, {1000, 100000001000}},
    };
    for (const Row &r : rows) {
        QTemporaryDir root;
        // Only proc/net is created, so the reader finds no sysfs tree and uses the file written
        // below.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("proc/net")));
        qint64 nowMs = 0;
        // The clock is captured by reference, so nowMs has to outlive the counter. Moving it by
        // hand keeps the check on step size independent of how fast the test runs.
        TrafficCounter counter(std::make_unique<NetDevReader>(root.path()), [&nowMs] { return nowMs; });
        for (size_t i = 0; i < r.received.size(); ++i) {
            QFile dev(root.path() + QStringLiteral("/proc/net/dev"));
            ASSERT_TRUE(dev.open(QIODevice::WriteOnly | QIODevice::Truncate));
            dev.write(QByteArray("Inter-|   Receive                                                |  Transmit\n"
                                 " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets "
                                 "errs drop fifo colls carrier compressed\n"
                                 "    lo: 999999 10 0 0 0 0 0 0 999999 10 0 0 0 0 0 0\n"
                                 "  eth0: ")
                      + r.received[i] + " 100 0 0 0 0 0 0 5000 50 0 0 0 0 0 0\n");
            // Closed before the reading, so that the buffered line has reached the file when the
            // counter opens it.
            dev.close();
            const TrafficPackage p = counter.trafficInfo();
            EXPECT_EQ(p.wifi.received, r.totals[i]) << r.what << ", reading " << i;
            // The transmit column stays at 5000 throughout, so another figure here would mean that
            // a bad receive field had disturbed the sent total.
            EXPECT_EQ(p.wifi.sent, 5000u) << r.what << ", reading " << i;
            // One second between readings, on which the accepted and refused steps in the table
            // depend.
            nowMs += 1000;
        }
    }
}

// The speed users see after a garbled reading: zero for that second, then
// the real rate again at once.
TEST(TrafficCounter, SpeedIsNotFrozenAfterAGarbledReading)
{
    auto source = std::make_unique<ScriptedSource>();
    // The totals behind these are 1000, 1000, 3000 and 5000: the second reading is the largest
    // 64-bit value and is held back.
    source->script = {{{wifi("eth0", 1000)}}, {{wifi("eth0", ~quint64(0))}}, {{wifi("eth0", 3000)}},
                      {{wifi("eth0", 5000)}}};
    qint64 nowMs = 0;
    TrafficCounter counter(std::move(source), [&nowMs] { return nowMs; });
    // The first reading becomes the origin, against which the summary's data is measured.
    TrafficSummary summary = TrafficSummary::fromPackage(counter.trafficInfo());
    std::vector<double> speeds;
    for (int i = 0; i < 3; ++i) {
        nowMs += 1000;
        // The origin is kept, so data grows to 5000 - 1000 = 4000 while the speed covers only the
        // last second.
        summary = TrafficSummary::next(summary, counter.trafficInfo(), true, 1);
        speeds.push_back(summary.wifi.speed.received);
    }
    EXPECT_EQ(speeds, (std::vector<double>{0, 2000, 2000}));
    EXPECT_EQ(summary.wifi.data.received, 4000u);
}

TEST(TrafficValues, StatusAndSummaryArithmetic)
{
    // A reading below the origin in one field: no speed, origin kept.
    TrafficStatus p = TrafficStatus::fromOrigin({1000, 1000});
    // Received falls from 1000 to 900 while sent rises by 500. One field going down sets both
    // speeds to zero, but the amounts are held at zero field by field, so the 500 sent bytes still
    // show.
    TrafficStatus s = TrafficStatus::next(p, {900, 1500}, true, 1);
    EXPECT_EQ(s.speed.received, 0);
    EXPECT_EQ(s.speed.sent, 0);
    EXPECT_EQ(s.origin, (TrafficData{1000, 1000}));
    EXPECT_EQ(s.data, (TrafficData{0, 500}));

    // keepOrigin false: each summary holds the last tick's amount.
    TrafficSummary sum = TrafficSummary::fromPackage({{0, 0}, {100, 10}});
    EXPECT_TRUE(sum.isOrigin);
    // Differences from the previous package: 350 - 100 = 250 and 40 - 10 = 30.
    sum = TrafficSummary::next(sum, {{0, 0}, {350, 40}}, false, 1);
    EXPECT_FALSE(sum.isOrigin);
    EXPECT_EQ(sum.totalData(), (TrafficData{250, 30}));
    // The total adds up both classes: 5 from the first and 400 - 350 = 50 from the second,
    // measured from the last tick and not from the start.
    sum = TrafficSummary::next(sum, {{5, 0}, {400, 40}}, false, 1);
    EXPECT_EQ(sum.totalData(), (TrafficData{55, 0}));

    // The plain speed keeps its sign, (50 - 100) / 2 = -25, unlike TrafficStatus, which reports
    // zero for a fall.
    const TrafficSpeed down = TrafficSpeed::between({100, 100}, {50, 300}, 2);
    EXPECT_EQ(down.received, -25);
    EXPECT_EQ(down.sent, 100);
}

TEST(TrafficValues, Formatting)
{
    // The unit is chosen before rounding, so 999999 bytes stay in KB and print as 1000.0, while
    // one byte more gives 1.0 MB. Nothing is shown in a unit below KB: 640 bytes are 0.6 KB.
    struct Row
    {
        double bytes;
        const char *text;
    } rows[] = {{0, "0.0 KB"}, {999, "1.0 KB"}, {999999, "1000.0 KB"}, {1000000, "1.0 MB"}, {1.5e9, "1.5 GB"},
                {640, "0.6 KB"}};
    for (const Row &r : rows)
        EXPECT_EQ(formatTrafficValue(r.bytes), QString::fromLatin1(r.text)) << r.bytes;
    // A decimal comma in the C library's locale changes nothing: the other
    // widgets write their figures with a full stop.
    CommaDecimalLocale comma;
    // Skipping leaves the test function, so on a system without such a locale the checks after
    // this do not run either.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    for (const Row &r : rows)
        EXPECT_EQ(formatTrafficValue(r.bytes), QString::fromLatin1(r.text)) << r.bytes << " with a decimal comma";
    // At exactly one million bytes this function stays with KB, although formatTrafficValue()
    // above gives 1.0 MB for the same amount.
    EXPECT_EQ(trafficValueAndUnit(1e6).second, QStringLiteral("KB")); // strictly above 1
    EXPECT_EQ(trafficValueAndUnit(2e6).second, QStringLiteral("MB"));
    // The comma locale is still in force here, so the description must keep its full stops as
    // well.
    EXPECT_EQ(TrafficData({1500, 2000000}).description(), QStringLiteral("received: 1.5 KB, sent: 2.0 MB"));
}
