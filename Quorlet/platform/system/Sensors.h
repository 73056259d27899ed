#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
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
// Only the first listing is made by the reader, which has nothing to read
// before it: later ones list the folders on a worker (with thousands of
// sensors a listing takes the better part of a second) while reads go on with
// the last list, which the finished listing then replaces whole. One listing
// at a time.
class SysfsSensorSource : public SensorSource
{
public:
    // Runs a job on a worker thread; GlobalQueue's by default.
    using Runner = std::function<void(std::function<void()>)>;
    explicit SysfsSensorSource(const QString &root = QString(), Runner runner = Runner());
    ~SysfsSensorSource() override;
    void readAll(std::vector<SensorReading> &out) override;
    QString writeFan(const QString &chip, int index, const char *attribute, qint64 value) override;
    // Lists the folders again, as the half-minute period does.
    void rediscover() { m_stale = true; }

private:
    struct Found;
    struct Listing;
    // Everything below root's sysfs that can be read, in one immutable list.
    static std::shared_ptr<const Found> list(const QString &root);
    void startListing();
    QString m_root;
    Runner m_runner;
    std::shared_ptr<const Found> m_found; // what reads open, until a new listing replaces it
    std::shared_ptr<Listing> m_listing;   // shared with the worker that lists
    qint64 m_foundAt = 0;                 // monotonic milliseconds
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
