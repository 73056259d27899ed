#pragma once

#include "platform/system/NetDev.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Traffic values: byte counts of the two interface classes (wifi: wired and
// wireless LAN; wwan: mobile and PPP links), amounts since a reference
// reading and rates. Kilo, mega and giga are powers of 1000.

struct TrafficData
{
    quint64 received = 0;
    quint64 sent = 0;

    static TrafficData zero() { return {}; }
    static TrafficData sum(const TrafficData &a, const TrafficData &b);
    // a - b in each field, 0 where b is the larger.
    static TrafficData clampedDifference(const TrafficData &a, const TrafficData &b);
    quint64 total() const { return received + sent; }
    QString description() const;
    bool operator==(const TrafficData &o) const = default;
};

struct TrafficPackage
{
    TrafficData wwan;
    TrafficData wifi;

    static TrafficPackage zero() { return {}; }
    QString description() const;
    bool operator==(const TrafficPackage &o) const = default;
};

struct TrafficSpeed
{
    double received = 0;
    double sent = 0;

    static TrafficSpeed zero() { return {}; }
    // (to - from) / interval in each field; may be negative.
    static TrafficSpeed between(const TrafficData &from, const TrafficData &to, double interval);
    static TrafficSpeed sum(const TrafficSpeed &a, const TrafficSpeed &b);
    QString description() const;
};

struct TrafficStatus
{
    TrafficSpeed speed;
    TrafficData data;
    TrafficData origin;

    // The start of a series: nothing moved yet.
    static TrafficStatus fromOrigin(const TrafficData &origin);
    // The state after reading sample, interval seconds after previous. With
    // keepOrigin the data counts from the series' first reading, else from
    // the previous one.
    static TrafficStatus next(const TrafficStatus &previous, const TrafficData &sample, bool keepOrigin,
                              double interval);
    QString description() const;
};

struct TrafficSummary
{
    TrafficStatus wifi;
    TrafficStatus wwan;
    bool isOrigin = false;

    static TrafficSummary fromPackage(const TrafficPackage &package);
    static TrafficSummary next(const TrafficSummary &previous, const TrafficPackage &package, bool keepOrigin,
                               double interval);
    TrafficData totalData() const { return TrafficData::sum(wifi.data, wwan.data); }
    TrafficSpeed totalSpeed() const { return TrafficSpeed::sum(wifi.speed, wwan.speed); }
    QString description() const;
};

double bytesToKilobytes(double bytes);
double bytesToMegabytes(double bytes);
double bytesToGigabytes(double bytes);
// "1.5 GB", "12.0 MB", "0.3 KB".
QString formatTrafficValue(double bytes);
// (value, "GB"|"MB"|"KB"), each unit taken only when its value exceeds 1.
std::pair<double, QString> trafficValueAndUnit(double bytes);

// Reads the interface counters and keeps one growing total per class. Each
// interface is followed on its own, so that one interface going away, being
// reset or misreading does not disturb the others:
// - a counter that grows adds its growth;
// - a counter that falls was reset (a driver reload, a re-created link) and
//   counts again from zero: it adds its new value;
// - a step larger than any link could carry in the time since the counter's
//   last sample (a garbled reading such as 2^64 - 1) is no sample: it adds
//   nothing and the counter keeps its last sample, unless the next reading
//   goes on plausibly from the odd value, in which case the counter really
//   moved there and is followed from it;
// - a counter that did not read as a whole number is no sample either;
// - an interface that appears after the first reading starts from its
//   present counters, and a failed reading adds nothing.
// So the totals one instance returns never fall and never jump by more
// than the links could carry. The first reading returns the plain sums of
// the counters.
// Not synchronised: one thread reads an instance (every owner reads it from
// a timer on the main thread); several owners may share one.
class TrafficCounter
{
public:
    // Milliseconds of a clock that only goes forward.
    using Clock = std::function<qint64()>;
    // The monotonic clock (it stands still while the machine sleeps).
    static qint64 monotonicMilliseconds();
    // No link moves more bytes a second than this (1.6 Tbit/s, twice the
    // fastest Ethernet there is).
    static constexpr double kMaxBytesPerSecond = 2e11;

    TrafficCounter();
    explicit TrafficCounter(std::unique_ptr<NetCounterSource> source, Clock clock = {});
    ~TrafficCounter();

    // A new reading, adjusted as above.
    TrafficPackage trafficInfo();
    // The last adjusted reading; empty before the first.
    const std::optional<TrafficPackage> &lastInfo() const { return m_lastInfo; }
    // The adjustment step of a reading (the interfaces' raw counters in, the
    // class totals out). Public for tests.
    TrafficPackage adjustForWrap(const std::vector<NetInterfaceCounters> &interfaces);

private:
    struct Counter
    {
        quint64 value = 0; // the last sample
        qint64 atMs = 0;   // when it was taken
        std::optional<quint64> odd; // a reading too far from the sample
        qint64 oddAtMs = 0;
    };
    struct Last
    {
        Counter received;
        Counter sent;
        quint32 seen = 0;
    };
    // The bytes counter moved to reach now, as the rules above say.
    static quint64 step(Counter &counter, quint64 now, qint64 atMs);

    std::unique_ptr<NetCounterSource> m_source;
    Clock m_clock;
    std::vector<NetInterfaceCounters> m_interfaces;
    QHash<QByteArray, Last> m_last;
    std::optional<TrafficPackage> m_lastInfo;
    quint32 m_pass = 0;
};
