#include "measurement/WidgetTrafficData.h"

#include "platform/UserDefaults.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {
const QString kSuffixes[4] = {
    QStringLiteral("WidgetTrafficDataDatabaseStorage_seconds"),
    QStringLiteral("WidgetTrafficDataDatabaseStorage_minuts"),
    QStringLiteral("WidgetTrafficDataDatabaseStorage_hours"),
    QStringLiteral("WidgetTrafficDataDatabaseStorage_days"),
};

void trim(QList<TraficValues> &list, int cap)
{
    if (list.size() > cap)
        list.remove(0, list.size() - cap);
}

// Entries dated after limit cannot be (the clock was set back, or the data
// came from elsewhere): they are dropped, so the lists stay in date order.
void dropAfter(QList<TraficValues> &list, double limit)
{
    while (!list.isEmpty() && list.last().date > limit)
        list.removeLast();
}
} // namespace

// --- dates --------------------------------------------------------------------

double TrafficDate::fromDateTime(const QDateTime &d)
{
    return double(d.toMSecsSinceEpoch()) / 1000.0 - kUnixOf2001;
}

QDateTime TrafficDate::toDateTime(double s)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((s + kUnixOf2001) * 1000.0)), Qt::UTC);
}

double TrafficDate::periodStart(double s, double period)
{
    return std::floor(std::floor(s) / period) * period;
}

