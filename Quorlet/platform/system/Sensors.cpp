/*
 * Turns hardware-monitoring and thermal-zone files, or libsensors results, into SensorReading
 * values, dropping implausible numbers, and writes fan settings back through sysfs. The sysfs
 * source works in two stages: a listing finds the value files with their labels, then a read opens
 * just those files and parses their numbers. Later listings go through the runner and reach the
 * reader in a mutex-guarded Listing, which the next readAll empties. The libsensors source holds a
 * sysfs source of its own for fan writes, for applesmc fan settings and as the fallback when no
 * chip is detected.
 */
#include "platform/system/Sensors.h"
#include "platform/Queues.h"
#include "platform/system/FileReader.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <cmath>
#include <climits>
#include <cstdlib>

#ifdef QUORLET_HAVE_SENSORS
#include <sensors/sensors.h>
#endif

namespace {

// "temp3_input" -> kind, index 3; false for attributes that are not read.
bool classify(const QString &file, SensorReading::Kind &kind, int &index)
{
    // In "temp3_input" the underscore at position 5 gives the prefix "temp3" and the suffix
    // "input"; cutting the 4 letters of "temp" leaves the stem "3", which becomes the index.
    const qsizetype underscore = file.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return false;
    const QStringView prefix = QStringView(file).left(underscore);
    const QStringView suffix = QStringView(file).mid(underscore + 1);
    int digits = 0;
    QStringView stem;
    if (prefix.startsWith(QLatin1String("temp"))) {
        stem = prefix.mid(4);
        if (suffix != QLatin1String("input"))
            return false;
        kind = SensorReading::Temperature;
    } else if (prefix.startsWith(QLatin1String("fan"))) {
        stem = prefix.mid(3);
        // Both "target" and "output" end up as FanTarget; a suffix outside this chain, such as
        // "label", makes the caller skip the file.
        if (suffix == QLatin1String("input"))
            kind = SensorReading::FanInput;
        else if (suffix == QLatin1String("min"))
            kind = SensorReading::FanMin;
        else if (suffix == QLatin1String("max"))
            kind = SensorReading::FanMax;
        else if (suffix == QLatin1String("safe"))
            kind = SensorReading::FanSafe;
        else if (suffix == QLatin1String("target") || suffix == QLatin1String("output"))
            kind = SensorReading::FanTarget;
        else if (suffix == QLatin1String("manual"))
            kind = SensorReading::FanManual;
        else
            return false;
    } else {
        return false;
    }
    bool ok = false;
    // An empty or non-numeric stem, as in "temp_input", fails here. kind is already written by
    // then, so callers may use kind and index only after a true result.
    digits = stem.toInt(&ok);
    if (!ok)
        return false;
    index = digits;
    return true;
}

using FoundFiles = std::vector<std::pair<SensorReading, QByteArray>>;

void findHwmonFiles(const QString &dir, const QString &chip, FoundFiles &out)
{
    const QStringList files = QDir(dir).entryList(QDir::Files | QDir::System, QDir::Name);
    for (const QString &file : files) {
        SensorReading r;
        if (!classify(file, r.kind, r.index))
            continue;
        r.chip = chip;
        // fan1_input, fan1_min and fan1_max share the stem "fan1", so they all get the text of
        // fan1_label, or "fan1" itself when that is empty.
        const QString stem = file.left(file.indexOf(QLatin1Char('_')));
        const QByteArray label = SystemFiles::readAttribute(dir + stem + QStringLiteral("_label"));
        r.label = label.isEmpty() ? stem : QString::fromUtf8(label);
        out.emplace_back(r, (dir + file).toLocal8Bit());
    }
}

void findThermalZones(const QString &root, FoundFiles &out)
{
    const QString base = root + QStringLiteral("/sys/class/thermal/");
    const QStringList zones =
        QDir(base).entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::System, QDir::Name);
    for (const QString &zone : zones) {
        const QString dir = base + zone + QLatin1Char('/');
        SensorReading r;
        r.chip = QString::fromUtf8(SystemFiles::readAttribute(dir + QStringLiteral("type")));
        r.label = zone;
        r.kind = SensorReading::Temperature;
        // "thermal_zone" is 12 characters long, so "thermal_zone7" gives 7; toInt gives 0 when the
        // rest is not a number.
        r.index = zone.mid(12).toInt();
        r.fromThermalZone = true;
        out.emplace_back(r, (dir + QStringLiteral("temp")).toLocal8Bit());
    }
}

