#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// One power source (battery) as the battery figures need it. Capacities are
// percentages of the design full charge when the source only gives a charge
// level, which is how the desktop battery applets show them as well.
struct PowerSource
{
    QString name;
    int currentCapacity = 0;
    int maxCapacity = 0;
    bool isCharging = false;
    bool onExternalPower = true; // false only while running on the battery
    int timeToFullMinutes = -1;  // -1 while unknown
    int timeToEmptyMinutes = -1;

    // No battery runs or charges for longer than this; a longer estimate
    // comes from a rate near zero or a garbled number and is no estimate.
    static constexpr double kMaxEstimateMinutes = 7 * 24 * 60;
    // Whole minutes of an estimate, -1 when it is out of range (or NaN).
    static int estimateMinutes(double minutes);
};

// Where the power sources come from; refresh() takes a new snapshot.
class PowerSourceProvider
{
public:
    virtual ~PowerSourceProvider() = default;
    virtual void refresh() = 0;
    virtual const std::vector<PowerSource> &sources() const = 0;
};

// Batteries from <root>/sys/class/power_supply (type "Battery"), with external
// power from the "Mains"/"USB" supplies.
class SysfsPowerSources : public PowerSourceProvider
{
public:
    explicit SysfsPowerSources(const QString &root = QString());
    void refresh() override;
    const std::vector<PowerSource> &sources() const override { return m_sources; }

private:
    QString m_root;
    std::vector<PowerSource> m_sources;
};

// Batteries from UPower on the system bus. Properties are fetched once and then
// kept current from its PropertiesChanged signals, so refresh() costs nothing.
class UPowerPowerSources : public QObject, public PowerSourceProvider
{
    Q_OBJECT
public:
    // Null when UPower is not on the system bus.
    static std::unique_ptr<UPowerPowerSources> connect();
    void refresh() override {}
    const std::vector<PowerSource> &sources() const override { return m_sources; }

private:
    UPowerPowerSources() = default;
    void reload();
    Q_SLOT void onPropertiesChanged();
    Q_SLOT void onDevicesChanged();
    std::vector<PowerSource> m_sources;
};

// UPower when it runs, else sysfs; with QUORLET_SYSFS_ROOT set, sysfs under that root.
std::unique_ptr<PowerSourceProvider> makeDefaultPowerSourceProvider();
