#include "measurement/TrafficCounter.h"

#include "platform/system/NetDev.h"

TrafficCounter::TrafficCounter(QObject *parent)
    : QObject(parent)
{
}

TrafficCounter::Totals TrafficCounter::readTotals()
{
    const NetDevTotals t = readNetDevTotals();
    return Totals{t.received, t.sent};
}

TrafficCounter::Totals TrafficCounter::sample()
{
    const Totals now = readTotals();
    Totals delta;
    if (m_havePrevious && now.received >= m_previous.received && now.sent >= m_previous.sent) {
        delta.received = now.received - m_previous.received;
        delta.sent = now.sent - m_previous.sent;
    }
    m_previous = now;
    m_havePrevious = true;
    return delta;
}
