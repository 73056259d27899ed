#include "measurement/WidgetTrafficData.h"

#include "platform/LocalFile.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Entries dated after limit: the wall clock was set back past them. Their
// bytes were counted before now, so they are not dropped: they are taken
// out (their sum returned) for the caller to add to the period of limit,
// which keeps the list in date order and loses nothing.
double takeAfter(QList<TraficValues> &list, double limit)
{
    double taken = 0;
    while (!list.isEmpty() && list.last().date > limit) {
        taken += list.last().value;
        list.removeLast();
    }
    return taken;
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
        d.keepData(key + QStringLiteral(".unreadable"), data, QStringLiteral("the counted network traffic"));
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

namespace {
constexpr qsizetype kJournalRecord = 2 * sizeof(double);
// A journal is emptied at every store (once a minute): one this large is no journal of ours.
constexpr qint64 kJournalMaxBytes = 4 * 1024 * 1024;
const QString kThroughSuffix = QStringLiteral("stored_through");

QByteArray journalBytes(const QList<TraficValues> &ticks)
{
    QByteArray bytes(ticks.size() * kJournalRecord, Qt::Uninitialized);
    char *out = bytes.data();
    for (const TraficValues &tick : ticks) {
        std::memcpy(out, &tick.date, sizeof(double));
        std::memcpy(out + sizeof(double), &tick.value, sizeof(double));
        out += kJournalRecord;
    }
    return bytes;
}
} // namespace

std::optional<double> WidgetTrafficDataDatabaseStorage::storedThrough() const
{
    const std::optional<double> through = defaults().optionalDouble(m_databaseKey + kThroughSuffix);
    if (!through || !std::isfinite(*through))
        return std::nullopt;
    return through;
}

void WidgetTrafficDataDatabaseStorage::setStoredThrough(double date)
{
    if (std::isfinite(date))
        defaults().setDouble(m_databaseKey + kThroughSuffix, date);
}

QString WidgetTrafficDataDatabaseStorage::journalPath() const
{
    return defaults().fileName() + QStringLiteral(".journal");
}

void WidgetTrafficDataDatabaseStorage::appendJournal(const QList<TraficValues> &ticks)
{
    if (ticks.isEmpty())
        return;
    const QByteArray bytes = journalBytes(ticks);
    const QByteArray path = QFile::encodeName(journalPath());
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (m_journalWrite.changedTo(reason))
            qWarning().noquote() << "[TRAFFIC] cannot write the journal" << journalPath() << ":" << reason
                                 << "(said again when this changes)";
        return;
    }
    // A record cut off by a kill would shift every later one: it goes first.
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size % kJournalRecord != 0)
        (void)::ftruncate(fd, st.st_size - st.st_size % kJournalRecord);
    qsizetype done = 0;
    QString failure;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("nothing written");
            break;
        }
        done += n;
    }
    ::close(fd);
    if (!failure.isEmpty()) {
        if (m_journalWrite.changedTo(failure))
            qWarning().noquote() << "[TRAFFIC] cannot write the journal" << journalPath() << ":" << failure
                                 << "(said again when this changes)";
    } else if (m_journalWrite.ended()) {
        qInfo().noquote() << "[TRAFFIC] the journal" << journalPath() << "is written again";
    }
}

QList<TraficValues> WidgetTrafficDataDatabaseStorage::readJournal() const
{
    QList<TraficValues> ticks;
    QFile file(journalPath());
    if (!file.exists())
        return ticks;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kJournalMaxBytes) {
        const QString reason = file.isOpen() ? QStringLiteral("too large") : file.errorString();
        if (m_journalRead.changedTo(reason))
            qWarning().noquote() << "[TRAFFIC] the journal" << journalPath() << "cannot be read (" + reason
                                        + "); it is left out";
        return ticks;
    }
    m_journalRead.ended();
    const QByteArray bytes = file.read(kJournalMaxBytes);
    ticks.reserve(bytes.size() / kJournalRecord);
    for (qsizetype at = 0; at + kJournalRecord <= bytes.size(); at += kJournalRecord) {
        TraficValues tick;
        std::memcpy(&tick.date, bytes.constData() + at, sizeof(double));
        std::memcpy(&tick.value, bytes.constData() + at + sizeof(double), sizeof(double));
        if (std::isfinite(tick.date) && std::isfinite(tick.value) && tick.value >= 0)
            ticks.append(tick);
    }
    return ticks;
}

