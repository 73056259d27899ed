/*
 * Turns raw interface byte counters into growing class totals, and those totals into amounts,
 * speeds and display text. A reading goes from the source through adjustForWrap(), which asks
 * step() how far each counter moved and adds that to the previous totals; the result is kept as
 * the base of the next reading. The value types keep no link to the counter: a status or summary
 * is computed from the previous one and a new package, so a series has to be fed in order.
 */
#include "measurement/TrafficCounter.h"

#include "uikit/Formatters.h"

#include <QDebug>
#include <algorithm>
#include <chrono>

// --- values -----------------------------------------------------------------

TrafficData TrafficData::sum(const TrafficData &a, const TrafficData &b)
{
    return {a.received + b.received, a.sent + b.sent};
}

// The fields are unsigned, so a plain 5 - 7 would wrap to a huge count; here it gives 0.
TrafficData TrafficData::clampedDifference(const TrafficData &a, const TrafficData &b)
{
    return {a.received > b.received ? a.received - b.received : 0, a.sent > b.sent ? a.sent - b.sent : 0};
}

QString TrafficData::description() const
{
    return QStringLiteral("received: ") + formatTrafficValue(double(received)) + QStringLiteral(", sent: ")
           + formatTrafficValue(double(sent));
}

QString TrafficPackage::description() const
{
    return QStringLiteral("wwan:") + wwan.description() + QStringLiteral(", wifi:") + wifi.description();
}

// Converting before subtracting lets a falling count give a negative rate instead of wrapping. The
// interval must not be zero, as nothing here checks it.
TrafficSpeed TrafficSpeed::between(const TrafficData &from, const TrafficData &to, double interval)
{
    return {(double(to.received) - double(from.received)) / interval,
            (double(to.sent) - double(from.sent)) / interval};
}

TrafficSpeed TrafficSpeed::sum(const TrafficSpeed &a, const TrafficSpeed &b)
{
    return {a.received + b.received, a.sent + b.sent};
}

QString TrafficSpeed::description() const
{
    return QStringLiteral("download: ") + formatTrafficValue(received) + QStringLiteral("/s, upload: ")
           + formatTrafficValue(sent) + QStringLiteral("/s");
}

TrafficStatus TrafficStatus::fromOrigin(const TrafficData &origin)
{
    TrafficStatus s;
    s.origin = origin;
    return s;
}

// With keepOrigin, an origin of 100, previous data of 50 and a sample of 180 two seconds later
// give data 80 and speed (80 - 50) / 2 = 15.
TrafficStatus TrafficStatus::next(const TrafficStatus &previous, const TrafficData &sample, bool keepOrigin,
                                  double interval)
{
    TrafficStatus s;
    const TrafficData d = TrafficData::clampedDifference(sample, previous.origin);
    // One field below the origin is enough to zero both speeds, and the origin then stays even
    // without keepOrigin.
    if (sample.received < previous.origin.received || sample.sent < previous.origin.sent) {
        s.speed = TrafficSpeed::zero();
        s.origin = previous.origin;
    } else {
        s.speed = TrafficSpeed::between(previous.data, d, interval);
        s.origin = keepOrigin ? previous.origin : sample;
    }
    s.data = d;
    return s;
}

QString TrafficStatus::description() const
{
    return QStringLiteral("speed:[") + speed.description() + QStringLiteral("], data:[") + data.description()
           + QLatin1Char(']');
}

TrafficSummary TrafficSummary::fromPackage(const TrafficPackage &package)
{
    return {TrafficStatus::fromOrigin(package.wifi), TrafficStatus::fromOrigin(package.wwan), true};
}

TrafficSummary TrafficSummary::next(const TrafficSummary &previous, const TrafficPackage &package, bool keepOrigin,
                                    double interval)
{
    return {TrafficStatus::next(previous.wifi, package.wifi, keepOrigin, interval),
            TrafficStatus::next(previous.wwan, package.wwan, keepOrigin, interval), false};
}

QString TrafficSummary::description() const
{
    return QStringLiteral("wifi:[") + wifi.description() + QStringLiteral("],\nwwan:[") + wwan.description()
           + QLatin1Char(']');
}

// --- formatting -------------------------------------------------------------

double bytesToKilobytes(double bytes) { return bytes / 1000; }
double bytesToMegabytes(double bytes) { return bytes / 1000 / 1000; }
double bytesToGigabytes(double bytes) { return bytes / 1000 / 1000 / 1000; }

// Exactly 1 counts as reaching the unit here, unlike in trafficValueAndUnit(): 1000000 bytes read
// "1.0 MB" here but come back as 1000 and "KB" there.
QString formatTrafficValue(double bytes)
{
    const double kb = bytes / 1000;
    const double mb = kb / 1000;
    const double gb = mb / 1000;
    if (gb >= 1)
        return fixedPointText(1, gb) + QStringLiteral(" GB");
    if (mb >= 1)
        return fixedPointText(1, mb) + QStringLiteral(" MB");
    return fixedPointText(1, kb) + QStringLiteral(" KB");
}

