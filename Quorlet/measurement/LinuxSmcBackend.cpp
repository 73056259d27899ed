#include "measurement/LinuxSmcBackend.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <map>
#include <set>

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

QHash<QByteArray, SMCVal_t> LinuxSmcBackend::buildKeys(const std::vector<SensorReading> &readings,
                                                       std::vector<FanId> *fans, FanMemory *memory)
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
    // Fans: applesmc numbers them from 1; other chips count once they have
    // spun (an empty fan header reads 0), and keep their number when they
    // stop. Fan n of the SMC is the n-th fan found.
    FanMemory snapshotOnly;
    FanMemory &remembered = memory ? *memory : snapshotOnly;
    std::map<FanId, int> &fanNumbers = remembered.numbers;
    std::set<FanId> withMaximum;
    for (const SensorReading &r : readings) {
        const auto id = std::make_pair(r.chip, r.index);
        if (r.kind == SensorReading::FanMax)
            withMaximum.insert(id);
        if (r.kind != SensorReading::FanInput)
            continue;
        if (r.value > 0 && std::isfinite(r.value))
            remembered.highest[id] = std::max(remembered.highest[id], r.value);
        if (!isAppleSmc(r.chip) && !(r.value > 0))
            continue;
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
        if (r.kind == SensorReading::FanManual) {
            const bool manual = r.value > 0;
            keys.insert("F" + QByteArray::number(it->second) + "Md", smcMakeUi8(manual ? 1 : 0));
            if (it->second < 2) {
                // The forced-fans mask: bit n for fan n, in byte 1.
                SMCVal_t &mask = keys[QByteArrayLiteral("FS! ")];
                std::memcpy(mask.dataType, "ui16", 4);
                mask.dataSize = 2;
                if (manual)
                    mask.bytes[1] |= std::uint8_t(1u << it->second);
            }
            continue;
        }
        const char *suffix = r.kind == SensorReading::FanInput ? "Ac"
                             : r.kind == SensorReading::FanMin ? "Mn"
                             : r.kind == SensorReading::FanMax ? "Mx"
                             : r.kind == SensorReading::FanSafe ? "Sf"
                                                                : "Tg";
        QByteArray key = "F" + QByteArray::number(it->second) + suffix;
        keys.insert(key, smcMakeFloat(float(r.value)));
    }
    // Without a maximum from the chip, the gauge runs against the highest speed seen.
    for (const auto &[id, number] : fanNumbers) {
        const auto top = remembered.highest.find(id);
        if (number <= 9 && !withMaximum.count(id) && top != remembered.highest.end())
            keys.insert("F" + QByteArray::number(number) + "Mx", smcMakeFloat(float(top->second)));
    }
    keys.insert(QByteArrayLiteral("FNum"), smcMakeUi8(std::uint8_t(std::min<size_t>(fanNumbers.size(), 10))));
    // The key count counts itself, as the controller's does.
    SMCVal_t count;
    std::memcpy(count.dataType, "ui32", 4);
    count.dataSize = 4;
    const std::uint32_t n = std::uint32_t(keys.size() + 1);
    count.bytes[0] = std::uint8_t(n >> 24);
    count.bytes[1] = std::uint8_t(n >> 16);
    count.bytes[2] = std::uint8_t(n >> 8);
    count.bytes[3] = std::uint8_t(n);
    keys.insert(QByteArrayLiteral("#KEY"), count);
    if (fans) {
        fans->assign(fanNumbers.size(), FanId());
        for (const auto &[id, number] : fanNumbers)
            (*fans)[size_t(number)] = id;
    }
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
        m_keys = buildKeys(m_readings, &m_fans, &m_fanMemory);
        m_keyList = m_keys.keys();
        std::sort(m_keyList.begin(), m_keyList.end());
        m_snapshotAt = now;
    }
    m_open = true;
    bool any = false;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it.key() != "FNum" && it.key() != "#KEY" && it.key() != "FS! ") {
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

int LinuxSmcBackend::keyAtIndex(std::uint32_t index, char key[5])
{
    key[0] = 0;
    if (!m_open)
        return ENODEV;
    if (index >= std::uint32_t(m_keyList.size()))
        return ERANGE;
    std::memcpy(key, m_keyList.at(int(index)).constData(), 4);
    key[4] = 0;
    return 0;
}

int LinuxSmcBackend::writeKey(const SMCVal_t &value)
{
    if (!m_open)
        return ENODEV;
    const QByteArray key(value.key, int(strnlen(value.key, 4)));
    struct Write
    {
        int fan;
        const char *attribute;
        qint64 value;
    };
    std::vector<Write> writes;
    // Only keys the back end shows can be written (an absent target is no speed 0).
    if (!m_keys.contains(key)) {
        qWarning().noquote() << "[SMC] no key" << key << "to write on this system";
        return ENOENT;
    }
    const bool perFan = key.size() == 4 && key[0] == 'F' && key[1] >= '0' && key[1] <= '9';
    if (perFan && key.endsWith("Md")) {
        writes.push_back({key[1] - '0', "manual", value.bytes[0] ? 1 : 0});
    } else if (perFan && key.endsWith("Tg")) {
        double speed;
        if (std::memcmp(value.dataType, "flt ", 4) == 0) {
            float f;
            std::memcpy(&f, value.bytes, sizeof f);
            speed = f;
        } else {
            // Two bytes without a type: fixed point with two fraction bits.
            speed = value.bytes[0] * 64 + (value.bytes[1] >> 2);
        }
        if (!(speed >= 0 && speed <= 100000))
            return EINVAL;
        writes.push_back({key[1] - '0', "output", qint64(speed + 0.5)});
    } else if (key == "FS! ") {
        for (int fan = 0; fan < 2 && fan < int(m_fans.size()); ++fan)
            writes.push_back({fan, "manual", (value.bytes[1] >> fan) & 1});
    } else {
        qWarning().noquote() << "[SMC] key" << key << "cannot be written on this system";
        return ENOTSUP;
    }
    int result = 0;
    for (const Write &w : writes) {
        if (w.fan >= int(m_fans.size())) {
            qWarning().noquote() << "[SMC] there is no fan" << w.fan;
            return ENOENT;
        }
        const FanId &id = m_fans[size_t(w.fan)];
        const QString failure = m_source.writeFan(id.first, id.second, w.attribute, w.value);
        if (!failure.isEmpty()) {
            qWarning().noquote() << "[SMC] could not change fan" << w.fan << ":" << failure;
            result = failure.contains(QLatin1String("ermission")) ? EACCES
                     : failure.contains(QLatin1String(" has no ")) ? ENOENT
                                                                  : EIO;
        }
    }
    // The next read shows the fan as it is now.
    m_snapshotAt = 0;
    return result;
}
