/*
 * Turns the readings of two shared services into fan lists and temperature figures, keeping just
 * one piece of state itself: the main sensor key. Each temperature query asks the service for the
 * whole table, and chooseMainKey picks from that table and may move the key. The two main-value
 * methods hand it the table they then read, so key and value agree.
 */
#include "measurement/FAN_Manager.h"

#include "measurement/FANService.h"
#include "measurement/TemperatureService.h"

#include <QDebug>

FAN_Manager::FAN_Manager(std::shared_ptr<FANService> fanService,
                         std::shared_ptr<TemperatureService> temperatureService, QObject *parent)
    : QObject(parent), m_fanService(std::move(fanService)), m_temperatures(std::move(temperatureService))
{
}

QList<FANInfo> FAN_Manager::allFans()
{
    QList<FANInfo> fans;
    for (unsigned long i = 0; i < m_fanService->totalFansCount(); ++i)
        fans.append(m_fanService->getInfoToFanWithIndex(i));
    // Callers get at least one entry, so they can read the first without a check.
    if (fans.isEmpty())
        fans.append(FANService::emptyFanInfo());
    return fans;
}

QString FAN_Manager::mainTemperatureSensorKey()
{
    return chooseMainKey(m_temperatures->getAllSystemTemperatures());
}

QString FAN_Manager::chooseMainKey(const QHash<QString, int> &values)
{
    // The current key wins while it qualifies, so the reading does not jump between sensors: at 45
    // it stays, at 0 or 129 the search below runs.
    const auto current = values.constFind(m_mainTempKey);
    if (current != values.constEnd() && qualifies(current.value()))
        return m_mainTempKey;
    const QString previous = m_mainTempKey;
    // There is no break, so later keys override earlier ones: 40, 0, 55 in order picks the third.
    // If none qualifies, the old key stays.
    for (const QString &key : m_temperatures->orderedKeys()) {
        const auto it = values.constFind(key);
        if (it != values.constEnd() && qualifies(it.value()))
            m_mainTempKey = key;
    }
    // Logged when the choice changes, not on every tick of a machine without sensors.
    static bool loggedOnce = false;
    if (m_mainTempKey != previous || !loggedOnce) {
        loggedOnce = true;
        qInfo().noquote() << QStringLiteral("Main temp key = %1").arg(m_mainTempKey);
    }
    return m_mainTempKey;
}

int FAN_Manager::getTemperatureToSensor(const QString &key)
{
    return m_temperatures->getAllSystemTemperatures().value(key, 0);
}

int FAN_Manager::mainTemperature()
{
    const int value = mainTemperatureSensorValue();
    return qualifies(value) ? value : -1;
}

int FAN_Manager::mainTemperatureSensorValue()
{
    // Reading every sensor is the costly part: the choice and the value
    // come from the same read.
    const QHash<QString, int> values = m_temperatures->getAllSystemTemperatures();
    return values.value(chooseMainKey(values), 0);
}

QStringList FAN_Manager::allActiveSensorsKeys()
{
    const QHash<QString, int> values = m_temperatures->getAllSystemTemperatures();
    QStringList keys;
    for (const QString &key : m_temperatures->orderedKeys()) {
        // The default -1 fails qualifies(), which drops ordered keys that the table lacks.
        if (qualifies(values.value(key, -1)))
            keys.append(key);
    }
    return keys;
}

QString FAN_Manager::getHumanReadableNameToSensorWithKey(const QString &key) const
{
    return m_temperatures->allTemeperaturesKeys().value(key);
}
