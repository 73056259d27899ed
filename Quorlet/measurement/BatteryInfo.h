#pragma once

#include <QtGlobal>

// One power source. Levels as the source reports them (maximum and current
// capacity); estimatedMinutes is the time to full while charging, else the
// time to empty, -1 while the source is still estimating.
class BatteryInfo
{
public:
    BatteryInfo() = default;
    BatteryInfo(qint32 maxEnergyLevel, qint32 currentEnergyLevel, bool isCharging, bool isConnected,
                qint64 estimatedMinutes)
        : m_max(maxEnergyLevel), m_current(currentEnergyLevel), m_charging(isCharging), m_connected(isConnected),
          m_minutes(estimatedMinutes)
    {
    }

    qint64 maxEnergyLevel() const { return m_max; }
    qint64 currentEnergyLevel() const { return m_current; }
    bool isCharging() const { return m_charging; }
    bool isConnected() const { return m_connected; } // on external power
    qint64 estimatedMinutes() const { return m_minutes; }

    bool operator==(const BatteryInfo &) const = default;

private:
    qint64 m_max = 0;
    qint64 m_current = 0;
    bool m_charging = false;
    bool m_connected = false;
    qint64 m_minutes = 0;
};