double TrafficDate::now()
{
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

int TrafficChartPeriod::indexOf(double seconds)
{
    for (size_t i = 0; i < kSeconds.size(); ++i) {
        if (kSeconds[i] == seconds)
            return int(i);
    }
    return 0;
}

// --- storage -------------------------------------------------------------------

WidgetTrafficDataDatabaseStorage::WidgetTrafficDataDatabaseStorage(const QString &databaseKey)
    : m_databaseKey(databaseKey)
{
}

QString WidgetTrafficDataDatabaseStorage::suiteName(const QString &databaseKey)
{
    return QStringLiteral("TrafficHistory-") + databaseKey;
}

UserDefaults &WidgetTrafficDataDatabaseStorage::defaults() const
{
    return UserDefaults::suite(suiteName(m_databaseKey));
}

QString WidgetTrafficDataDatabaseStorage::keyFor(TrafficHistoryBucket kind) const
{
    return m_databaseKey + kSuffixes[int(kind)];
}

QString WidgetTrafficDataDatabaseStorage::totalKey() const
{
    return m_databaseKey + QStringLiteral("total_downloaded");
}

QByteArray WidgetTrafficDataDatabaseStorage::encode(const QList<TraficValues> &values)
{
    QJsonArray array;
    for (const TraficValues &v : values)
        array.append(QJsonObject{{QStringLiteral("date"), v.date}, {QStringLiteral("value"), v.value}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

bool WidgetTrafficDataDatabaseStorage::decode(const QByteArray &data, QList<TraficValues> &out, int *skipped)
{
    out.clear();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    int bad = 0;
    const QJsonArray array = doc.array();
    out.reserve(array.size());
    for (const QJsonValue &item : array) {
        const QJsonObject o = item.toObject();
        const QJsonValue date = o.value(QLatin1String("date"));
        const QJsonValue value = o.value(QLatin1String("value"));
        if (!date.isDouble() || !value.isDouble() || !std::isfinite(date.toDouble())
            || !std::isfinite(value.toDouble()) || value.toDouble() < 0) {
            ++bad;
            continue;
        }
        // Kept in date order; a record out of order is skipped.
        if (!out.isEmpty() && date.toDouble() <= out.last().date) {
            ++bad;
            continue;
        }
        out.append({date.toDouble(), value.toDouble()});
    }
    if (skipped)
        *skipped = bad;
    return true;
}

void WidgetTrafficDataDatabaseStorage::save(const QList<TraficValues> &values, TrafficHistoryBucket kind)
{
    defaults().setData(keyFor(kind), encode(values));
}

QList<TraficValues> WidgetTrafficDataDatabaseStorage::read(TrafficHistoryBucket kind)
{
    UserDefaults &d = defaults();
    const QString key = keyFor(kind);
    QList<TraficValues> out;
    if (!d.contains(key))
        return out;
    const QByteArray data = d.dataForKey(key);
    int skipped = 0;
    if (!decode(data, out, &skipped)) {
        qWarning().noquote() << "[TRAFFIC] Read error = the stored history" << key
                             << "is no list of values; kept aside as" << key + QStringLiteral(".unreadable");
        d.keepData(key + QStringLiteral(".unreadable"), data);
        return {};
    }
    if (skipped)
        qWarning().noquote() << "[TRAFFIC] Read error =" << skipped << "unreadable entries of" << key << "skipped";
    return out;
}

double WidgetTrafficDataDatabaseStorage::totalDownloaded() const
{
    const double total = defaults().doubleForKey(totalKey());
    return std::isfinite(total) && total >= 0 ? total : 0;
}

void WidgetTrafficDataDatabaseStorage::setTotalDownloaded(double total)
{
    defaults().setDouble(totalKey(), total);
}

void WidgetTrafficDataDatabaseStorage::synchronize()
{
    defaults().synchronize();
}

// --- database ----------------------------------------------------------------------

WidgetTrafficDataDatabase::WidgetTrafficDataDatabase(const QString &databaseKey, TrafficDate::Now now)
    : m_storage(databaseKey)
    , m_now(now ? std::move(now) : TrafficDate::Now(&TrafficDate::now))
{
    const double t = m_now();
    m_seconds = load(TrafficHistoryBucket::seconds, 1, kSecondsCap, true, t);
    m_minutes = load(TrafficHistoryBucket::minutes, 60, kMinutesCap, false, t);
    m_hours = load(TrafficHistoryBucket::hours, 3600, kHoursCap, false, t);
    m_days = load(TrafficHistoryBucket::days, 86400, kDaysCap, false, t);
    m_total = m_storage.totalDownloaded();
    m_lastStore = t;
}

WidgetTrafficDataDatabase::~WidgetTrafficDataDatabase()
{
    flush();
}

QList<TraficValues> WidgetTrafficDataDatabase::load(TrafficHistoryBucket kind, double period, int cap,
                                                    bool rawMoments, double now)
{
    QList<TraficValues> list = m_storage.read(kind);
    dropAfter(list, rawMoments ? now : TrafficDate::periodStart(now, period));
    fillToNow(list, now, period, cap, rawMoments);
    trim(list, cap);
    return list;
}

void WidgetTrafficDataDatabase::fillToNow(QList<TraficValues> &list, double now, double period, int cap,
                                          bool rawMoments)
{
    if (list.isEmpty())
        return;
    const double s = TrafficDate::periodStart(now, period);
    const double last = list.last().date;
    if (last >= s)
        return;
    // Entries last + k x period for k = 1 .. kEnd, the last one at or past
    // s; only the newest cap of them can survive.
    const qint64 kEnd = std::max<qint64>(1, qint64(std::ceil((s - last) / period)));
    const qint64 kStart = std::max<qint64>(1, kEnd - cap + 1);
    for (qint64 k = kStart; k <= kEnd; ++k)
        list.append({last + double(k) * period, 0});
    Q_UNUSED(rawMoments);
}

void WidgetTrafficDataDatabase::fold(QList<TraficValues> &list, double value, double now, double period, int cap)
{
    const double s = TrafficDate::periodStart(now, period);
    dropAfter(list, s);
    // The current period, if it has an entry, is the newest one.
    for (qsizetype i = list.size() - 1; i >= 0 && list[i].date >= s; --i) {
        if (list[i].date == s) {
            list[i].value += value;
            return;
        }
    }
    if (!list.isEmpty() && list.last().date < s - period) {
        const double last = list.last().date;
        const qint64 kEnd = std::max<qint64>(1, qint64(std::ceil((s - period - last) / period)));
        const qint64 kStart = std::max<qint64>(1, kEnd - cap + 1);
        for (qint64 k = kStart; k <= kEnd; ++k)
            list.append({last + double(k) * period, 0});
    }
    list.append({s, value});
    trim(list, cap);
}

QList<TraficValues> WidgetTrafficDataDatabase::regroup(const QList<TraficValues> &list, double period)
{
    if (list.isEmpty())
        return list;
    QList<TraficValues> out;
    double start = TrafficDate::periodStart(list.first().date, period == 14400 ? 3600 : period);
    double next = start + period;
    TraficValues group{start, 0};
    for (const TraficValues &v : list) {
        if (v.date < next) {
            group.value += v.value;
            continue;
        }
        out.append(group);
        start = next;
        // A gap in the list (never in these lists) moves on to the entry's group.
        while (v.date >= start + period)
            start += period;
        group = {start, v.value};
        next = start + period;
    }
    out.append(group);
    return out;
}

QList<TraficValues> WidgetTrafficDataDatabase::bucket(int periodIndex) const
{
    switch (periodIndex) {
    case 1:
        return m_minutes;
    case 2:
        return regroup(m_minutes, 600);
    case 3:
        return regroup(m_minutes, 1800);
    case 4:
        return m_hours;
    case 5:
        return regroup(m_hours, 14400);
    case 6:
        return m_days;
    default:
        return m_seconds;
    }
}

QList<TraficValues> WidgetTrafficDataDatabase::values(int count, double from, double chartPeriod) const
{
    count = std::clamp(count, 0, 10000);
    const int k = TrafficChartPeriod::indexOf(chartPeriod);
    const double period = TrafficChartPeriod::kSeconds[size_t(k)];
    QList<TraficValues> list = bucket(k);
    trim(list, count);
    const double fromStart = std::isfinite(from) ? TrafficDate::periodStart(from, period) : -1e300;
    list.removeIf([fromStart](const TraficValues &v) { return v.date < fromStart; });
    double d = (list.isEmpty() ? m_now() : list.first().date) - period;
    QList<TraficValues> padding;
    padding.reserve(count - list.size());
    while (padding.size() + list.size() < count) {
        padding.prepend({d, 0});
        d -= period;
    }
    return padding + list;
}

void WidgetTrafficDataDatabase::add(double value)
{
    const double t = m_now();
    if (!std::isfinite(value) || value < 0)
        value = 0;
    dropAfter(m_seconds, t);
    m_seconds.append({t, value});
    trim(m_seconds, kSecondsCap);
    fold(m_minutes, value, t, 60, kMinutesCap);
    fold(m_hours, value, t, 3600, kHoursCap);
    fold(m_days, value, t, 86400, kDaysCap);
    m_total += value;
    m_dirty = true;
    if (t - m_lastStore >= kStoreEverySeconds || t < m_lastStore)
        flush();
}

void WidgetTrafficDataDatabase::reset()
{
    m_total = 0;
    m_seconds.clear();
    m_minutes.clear();
    m_hours.clear();
    m_days.clear();
    m_dirty = true;
    flush();
}

void WidgetTrafficDataDatabase::flush()
{
    if (!m_dirty)
        return;
    m_storage.setTotalDownloaded(m_total);
    m_storage.save(m_seconds, TrafficHistoryBucket::seconds);
    m_storage.save(m_minutes, TrafficHistoryBucket::minutes);
    m_storage.save(m_hours, TrafficHistoryBucket::hours);
    m_storage.save(m_days, TrafficHistoryBucket::days);
    m_storage.synchronize();
    m_dirty = false;
    m_lastStore = m_now();
}
