#include "measurement/LinuxSmcBackend.h"

#include <QDateTime>
#include <QSet>
#include <cstring>
#include <map>

namespace {

bool isAppleSmc(const QString &chip)
{
    return chip.compare(QLatin1String("applesmc"), Qt::CaseInsensitive) == 0;
}

struct ChipRule
{
    const char *chip;  // hwmon name or thermal zone type
    const char *label; // feature label, or null for any
    bool cpu;          // stands for the processor (else a board sensor)
};

// Temperatures that stand for the processor on machines without an SMC.
constexpr ChipRule rules[] = {
    {"coretemp", "Package id 0", true},  {"k10temp", "Tctl", true},     {"k10temp", "Tdie", true},
    {"zenpower", "Tdie", true},          {"cpu_thermal", nullptr, true}, {"cpu-thermal", nullptr, true},
    {"soc_thermal", nullptr, true},      {"cpu0-thermal", nullptr, true}, {"x86_pkg_temp", nullptr, true},
    {"acpitz", nullptr, false},
};

} // namespace

QList<QByteArray> LinuxSmcBackend::mappedKeys(const SensorReading &reading)
{
    if (reading.kind != SensorReading::Temperature)
        return {};
    for (const ChipRule &rule : rules) {
        if (reading.chip.compare(QLatin1String(rule.chip), Qt::CaseInsensitive) != 0)
            continue;
        if (rule.label && reading.label.compare(QLatin1String(rule.label), Qt::CaseInsensitive) != 0)
            continue;
        // The package sensor is both the "proximity" and the "package" key the app shows;
        // a board sensor only stands in for the heatsink.
        if (rule.cpu)
            return {QByteArrayLiteral("TC0P"), QByteArrayLiteral("TC0D")};
        return {QByteArrayLiteral("TC0H")};
    }
    return {};
}

QHash<QByteArray, SMCVal_t> LinuxSmcBackend::buildKeys(const std::vector<SensorReading> &readings)
{
    QHash<QByteArray, SMCVal_t> keys;
    // Thermal zones first, then other chips, then the SMC's own keys: a later
    // pass overrides an earlier one, so a key the SMC itself gives always wins.
    for (int pass = 0; pass < 3; ++pass) {
        for (const SensorReading &r : readings) {
            if (r.kind != SensorReading::Temperature)
                continue;
            const int readingPass = r.fromThermalZone ? 0 : isAppleSmc(r.chip) ? 2 : 1;
            if (readingPass != pass)
                continue;
            if (pass == 2) {
                if (r.label.size() == 4)
                    keys.insert(r.label.toLatin1(), smcMakeSp78(r.value));
                continue;
            }
            for (const QByteArray &key : mappedKeys(r))
                keys.insert(key, smcMakeSp78(r.value));
        }
    }
    // Fans: applesmc numbers them from 1; other chips count only when they spin
    // (an empty fan header reads 0). Fan n of the SMC is the n-th fan found.
    std::map<std::pair<QString, int>, int> fanNumbers;
    for (const SensorReading &r : readings) {
        if (r.kind != SensorReading::FanInput)
            continue;
        if (!isAppleSmc(r.chip) && !(r.value > 0))
            continue;
        const auto id = std::make_pair(r.chip, r.index);
        if (!fanNumbers.count(id)) {
            const int n = int(fanNumbers.size());
            fanNumbers.emplace(id, n);
        }
    }
    for (const SensorReading &r : readings) {
        if (r.kind == SensorReading::Temperature)
            continue;
        const auto it = fanNumbers.find(std::make_pair(r.chip, r.index));
        if (it == fanNumbers.end() || it->second > 9)
            continue;
        const char *suffix = r.kind == SensorReading::FanInput ? "Ac"
                             : r.kind == SensorReading::FanMin ? "Mn"
                             : r.kind == SensorReading::FanMax ? "Mx"
                             : r.kind == SensorReading::FanSafe ? "Sf"
                                                                : "Tg";
        QByteArray key = "F" + QByteArray::number(it->second) + suffix;
        keys.insert(key, smcMakeFloat(float(r.value)));
    }
    keys.insert(QByteArrayLiteral("FNum"), smcMakeUi8(std::uint8_t(std::min<size_t>(fanNumbers.size(), 10))));
    return keys;
}

LinuxSmcBackend::LinuxSmcBackend(SensorSource &source)
    : m_source(source)
{
}

int LinuxSmcBackend::open()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_snapshotAt == 0 || now - m_snapshotAt > 250 || now < m_snapshotAt) {
        m_source.readAll(m_readings);
        m_keys = buildKeys(m_readings);
        m_snapshotAt = now;
    }
    m_open = true;
    bool any = false;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it.key() != "FNum") {
            any = true;
            break;
        }
    }
    return any ? 0 : 1;
}

void LinuxSmcBackend::close()
{
    m_open = false;
}

int LinuxSmcBackend::readKey(const char *key, SMCVal_t &value)
{
    value = SMCVal_t();
    if (!m_open)
        return 1;
    // The controller takes the first four characters of a key ("PMU2 TR1l" -> "PMU2").
    const QByteArray k = QByteArray(key, int(strnlen(key, 4)));
    const auto it = m_keys.constFind(k);
    if (it == m_keys.constEnd())
        return 1;
    value = it.value();
    std::memcpy(value.key, k.constData(), size_t(k.size()));
    return 0;
}
