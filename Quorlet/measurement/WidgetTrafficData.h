#pragma once

#include "platform/LastingFailure.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class UserDefaults;

// Stored dates of the network-data widgets are seconds since
// 2001-01-01 00:00:00 UTC, as their JSON has always carried them.
namespace TrafficDate {
constexpr double kUnixOf2001 = 978307200.0;
double fromDateTime(const QDateTime &d);
QDateTime toDateTime(double s);
// floor(s / period) x period: whole minutes, hours, four-hour blocks and days (UTC).
double periodStart(double s, double period);
// The clock the history runs on (seconds since 2001); tests pass their own.
using Now = std::function<double()>;
double now();
} // namespace TrafficDate

// One point of a history: the start of its period (for seconds: the moment
// it was recorded) and the bytes received in it.
struct TraficValues
{
    double date = 0; // seconds since 2001
    double value = 0;
    bool operator==(const TraficValues &o) const = default;
};

// The seven chart periods, by index.
namespace TrafficChartPeriod {
constexpr std::array<double, 7> kSeconds{1, 60, 600, 1800, 3600, 14400, 86400};
// The index of a period given in seconds (exact match), else 0.
int indexOf(double seconds);
} // namespace TrafficChartPeriod

// The four stored histories.
enum class TrafficHistoryBucket { seconds = 0, minutes = 1, hours = 2, days = 3 };

// One widget's stored histories and total, in a settings suite of its own
// ("TrafficHistory-<key>") under the keys <key>WidgetTrafficDataDatabaseStorage_seconds
// ..._minuts, ..._hours, ..._days (JSON arrays of {"date", "value"}) and
// <key>total_downloaded.
class WidgetTrafficDataDatabaseStorage
{
public:
    explicit WidgetTrafficDataDatabaseStorage(const QString &databaseKey);

    void save(const QList<TraficValues> &values, TrafficHistoryBucket kind);
    // The stored list. Records that are not a date and a finite value are
    // skipped; data that is no JSON array is kept aside ("<key>.unreadable")
    // and reads as empty.
    QList<TraficValues> read(TrafficHistoryBucket kind);
    double totalDownloaded() const;
    void setTotalDownloaded(double total);
    void synchronize();

    // The moment of the newest tick the stored histories hold (seconds since
    // 2001), or none. Stored with them, in the same file, so that the two agree.
    std::optional<double> storedThrough() const;
    void setStoredThrough(double date);
    // The journal beside the suite's file: each tick (its moment and bytes)
    // appended within seconds of being counted, so that a process killed
    // between two stores loses seconds, not the minute since the last store.
    // Records are 16 bytes (two doubles); a cut-off last one is left out.
    QString journalPath() const;
    void appendJournal(const QList<TraficValues> &ticks);
    QList<TraficValues> readJournal() const;
    // Keeps only the ticks after date (all of them go for +infinity).
    void compactJournal(double after);

    const QString &databaseKey() const { return m_databaseKey; }
    QString keyFor(TrafficHistoryBucket kind) const;
    QString totalKey() const;
    static QString suiteName(const QString &databaseKey);

    static QByteArray encode(const QList<TraficValues> &values);
    // False when data is no JSON array; out then holds nothing.
    static bool decode(const QByteArray &data, QList<TraficValues> &out, int *skipped = nullptr);

private:
    UserDefaults &defaults() const;
    QString m_databaseKey;
    // The journal is written every two seconds: a folder that stays closed
    // is said once, not at every tick.
    LastingFailure m_journalWrite;
    LastingFailure m_journalRewrite;
    mutable LastingFailure m_journalRead;
};

// The four histories of one widget (the last 60 seconds, 600 minutes, 100
// hours and 366 days) and its running total. Everything lives in memory; the
// store is written at most once a minute, and at once on reset and when the
// database goes away. Between two stores each tick goes to the journal within
// kJournalEverySeconds (a few bytes appended), and what the store does not
// hold yet is taken from the journal when the database is made again.
// Entries dated after now (the wall clock was set back past them) are not
// dropped: their bytes move into the present period of each list, so that
// nothing counted is lost and every list stays in date order.
class WidgetTrafficDataDatabase
{
public:
    static constexpr int kSecondsCap = 60;
    static constexpr int kMinutesCap = 600;
    static constexpr int kHoursCap = 100;
    static constexpr int kDaysCap = 366;
    static constexpr double kStoreEverySeconds = 60;
    static constexpr double kJournalEverySeconds = 2;

    WidgetTrafficDataDatabase(const QString &databaseKey, TrafficDate::Now now = {});
    ~WidgetTrafficDataDatabase();

    // Total 0 and empty histories, stored at once.
    void reset();
    // Exactly count entries for a chart of the given period, oldest first,
    // none before the period that holds from (all when from is after now);
    // zero entries in front.
    QList<TraficValues> values(int count, double from, double chartPeriod) const;
    // Records one tick's bytes everywhere.
    void add(double value);
    // The list a chart of the period index reads.
    QList<TraficValues> bucket(int periodIndex) const;
    double totalDownloaded() const { return m_total; }
    // Writes what changed since the last store.
    void flush();

    const QList<TraficValues> &lastSecondsValues() const { return m_seconds; }
    const QList<TraficValues> &lastMinutesValues() const { return m_minutes; }
    const QList<TraficValues> &lastHoursValues() const { return m_hours; }
    const QList<TraficValues> &lastDaysValues() const { return m_days; }
    WidgetTrafficDataDatabaseStorage &storage() { return m_storage; }

    // The pure steps, public for tests.
    static void fold(QList<TraficValues> &list, double value, double now, double period, int cap);
    static void fillToNow(QList<TraficValues> &list, double now, double period, int cap, bool rawMoments);
    static QList<TraficValues> regroup(const QList<TraficValues> &list, double period);

private:
    QList<TraficValues> load(TrafficHistoryBucket kind, double period, int cap, bool rawMoments, double now);
    // One tick into the histories and the total, at its own moment.
    void record(double date, double value);
    // Stores everything at once and empties the journal: the dates went back.
    void storeAfterSetBack();

    WidgetTrafficDataDatabaseStorage m_storage;
    TrafficDate::Now m_now;
    QList<TraficValues> m_seconds;
    QList<TraficValues> m_minutes;
    QList<TraficValues> m_hours;
    QList<TraficValues> m_days;
    double m_total = 0;
    bool m_dirty = false;
    double m_lastStore = 0;
    // Ticks not in the journal yet, and when it was last written.
    QList<TraficValues> m_unjournaled;
    double m_lastJournal = 0;
    // The newest tick recorded, and the one the previous store held.
    double m_through = -1e300;
    double m_previousThrough = -1e300;
};
