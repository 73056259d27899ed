#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QString>
#include <functional>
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

    bool operator==(const PowerSource &) const = default;
};

// Where the power sources come from; refresh() takes a new snapshot.
//
// A provider that hears of changes by itself (UPower's signals) says so with
// reportsChanges() and calls the change handler, on the main thread, after its
// sources changed; refresh() then reads nothing new. A provider that does not
// (sysfs files) learns of a change only when refresh() reads again.
class PowerSourceProvider
{
public:
    virtual ~PowerSourceProvider() = default;
    virtual void refresh() = 0;
    virtual const std::vector<PowerSource> &sources() const = 0;
    // True while every change of sources() reaches the change handler.
    virtual bool reportsChanges() const { return false; }
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

protected:
    void notifyChanged()
    {
        if (m_changed)
            m_changed();
    }

private:
    std::function<void()> m_changed;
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

// Batteries from UPower on the system bus; until it has answered (or for good
// when it never does) those of the fallback (sysfs). No call waits: the
// device list is asked once, then each device's properties once, and after
// that UPower's PropertiesChanged signals carry the values that changed, so
// refresh() costs nothing. A signal that only invalidates a value makes one
// more question for that device; devices added or removed make the list be
// read again. Bursts are coalesced: at most one question for the list and
// one per device are on their way at any time. Once UPower has answered, the
// change handler is called whenever the batteries' values change (and once
// when UPower's answer takes over from the fallback); until then changes
// are only seen by refresh(), which reads the fallback again.
class UPowerPowerSources : public QObject, public PowerSourceProvider
{
    Q_OBJECT
public:
    static constexpr int kMaxDevices = 32;
    static constexpr int kCallTimeoutMs = 5000;

    UPowerPowerSources(const QDBusConnection &bus, std::unique_ptr<PowerSourceProvider> fallback);
    ~UPowerPowerSources() override;
    void refresh() override;
    const std::vector<PowerSource> &sources() const override;
    bool reportsChanges() const override { return m_answered; }
    // UPower listed its devices and each has answered (or failed) once.
    bool hasAnswered() const { return m_answered; }

private:
    void enumerate();
    void fetch(const QString &path);
    void rebuild();
    Q_SLOT void onPropertiesChanged(const QDBusMessage &message);
    Q_SLOT void onDevicesChanged();

    QDBusConnection m_bus;
    std::unique_ptr<PowerSourceProvider> m_fallback;
    bool m_answered = false;
    bool m_enumerated = false;
    bool m_enumerating = false;
    bool m_enumerateAgain = false;
    QStringList m_paths;                 // in UPower's order
    QHash<QString, QVariantMap> m_props; // per device, the values read
    QSet<QString> m_fetching;
    QSet<QString> m_fetchAgain;
    std::vector<PowerSource> m_sources;
};

// UPower when it runs, else sysfs; with QUORLET_SYSFS_ROOT set, sysfs under that root.
std::unique_ptr<PowerSourceProvider> makeDefaultPowerSourceProvider();