void WidgetTrafficDataDatabaseStorage::compactJournal(double after)
{
    const QString path = journalPath();
    if (!QFile::exists(path))
        return;
    QList<TraficValues> kept = readJournal();
    kept.removeIf([after](const TraficValues &tick) { return !(tick.date > after); });
    // Beside the settings, in the app's own folder: a link there is not followed.
    const QString folder = QFileInfo(path).absolutePath();
    if (kept.isEmpty()) {
        LocalFile::removeFile(folder, path);
        return;
    }
    QString error;
    if (!LocalFile::writeFile(folder, path, journalBytes(kept), &error, 0600)) {
        if (m_journalRewrite.changedTo(error))
            qWarning().noquote() << "[TRAFFIC] cannot rewrite the journal:" << error << "(said again when this changes)";
    } else {
        m_journalRewrite.ended();
    }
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
    // Ticks counted after the last store that reached the disk (a kill, a
    // crash) come back from the journal.
    m_through = m_previousThrough = m_storage.storedThrough().value_or(-std::numeric_limits<double>::max());
    // Stored ticks dated after now: the clock was set back since.
    bool setBack = m_through > t;
    int replayed = 0;
    for (const TraficValues &tick : m_storage.readJournal()) {
        if (tick.date <= m_through)
            continue;
        // A tick dated after now goes into the present, like the stored
        // entries after now.
        setBack = setBack || tick.date > t;
        record(std::min(tick.date, t), tick.value);
        ++replayed;
    }
    if (replayed > 0)
        qInfo().noquote() << "[TRAFFIC]" << replayed << "ticks counted after the last store of"
                          << m_storage.databaseKey() << "taken from its journal";
    m_lastStore = t;
    m_lastJournal = t;
    if (setBack) {
        m_through = std::min(m_through, t);
        storeAfterSetBack();
    }
}

WidgetTrafficDataDatabase::~WidgetTrafficDataDatabase()
{
    flush();
}

QList<TraficValues> WidgetTrafficDataDatabase::load(TrafficHistoryBucket kind, double period, int cap,
                                                    bool rawMoments, double now)
{
    QList<TraficValues> list = m_storage.read(kind);
    // Stored after now: the clock was set back since they were counted.
    const double later = takeAfter(list, rawMoments ? now : TrafficDate::periodStart(now, period));
    fillToNow(list, now, period, cap, rawMoments);
    if (later > 0)
        fold(list, later, now, period, cap);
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
    value += takeAfter(list, s);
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
    // A start after now means the clock was set back past it: every entry
    // may belong to the count since, and none is left out.
    const double fromStart = std::isfinite(from) && from <= m_now() ? TrafficDate::periodStart(from, period) : -1e300;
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

void WidgetTrafficDataDatabase::record(double date, double value)
{
    const double later = takeAfter(m_seconds, date);
    if (!m_seconds.isEmpty() && m_seconds.last().date == date)
        m_seconds.last().value += value + later;
    else
        m_seconds.append({date, value + later});
    trim(m_seconds, kSecondsCap);
    fold(m_minutes, value, date, 60, kMinutesCap);
    fold(m_hours, value, date, 3600, kHoursCap);
    fold(m_days, value, date, 86400, kDaysCap);
    m_total += value;
    m_through = date;
    m_dirty = true;
}

void WidgetTrafficDataDatabase::add(double value)
{
    const double t = m_now();
    if (!std::isfinite(value) || value < 0)
        value = 0;
    // The clock was set back past the newest tick: what was counted after
    // now moves into the present (record), and the store takes it at once.
    const bool setBack = t < m_through;
    record(t, value);
    m_unjournaled.append({t, value});
    if (setBack) {
        storeAfterSetBack();
    } else if (t - m_lastStore >= kStoreEverySeconds || t < m_lastStore) {
        flush();
    } else if (t - m_lastJournal >= kJournalEverySeconds || t < m_lastJournal) {
        m_storage.appendJournal(m_unjournaled);
        m_unjournaled.clear();
        m_lastJournal = t;
    }
}

void WidgetTrafficDataDatabase::storeAfterSetBack()
{
    m_dirty = true;
    flush();
    // The journal tells the ticks a store lacks by their dates, which just
    // went back: the ticks it holds are all in this store, and one dated
    // after the ticks to come would be taken for one the store lacks. (A
    // kill in the moment before this store reaches the disk would lose the
    // ticks since the previous store, at most a minute's.)
    m_storage.compactJournal(std::numeric_limits<double>::infinity());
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
    // Nothing counted before the reset may come back.
    m_storage.compactJournal(std::numeric_limits<double>::infinity());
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
    m_storage.setStoredThrough(m_through);
    m_storage.synchronize();
    m_dirty = false;
    m_lastStore = m_now();
    // This store holds every tick so far. The journal keeps those the
    // previous store did not hold, for as long as this one may not have
    // reached the disk yet (it is written moments later).
    m_unjournaled.clear();
    m_storage.compactJournal(m_previousThrough);
    m_previousThrough = m_through;
    m_lastJournal = m_lastStore;
}