// Values no sensor gives: a temperature beyond -100..250 °C, a fan beyond
// 0..100000 rpm.
bool plausible(const SensorReading &r)
{
    if (r.kind == SensorReading::Temperature)
        return r.value >= -100.0 && r.value <= 250.0;
    // Needs its own case: a manual value of 2 would pass the speed range below.
    if (r.kind == SensorReading::FanManual)
        return r.value == 0.0 || r.value == 1.0;
    return r.value >= 0.0 && r.value <= 100000.0;
}

// Reads the value files of the templates; false when one could not be read.
bool readValues(const std::vector<SensorReading> &templates, const std::vector<QByteArray> &paths,
                std::vector<SensorReading> &out)
{
    bool allRead = true;
    char buffer[64];
    // Templates and paths belong together by position. Readings are appended to out, never cleared
    // here, so a caller can add them to what it already has.
    for (size_t i = 0; i < templates.size(); ++i) {
        const long n = SystemFiles::readSmall(paths[i].constData(), buffer, sizeof buffer);
        long long raw = 0;
        // A sensor that cannot answer right now (EAGAIN, ENODATA) is left out of this read.
        if (n < 0 || !SystemFiles::parseWholeInteger(buffer, n, raw)) {
            // Only a file that no longer exists makes the result false, which SysfsSensorSource
            // takes as a reason to list again. errno is looked at only after a negative n, when
            // the parser has not run.
            if (n < 0 && errno == ENOENT)
                allRead = false;
            continue;
        }
        SensorReading r = templates[i];
        // sysfs gives temperatures in thousandths of a degree: a raw 45500 becomes 45.5, and
        // 300000 becomes 300.0, which plausible rejects. A fan's 1200 stays 1200 rpm.
        r.value = r.kind == SensorReading::Temperature ? double(raw) / 1000.0 : double(raw);
        if (!plausible(r))
            continue;
        out.push_back(std::move(r));
    }
    return allRead;
}

} // namespace

// Both vectors have the same length and order. Once list() returns it, a Found is const, so it can
// pass from the worker to the reader without copying.
struct SysfsSensorSource::Found
{
    std::vector<SensorReading> templates; // chip, label, kind, index of each value file
    std::vector<QByteArray> paths;        // the value file of each template
};

// The lock guards done and running. It is held through a shared_ptr so that a job can still store
// its result after the source is destroyed.
struct SysfsSensorSource::Listing
{
    std::mutex lock;
    std::shared_ptr<const Found> done; // a finished listing not yet taken
    bool running = false;
};

