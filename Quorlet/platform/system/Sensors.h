#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One sensor reading of a hardware-monitoring chip or a thermal zone.
struct SensorReading
{
    enum Kind { Temperature, FanInput, FanMin, FanMax, FanSafe, FanTarget, FanManual };
    QString chip;  // hwmon chip name ("applesmc", "coretemp", "k10temp") or thermal zone type
    QString label; // the feature label ("TC0P", "Package id 0") or "temp1" when unlabelled
    Kind kind = Temperature;
    int index = 0; // the feature's number as the driver numbers it (fan1 -> 1)
    double value = 0; // degrees Celsius or revolutions per minute
    bool fromThermalZone = false;
};

class SensorSource
{
public:
    virtual ~SensorSource() = default;
    // Fills out (cleared first) with every reading available now.
    virtual void readAll(std::vector<SensorReading> &out) = 0;
    // Writes a fan setting of a chip: attribute "manual" (0 or 1) or "output"
    // (the target speed) of fan number index as the driver numbers it. Empty
    // on success, else why not, in words a user can act on.
    virtual QString writeFan(const QString &chip, int index, const char *attribute, qint64 value);
};

// Reads <root>/sys/class/hwmon/hwmon*/{name,temp*_input,temp*_label,fan*_*} and
// <root>/sys/class/thermal/thermal_zone*/{type,temp}.
// The folders are listed (and labels read) once and again every half minute,
// or after a file went away; a read in between opens only the value files.
class SysfsSensorSource : public SensorSource
{
public:
    explicit SysfsSensorSource(const QString &root = QString());
    void readAll(std::vector<SensorReading> &out) override;
    QString writeFan(const QString &chip, int index, const char *attribute, qint64 value) override;

private:
    void discover();
    QString m_root;
    std::vector<SensorReading> m_templates; // chip, label, kind, index of each value file
    std::vector<QByteArray> m_paths;        // the value file of each template
    qint64 m_discoveredAt = 0;
    bool m_stale = true;
};

// libsensors when the build has it (hwmon chips), plus the thermal zones from
// sysfs; falls back to SysfsSensorSource when libsensors finds no chip.
class LibSensorsSource : public SensorSource
{
public:
    LibSensorsSource();
    void readAll(std::vector<SensorReading> &out) override;
    QString writeFan(const QString &chip, int index, const char *attribute, qint64 value) override;
    static bool available();

private:
    SysfsSensorSource m_sysfs;
    std::vector<SensorReading> m_zoneTemplates;
    std::vector<QByteArray> m_zonePaths;
    bool m_zonesFound = false;
};

// The source the app uses on this machine: libsensors when built in, else sysfs.
// With QUORLET_SYSFS_ROOT set (tests of the sensor tool) sysfs under that root.
SensorSource &defaultSensorSource();
