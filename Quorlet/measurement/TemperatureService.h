#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The temperature keys the app knows, with their display names, read through
// the SMC back end.
class TemperatureService
{
public:
    // key -> display name ("TC0P" -> "CPU 1 Proximity", ...).
    const QHash<QString, QString> &allTemeperaturesKeys() const;
    // The table's keys in a fixed order for the whole run.
    const QStringList &orderedKeys() const;
    // key -> whole degrees, -1 for a key that cannot be read.
    QHash<QString, int> getAllSystemTemperatures();
};
