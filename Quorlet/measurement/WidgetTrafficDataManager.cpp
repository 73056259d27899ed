/*
 * Once a second, a timer started by the constructor takes a network counter reading, carries it
 * into a running summary, adds the received bytes to the stored histories and notifies listeners.
 */
#include "measurement/WidgetTrafficDataManager.h"

#include "measurement/PingService.h"
#include "platform/NotificationCenter.h"
#include "platform/system/SystemWake.h"

WidgetTrafficDataManager::WidgetTrafficDataManager(TrafficCounter *counter, const QString &key, TrafficDate::Now now,
                                                   Reachable reachable, QObject *parent)
    : QObject(parent)
    , m_database(key, std::move(now))
    , m_counter(counter)
    , m_reachable(reachable ? std::move(reachable) : Reachable([] { return PingService::shared().isPinging(); }))
    , m_timer(this)
{
    connect(&m_timer, &AlignedTimer::fired, this, [this] {
        SystemWake::shared().noteTick();
        updateValues();
    });
    startTimer();
}

// Destroying m_database flushes the ticks counted since its last store.
WidgetTrafficDataManager::~WidgetTrafficDataManager() = default;

void WidgetTrafficDataManager::startTimer()
{
    if (m_timer.isActive())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Steps count from local midnight; the added second keeps the first tick at least a second
    // away.
    const QDateTime first = AlignedTimer::firstStepNotBefore(now.date().startOfDay(), 1, now).addSecs(1);
    m_timer.start(first, 1000);
}

void WidgetTrafficDataManager::updateValues()
{
    if (!m_counter)
        return;
    const TrafficPackage reading = m_counter->trafficInfo();
    m_summary = m_summary ? TrafficSummary::next(*m_summary, reading, false, 1.0) : TrafficSummary::fromPackage(reading);
    // While unreachable a 0 is still recorded, though the summary has already advanced past this
    // reading.
    const double value = m_reachable() ? double(m_summary->totalData().received) : 0.0;
    // Added before the post, so observers find this tick in the histories.
    m_database.add(value);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidTrafficUpdateNotification), this);
}
