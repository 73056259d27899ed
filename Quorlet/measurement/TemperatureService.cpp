/*
 * One fixed table drives everything here: the name lookup, the ordered key list and the readings
 * all loop over it, so a new row extends all three. The lookup and the list are built once, on
 * first use, and returned by reference, while readings are taken afresh with one connection opened
 * before the loop and closed after it.
 */
#include "measurement/TemperatureService.h"

#include "measurement/SMC.h"

namespace {
struct KeyName
{
    const char *key;
    const char *name;
};
// The order here is the fixed visiting order of the main-key choice.
constexpr KeyName table[] = {
    {"TC0D", "CPU 1 Package"},  {"TC0P", "CPU 1 Proximity"},     {"TCAD", "CPU 1 Package Alt."},
    {"TC0H", "CPU 1 Heatsink"}, {"TCAH", "CPU 1 Heatsink Alt."}, {"TCBH", "CPU 2 Heatsink Alt."},
    {"PMU2 TR1l", "m1"},
};
} // namespace

const QHash<QString, QString> &TemperatureService::allTemeperaturesKeys() const
{
    static const QHash<QString, QString> keys = [] {
        QHash<QString, QString> h;
        for (const KeyName &k : table)
            h.insert(QString::fromLatin1(k.key), QString::fromLatin1(k.name));
        return h;
    }();
    return keys;
}

// QHash has no dependable iteration order, so callers that need one take this list.
const QStringList &TemperatureService::orderedKeys() const
{
    static const QStringList keys = [] {
        QStringList l;
        for (const KeyName &k : table)
            l.append(QString::fromLatin1(k.key));
        return l;
    }();
    return keys;
}

QHash<QString, int> TemperatureService::getAllSystemTemperatures()
{
    QHash<QString, int> values;
    openSmcConnection();
    for (const KeyName &k : table) {
        SMCVal_t value;
        readSmcKey(k.key, value);
        values.insert(QString::fromLatin1(k.key), SMCWrapperService::convertToNumber(value));
    }
    closeSmcConnection();
    return values;
}
