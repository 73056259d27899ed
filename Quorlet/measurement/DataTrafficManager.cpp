/*
 * Records received traffic at two scales: a window of recent readings in memory, and per-minute
 * rows held in memory and mirrored in the store. The constructor loads the rows and fills the gap
 * since the last run. After startTimer(), saveValues() adds a reading to the window and to the
 * newest row, trims both, commits and posts a notification.
 */
#include "measurement/DataTrafficManager.h"

#include "measurement/PingService.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>

DataTrafficManager &DataTrafficManager::shared()
{
    // The application object owns the manager and deletes it, so it must exist before the first
    // call.
    static DataTrafficManager *instance = [] {
        auto *manager = new DataTrafficManager(CoreDataManager::shared(), std::make_unique<TrafficCounter>());
        manager->setParent(QCoreApplication::instance());
        return manager;
    }();
    return *instance;
}

// The timer is given the member m_clock, because the parameter has been moved from by then.
// Members are initialised in declaration order, so m_clock must stay declared before m_timer. The
// store is held by reference and must outlive this object.
DataTrafficManager::DataTrafficManager(CoreDataManager &store, std::unique_ptr<TrafficCounter> counter, Clock clock,
                                       Reachable reachable, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_counter(std::move(counter))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_reachable(reachable ? std::move(reachable) : Reachable([] { return PingService::shared().isPinging(); }))
    , m_timer(this, m_clock)
{
    connect(&m_timer, &AlignedTimer::fired, this, &DataTrafficManager::saveValues);
    m_rows = m_store.fetchAll().value_or(std::vector<InternetTraffic>());
    // The window starts full, with -1 marking a second that has no reading.
    for (size_t i = 0; i < kLastSeconds; ++i) {
        m_lastValues.push_back(-1.0);
        m_lastDates.push_back(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    }
    // Minutes the program did not run get zero rows (no more than the store keeps).
    const QDateTime now = m_clock();
    QDateTime d = !m_rows.empty() && m_rows.back().date ? *m_rows.back().date : now;
    // An oversized gap is cut at its old end: with 57610 missing minutes, d moves on by 10 minutes
    // and at most 57600 rows are added. An empty store starts at now and gets none.
    const qint64 missing = d.secsTo(now) / 60 + 1;
    if (missing > qint64(kMaxRows))
        d = d.addSecs((missing - qint64(kMaxRows)) * 60);
    while (d < now) {
        addRow(d);
        d = d.addSecs(60);
    }
    while (m_rows.size() > kMaxRows) {
        m_store.remove(m_rows.front());
        m_rows.erase(m_rows.begin());
    }
    m_store.saveContext();
}

void DataTrafficManager::addRow(const QDateTime &date)
{
    InternetTraffic row;
    row.date = date;
    // Insert comes before the copy into m_rows, so the copy carries the id that update() and
    // remove() need.
    m_store.insert(row);
    m_rows.push_back(row);
}

void DataTrafficManager::startTimer()
{
    if (m_timer.isActive())
        return;
    const QDateTime now = m_clock();
    m_timer.start(AlignedTimer::firstStepNotBefore(now.date().startOfDay(), 1, now).addSecs(1), 1000);
}

void DataTrafficManager::saveValues()
{
    const TrafficPackage reading = m_counter->trafficInfo();
    m_summary = m_summary ? TrafficSummary::next(*m_summary, reading, false, 1.0) : TrafficSummary::fromPackage(reading);
    const QDateTime now = m_clock();
    const int sec = now.time().second();
    if (m_rows.empty())
        addRow(now);
    // After a gap the row is dated back to the start of the minute: at 10:07:25 it gets 10:07:00.
    // At second 0 that date equals now, and the test below adds no second row.
    if (m_rows.back().date && m_rows.back().date->secsTo(now) > 60)
        addRow(now.addSecs(-sec));
    // A new minute starts a row, unless the row just made above is this one
    // (a first save at second 0 made two rows for one minute).
    if (sec == 0 && (!m_rows.back().date || *m_rows.back().date != now))
        addRow(now);
    // While unreachable a zero is recorded, but the reading above was still taken and the summary
    // has moved on.
    const double v = m_reachable() ? double(m_summary->totalData().received) : 0.0;
    m_lastValues.push_back(v);
    m_lastDates.push_back(now);
    m_rows.back().bites += v;
    m_store.update(m_rows.back());
    // Values and dates are pushed and popped together, because readers pair them by index.
    while (m_lastValues.size() > kLastSeconds) {
        m_lastValues.pop_front();
        m_lastDates.pop_front();
    }
    while (m_rows.size() > kMaxRows) {
        m_store.remove(m_rows.front());
        m_rows.erase(m_rows.begin());
    }
    m_store.saveContext();
    NotificationCenter::defaultCenter().post(QStringLiteral("didTrafficUpdate"));
}

QList<DataTrafficManager::TraficValuesDate> DataTrafficManager::values(double period) const
{
    QList<TraficValuesDate> out;
    // Below 60 the window is returned newest first; otherwise the rows come oldest first.
    // datesAndValues() gives both oldest first.
    if (period < 60) {
        for (size_t i = m_lastValues.size(); i-- > 0;)
            out.append({m_lastDates[i], m_lastValues[i]});
        return out;
    }
    for (const InternetTraffic &row : m_rows) {
        if (row.date)
            out.append({*row.date, row.bites});
    }
    return out;
}

std::pair<QList<QDateTime>, QList<double>> DataTrafficManager::datesAndValues(double period) const
{
    QList<QDateTime> dates;
    QList<double> values;
    if (period < 60) {
        dates = QList<QDateTime>(m_lastDates.begin(), m_lastDates.end());
        values = QList<double>(m_lastValues.begin(), m_lastValues.end());
        return {dates, values};
    }
    const QDateTime now = m_clock();
    for (const InternetTraffic &row : m_rows) {
        // A row without a date gets the current time here, which keeps both lists equally long;
        // values() leaves such rows out.
        dates.append(row.date.value_or(now));
        values.append(row.bites);
    }
    return {dates, values};
}
