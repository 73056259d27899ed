/*
 * Works out one whole temperature for the machine from its processor brand text and its sensors.
 * The brand selects a chip family, the family selects a list of SMC keys, and the mean of those
 * that can be read is the first choice. If that gives nothing, single fallback keys are tried, and
 * after them the raw sensor readings ranked by how likely they are to belong to the processor. A
 * step passes on to the next when its result is missing or not positive, and -1 means that none
 * succeeded.
 */
#include "measurement/SensorToolTemperature.h"

#include "measurement/SMC.h"
#include "measurement/LinuxSmcBackend.h"
#include "measurement/SensorToolSMC.h"

#include <cmath>
#include <cstring>

namespace SensorTool {

QString platformName(Platform p)
{
    static const char *const names[] = {"m1", "m1Pro", "m1Max", "m1Ultra", "m2", "m2Pro",
                                        "m2Max", "m2Ultra", "m3", "m3Pro", "m3Max", "m3Ultra"};
    return QString::fromLatin1(names[int(p)]);
}

Family familyOf(Platform p)
{
    // Relies on the enum order of four models per family: m2Max is 6, and 6 / 4 = 1 is M2. A model
    // added out of step would shift the families after it.
    return Family(int(p) / 4);
}

Platform detectPlatform(const QString &brand)
{
    QString text = brand;
    for (const char *noise : {"(TM)", "(R)", "CPU", "@"})
        text.remove(QLatin1String(noise), Qt::CaseInsensitive);
    text = text.simplified().toLower();
    int family;
    if (text.contains(QLatin1String("m1")))
        family = 0;
    else if (text.contains(QLatin1String("m2")))
        family = 1;
    else if (text.contains(QLatin1String("m3")))
        family = 2;
    else
        return Platform::m1;
    // Without a variant word the base model is kept. "Apple M2 Max" has family 1 and variant 2, so
    // it becomes 1 * 4 + 2 = 6, m2Max.
    int variant = 0;
    if (text.contains(QLatin1String("pro")))
        variant = 1;
    else if (text.contains(QLatin1String("max")))
        variant = 2;
    else if (text.contains(QLatin1String("ultra")))
        variant = 3;
    return Platform(family * 4 + variant);
}

QStringList temperatureKeys(Family family)
{
    switch (family) {
    case Family::M1:
        return {QStringLiteral("Tp09"), QStringLiteral("Tp0T"), QStringLiteral("Tp01"), QStringLiteral("Tp05"),
                QStringLiteral("Tp0D"), QStringLiteral("Tp0H"), QStringLiteral("Tp0L"), QStringLiteral("Tp0P"),
                QStringLiteral("Tp0X"), QStringLiteral("Tp0b")};
    case Family::M2:
        return {QStringLiteral("Tp1h"), QStringLiteral("Tp1t"), QStringLiteral("Tp1p"), QStringLiteral("Tp1l"),
                QStringLiteral("Tp01"), QStringLiteral("Tp05"), QStringLiteral("Tp09"), QStringLiteral("Tp0D"),
                QStringLiteral("Tp0X"), QStringLiteral("Tp0b"), QStringLiteral("Tp0f"), QStringLiteral("Tp0j")};
    case Family::M3:
        return {QStringLiteral("Te05"), QStringLiteral("Te0L"), QStringLiteral("Te0P"), QStringLiteral("Te0S"),
                QStringLiteral("Tf04"), QStringLiteral("Tf09"), QStringLiteral("Tf0A"), QStringLiteral("Tf0B"),
                QStringLiteral("Tf0D"), QStringLiteral("Tf0E"), QStringLiteral("Tf44"), QStringLiteral("Tf49"),
                QStringLiteral("Tf4A"), QStringLiteral("Tf4B"), QStringLiteral("Tf4D"), QStringLiteral("Tf4E")};
    }
    return {};
}

QStringList fallbackKeys()
{
    return {QStringLiteral("TC0D"), QStringLiteral("TC0E"), QStringLiteral("TC0F"), QStringLiteral("TC0P"),
            QStringLiteral("TC0H")};
}

float smcTemperature(const QStringList &familyKeys, const KeyReader &read)
{
    double sum = 0;
    int count = 0;
    for (const QString &key : familyKeys) {
        // Keys without a finite value are left out of the divisor too: readings of 50 and 54 with
        // a third key missing give 104 / 2 = 52.
        if (const std::optional<double> v = read(key); v && std::isfinite(*v)) {
            sum += *v;
            ++count;
        }
    }
    // The mean is taken only when there is something to divide by.
    if (count > 0 && sum != 0)
        return float(sum / count);
    for (const QString &key : fallbackKeys()) {
        // The first usable key wins here, with no averaging. The limit of 110 applies to these
        // keys only, not to the family mean.
        if (const std::optional<double> v = read(key); v && std::isfinite(*v) && *v < 110)
            return float(*v);
    }
    return -1.f;
}

namespace {
// Preference of the chip sensors when no SMC key gives a value.
int rank(const SensorReading &r)
{
    // A lower rank is better. Readings that map to an SMC key come first, 0 from a chip and 1 from
    // a thermal zone, ahead of any match by chip name.
    if (!LinuxSmcBackend::mappedKeys(r).isEmpty())
        return r.fromThermalZone ? 1 : 0;
    const QString chip = r.chip.toLower();
    if (chip.contains(QLatin1String("cpu")) || chip.contains(QLatin1String("soc")) || chip == QLatin1String("coretemp")
        || chip == QLatin1String("k10temp"))
        return 2;
    // Unrecognised sensors come last: 3 for other chips and 4 for other thermal zones.
    return r.fromThermalZone ? 4 : 3;
}
} // namespace

float sensorTemperature(const std::vector<SensorReading> &readings)
{
    const SensorReading *best = nullptr;
    for (const SensorReading &r : readings) {
        // Truncation comes before the test, so a reading of 0.9 counts as 0 and is dropped.
        if (r.kind != SensorReading::Temperature || !std::isfinite(r.value) || std::trunc(r.value) <= 0)
            continue;
        // The strict comparison keeps the earliest reading among those of equal rank.
        if (!best || rank(r) < rank(*best))
            best = &r;
    }
    return best ? float(std::trunc(best->value)) : -1.f;
}

long computeTemperature(const QString &brand, SensorSource &source)
{
    const Platform platform = detectPlatform(brand);
    // One connection for the run; keys it does not know read as none.
    SMC connection(std::make_shared<LinuxSmcBackend>(source));
    // The reader holds connection by reference and must not outlive this function.
    const KeyReader read = [&connection](const QString &key) { return connection.numberForKey(key); };
    const float smc = smcTemperature(temperatureKeys(familyOf(platform)), read);
    // The finite test comes first because converting a NaN or an infinity to long is undefined.
    long n = std::isfinite(smc) ? long(std::trunc(smc)) : -1;
    // Truncation can turn a small positive value into 0, so 0.7 also leads to the sensor readings.
    if (n <= 0) {
        std::vector<SensorReading> readings;
        source.readAll(readings);
        const float other = sensorTemperature(readings);
        n = std::isfinite(other) ? long(std::trunc(other)) : -1;
    }
    return n <= 0 ? -1 : n;
}

} // namespace SensorTool