namespace {
constexpr qint64 kListingPeriodMs = 30000;

// A steady clock keeps the listing period right when the wall clock is set forward or back.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

std::shared_ptr<const SysfsSensorSource::Found> SysfsSensorSource::list(const QString &root)
{
    FoundFiles found;
    const QString base = root + QStringLiteral("/sys/class/hwmon/");
    const QStringList chips =
        QDir(base).entryList({QStringLiteral("hwmon*")}, QDir::Dirs | QDir::System, QDir::Name);
    for (const QString &hw : chips) {
        QString dir = base + hw + QLatin1Char('/');
        QString chip = QString::fromUtf8(SystemFiles::readAttribute(dir + QStringLiteral("name")));
        // The size before the scan tells whether this chip's own folder gave anything; the device
        // folder is tried only if it did not, so one chip is not listed from both.
        const size_t before = found.size();
        findHwmonFiles(dir, chip, found);
        // Older drivers keep their attributes in the device folder.
        if (found.size() == before && QFileInfo::exists(dir + QStringLiteral("device/name"))) {
            if (chip.isEmpty())
                chip = QString::fromUtf8(SystemFiles::readAttribute(dir + QStringLiteral("device/name")));
            findHwmonFiles(dir + QStringLiteral("device/"), chip, found);
        }
    }
    findThermalZones(root, found);
    auto listed = std::make_shared<Found>();
    listed->templates.reserve(found.size());
    listed->paths.reserve(found.size());
    for (auto &f : found) {
        listed->templates.push_back(std::move(f.first));
        listed->paths.push_back(std::move(f.second));
    }
    return listed;
}

// Nothing is listed here: the first readAll does that. An empty runner is replaced by one that
// hands jobs to GlobalQueue.
SysfsSensorSource::SysfsSensorSource(const QString &root, Runner runner)
    : m_root(root)
    , m_runner(runner ? std::move(runner) : Runner([](std::function<void()> job) { GlobalQueue::async(std::move(job)); }))
    , m_listing(std::make_shared<Listing>())
{
}

// A listing still running finishes into its own Listing, which goes with it.
SysfsSensorSource::~SysfsSensorSource() = default;

void SysfsSensorSource::startListing()
{
    {
        // The check and the set happen under one lock, so two listings cannot start together. The
        // lock is released before m_runner is called, because a runner that executes the job at
        // once would otherwise deadlock on it.
        std::lock_guard<std::mutex> guard(m_listing->lock);
        if (m_listing->running)
            return;
        m_listing->running = true;
    }
    // The job captures copies of the shared Listing and the root, not this, so it may outlive the
    // source. It scans the folders before taking the lock, so a read is not held up by a slow
    // listing.
    m_runner([listing = m_listing, root = m_root]() {
        std::shared_ptr<const Found> found = list(root);
        std::lock_guard<std::mutex> guard(listing->lock);
        listing->done = std::move(found);
        listing->running = false;
    });
}

void SysfsSensorSource::readAll(std::vector<SensorReading> &out)
{
    out.clear();
    const qint64 now = monotonicMs();
    {
        // The lock covers only the handover. m_found, m_foundAt and m_stale have no lock, so calls
        // to readAll on one source must not overlap.
        std::lock_guard<std::mutex> guard(m_listing->lock);
        if (m_listing->done) {
            m_found = std::move(m_listing->done);
            m_listing->done.reset();
            // The period counts from the handover, not from the scan. With reads every 2 s and a
            // list from 0 s, the read at 32 s starts a listing, the one at 34 s can take it, and
            // the next starts at 66 s.
            m_foundAt = now;
            m_stale = false;
        }
    }
    if (!m_found) {
        m_found = list(m_root);
        m_foundAt = now;
        m_stale = false;
    } else if (m_stale || now - m_foundAt > kListingPeriodMs) {
        // Chips come and go (a USB device, a driver loaded late): look again now and then.
        startListing();
    }
    // A vanished file costs this read only its own value; the stale mark makes the next read start
    // a listing unless a finished one is waiting.
    if (!readValues(m_found->templates, m_found->paths, out))
        m_stale = true;
}

#ifdef QUORLET_HAVE_SENSORS
namespace {
bool initLibSensors()
{
    // The static runs sensors_init once per process, so a failure is remembered and not retried.
    static const bool ok = sensors_init(nullptr) == 0;
    return ok;
}
} // namespace

bool LibSensorsSource::available()
{
    if (!initLibSensors())
        return false;
    // Starting at 0 asks for the first detected chip; a non-null answer means there is at least
    // one.
    int nr = 0;
    return sensors_get_detected_chips(nullptr, &nr) != nullptr;
}

LibSensorsSource::LibSensorsSource() = default;

void LibSensorsSource::readAll(std::vector<SensorReading> &out)
{
    if (!available()) {
        // The sysfs source clears out and reads the thermal zones too, so nothing needs adding on
        // this path.
        m_sysfs.readAll(out);
        return;
    }
    out.clear();
    int chipNr = 0;
    while (const sensors_chip_name *chip = sensors_get_detected_chips(nullptr, &chipNr)) {
        const QString chipName = QString::fromUtf8(chip->prefix);
        int featureNr = 0;
        while (const sensors_feature *feature = sensors_get_features(chip, &featureNr)) {
            struct Wanted
            {
                sensors_subfeature_type type;
                SensorReading::Kind kind;
            };
            Wanted wanted[4] = {};
            int count = 0;
            if (feature->type == SENSORS_FEATURE_TEMP) {
                wanted[count++] = {SENSORS_SUBFEATURE_TEMP_INPUT, SensorReading::Temperature};
            } else if (feature->type == SENSORS_FEATURE_FAN) {
                wanted[count++] = {SENSORS_SUBFEATURE_FAN_INPUT, SensorReading::FanInput};
                wanted[count++] = {SENSORS_SUBFEATURE_FAN_MIN, SensorReading::FanMin};
                wanted[count++] = {SENSORS_SUBFEATURE_FAN_MAX, SensorReading::FanMax};
            } else {
                continue;
            }
            // The returned label is allocated for the caller, hence the free below; free accepts
            // null when there was no label.
            char *label = sensors_get_label(chip, feature);
            const QString labelText = label ? QString::fromUtf8(label) : QString::fromUtf8(feature->name);
            free(label);
            int index = 0;
            // Skips to the first digit of the feature name: "fan2" gives 2, and a name without
            // digits gives 0.
            const char *digits = feature->name;
            while (*digits && (*digits < '0' || *digits > '9'))
                ++digits;
            index = atoi(digits);
            for (int i = 0; i < count; ++i) {
                const sensors_subfeature *sub = sensors_get_subfeature(chip, feature, wanted[i].type);
                double value = 0;
                // A chip may lack a subfeature, such as a fan minimum, or fail to read it; just
                // that value is left out. libsensors already gives degrees, so no scaling follows.
                if (!sub || sensors_get_value(chip, sub->number, &value) != 0)
                    continue;
                SensorReading r;
                r.chip = chipName;
                r.label = labelText;
                r.kind = wanted[i].kind;
                r.index = index;
                r.value = value;
                if (!std::isfinite(value) || !plausible(r))
                    continue;
                out.push_back(r);
            }
        }
    }
    // libsensors does not give the settings of applesmc fans (manual mode,
    // target speed); the driver's files do.
    if (std::any_of(out.begin(), out.end(), [](const SensorReading &r) {
            return r.kind == SensorReading::FanInput && r.chip == QLatin1String("applesmc");
        })) {
        // A separate vector is needed because readAll clears its argument. Only manual and target
        // readings are taken over, since the fan speeds are in out already.
        std::vector<SensorReading> files;
        m_sysfs.readAll(files);
        for (SensorReading &r : files)
            if (r.chip == QLatin1String("applesmc")
                && (r.kind == SensorReading::FanManual || r.kind == SensorReading::FanTarget))
                out.push_back(std::move(r));
    }
    // The zones are listed on the first call that gets here and kept for the life of the object;
    // later calls only open their value files.
    if (!m_zonesFound) {
        FoundFiles zones;
        findThermalZones(QString(), zones);
        for (auto &z : zones) {
            m_zoneTemplates.push_back(std::move(z.first));
            m_zonePaths.push_back(std::move(z.second));
        }
        m_zonesFound = true;
    }
    readValues(m_zoneTemplates, m_zonePaths, out);
}
#else
bool LibSensorsSource::available()
{
    return false;
}

LibSensorsSource::LibSensorsSource() = default;

void LibSensorsSource::readAll(std::vector<SensorReading> &out)
{
    m_sysfs.readAll(out);
}
#endif

// Default for sources without fan control: the non-empty text tells the caller that nothing was
// written.
QString SensorSource::writeFan(const QString &, int, const char *, qint64)
{
    return QStringLiteral("this sensor source cannot change fans");
}

QString SysfsSensorSource::writeFan(const QString &chip, int index, const char *attribute, qint64 value)
{
    const QString base = m_root + QStringLiteral("/sys/class/hwmon/");
    const QString file = QStringLiteral("fan%1_%2").arg(index).arg(QLatin1String(attribute));
    // The chip is looked up by name on each write, not taken from the last listing, so a write
    // needs no earlier readAll.
    const QStringList chips =
        QDir(base).entryList({QStringLiteral("hwmon*")}, QDir::Dirs | QDir::System, QDir::Name);
    for (const QString &hw : chips) {
        for (const QString &sub : {QString(), QStringLiteral("device/")}) {
            const QString dir = base + hw + QLatin1Char('/') + sub;
            // Both the chip name and the fan file must match in the same folder. For chip
            // "applesmc", index 1 and attribute "output", the file sought is fan1_output.
            if (QString::fromUtf8(SystemFiles::readAttribute(dir + QStringLiteral("name"))) != chip)
                continue;
            const QString path = dir + file;
            if (!QFileInfo::exists(path))
                continue;
            // The first matching file settles the result: a failed write is returned at once and
            // no further chip of that name is tried.
            const QString failure = SystemFiles::writeAttribute(path, QByteArray::number(value));
            if (failure.isEmpty())
                return QString();
            // Leaving off the first letter matches both "Permission" and "permission".
            if (failure.contains(QLatin1String("ermission")))
                return QStringLiteral("%1: %2 (changing fans needs write access to the %3 files, which only "
                                      "root has unless a udev rule grants it)")
                    .arg(path, failure, chip);
            return path + QStringLiteral(": ") + failure;
        }
    }
    return QStringLiteral("%1 has no %2 to change").arg(chip.isEmpty() ? QStringLiteral("this machine") : chip, file);
}

#ifdef QUORLET_HAVE_SENSORS
QString LibSensorsSource::writeFan(const QString &chip, int index, const char *attribute, qint64 value)
{
    // libsensors only reads: settings go through the driver's files.
    return m_sysfs.writeFan(chip, index, attribute, value);
}
#else
QString LibSensorsSource::writeFan(const QString &chip, int index, const char *attribute, qint64 value)
{
    return m_sysfs.writeFan(chip, index, attribute, value);
}
#endif

SensorSource &defaultSensorSource()
{
    // The variable is read on the first call only, so it must be set before then. Only the source
    // that is chosen gets constructed, and all callers share it.
    static const QString root = QString::fromLocal8Bit(qgetenv("QUORLET_SYSFS_ROOT"));
    if (!root.isEmpty()) {
        static SysfsSensorSource fixture(root);
        return fixture;
    }
    static LibSensorsSource source;
    return source;
}
