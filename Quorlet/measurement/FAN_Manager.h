#pragma once

#include "measurement/FANInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class FANService;
class TemperatureService;

// Fans and temperatures for the view models (main thread only).
class FAN_Manager : public QObject
{
    Q_OBJECT
public:
    FAN_Manager(std::shared_ptr<FANService> fanService, std::shared_ptr<TemperatureService> temperatureService,
                QObject *parent = nullptr);

    // One FANInfo per fan; one emptyFanInfo when there are none.
    QList<FANInfo> allFans();
    // The key shown as the CPU temperature: stays while its value qualifies
    // (present, above 0, not 129), else the last qualifying key. Starts "TC0P".
    QString mainTemperatureSensorKey();
    // The key's whole degrees from a fresh read; 0 when the key is not in the table.
    int getTemperatureToSensor(const QString &key);
    // Main key and its value from one read; -1 when no sensor gives a value.
    int mainTemperature();
    // The main key's whole degrees, key and value from one read; 0 when the
    // key is not in the table (as getTemperatureToSensor(mainTemperatureSensorKey())).
    int mainTemperatureSensorValue();
    QStringList allActiveSensorsKeys();
    QString getHumanReadableNameToSensorWithKey(const QString &key) const;

    QString mainTempKey() const { return m_mainTempKey; }

    static bool qualifies(int value) { return value > 0 && value != 129; }

private:
    QString chooseMainKey(const QHash<QString, int> &values);

    std::shared_ptr<FANService> m_fanService;
    std::shared_ptr<TemperatureService> m_temperatures;
    QString m_mainTempKey = QStringLiteral("TC0P");
};