std::pair<double, QString> trafficValueAndUnit(double bytes)
{
    const double kb = bytes / 1000;
    const double mb = kb / 1000;
    const double gb = mb / 1000;
    if (gb > 1)
        return {gb, QStringLiteral("GB")};
    if (mb > 1)
        return {mb, QStringLiteral("MB")};
    return {kb, QStringLiteral("KB")};
}

// --- counter ----------------------------------------------------------------

qint64 TrafficCounter::monotonicMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// The most bytes a link could move between two samples. Owners read about
// once a second and several may share an instance, so a shorter gap is
// allowed a whole second.
double allowance(qint64 fromMs, qint64 toMs)
{
    // A gap of 3 s allows 6e11 bytes; one of 250 ms still allows 2e11.
    return TrafficCounter::kMaxBytesPerSecond * std::max(1.0, double(toMs - fromMs) / 1000.0);
}
} // namespace

TrafficCounter::TrafficCounter()
    : TrafficCounter(std::make_unique<NetDevReader>())
{
}

TrafficCounter::TrafficCounter(std::unique_ptr<NetCounterSource> source, Clock clock)
    : m_source(std::move(source))
    , m_clock(clock ? std::move(clock) : Clock(&TrafficCounter::monotonicMilliseconds))
{
    qInfo() << "Trafic Counter INIT";
}

TrafficCounter::~TrafficCounter() = default;

TrafficPackage TrafficCounter::trafficInfo()
{
    // Samples and their times are left alone too, so the next good reading still measures growth
    // from before the failure. If nothing was ever read, that next one still counts as the first.
    if (!m_source || !m_source->read(m_interfaces)) {
        // Nothing readable: the totals stay where they were.
        return m_lastInfo.value_or(TrafficPackage::zero());
    }
    return adjustForWrap(m_interfaces);
}

quint64 TrafficCounter::step(Counter &counter, quint64 now, qint64 atMs)
{
    // A fall from 1000 to 300 is taken as a reset and counts 300.
    const quint64 moved = now >= counter.value ? now - counter.value : now;
    if (double(moved) <= allowance(counter.atMs, atMs)) {
        // An accepted reading also drops any pending odd value, so a single garbled reading leaves
        // no trace.
        counter = Counter{now, atMs, std::nullopt, 0};
        return moved;
    }
    // The odd value becomes the new base only when this reading continues from it. With a sample
    // of 1000, an odd 10^15 and now 10^15 + 500, the result is 500: the jump itself is never
    // added.
    if (counter.odd && now >= *counter.odd && double(now - *counter.odd) <= allowance(counter.oddAtMs, atMs)) {
        const quint64 since = now - *counter.odd;
        counter = Counter{now, atMs, std::nullopt, 0};
        return since;
    }
    // Only the odd pair is replaced. The sample keeps its value and time, so its allowance grows
    // with the wait and a later normal reading is still measured from it.
    counter.odd = now;
    counter.oddAtMs = atMs;
    return 0;
}

TrafficPackage TrafficCounter::adjustForWrap(const std::vector<NetInterfaceCounters> &interfaces)
{
    ++m_pass;
    // One time stamp serves the whole pass, so every counter's next gap starts at the same moment.
    const qint64 atMs = m_clock();
    const bool first = !m_lastInfo.has_value();
    TrafficPackage totals = m_lastInfo.value_or(TrafficPackage::zero());
    for (const NetInterfaceCounters &c : interfaces) {
        // Every class other than Wwan is counted under wifi.
        TrafficData &into = c.cls == NetInterfaceClass::Wwan ? totals.wwan : totals.wifi;
        auto it = m_last.find(c.name);
        if (!c.readable) {
            // No sample; an interface already followed keeps its samples.
            if (it != m_last.end())
                it->seen = m_pass;
            continue;
        }
        if (it == m_last.end()) {
            // The first reading counts what the interfaces hold; one that
            // turns up later starts from its present counters.
            if (first) {
                // Only the very first reading adds whole counters; doing so for a late interface
                // would make the totals jump by its past traffic.
                into.received += c.received;
                into.sent += c.sent;
            }
            m_last.insert(c.name, Last{Counter{c.received, atMs, std::nullopt, 0},
                                       Counter{c.sent, atMs, std::nullopt, 0}, m_pass});
            continue;
        }
        into.received += step(it->received, c.received, atMs);
        into.sent += step(it->sent, c.sent, atMs);
        it->seen = m_pass;
    }
    // Interfaces missing from this pass are forgotten, but their bytes stay in the totals. One
    // that comes back is treated as new. erase() already returns the next entry, so the loop must
    // not advance after it.
    for (auto it = m_last.begin(); it != m_last.end();) {
        if (it->seen != m_pass)
            it = m_last.erase(it);
        else
            ++it;
    }
    m_lastInfo = totals;
    return totals;
}
