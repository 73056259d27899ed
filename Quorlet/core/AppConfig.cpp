/*
 * Fills configuration objects in two steps: the constructor sets the built-in values, then decode
 * overlays what a JSON object holds under the right key and type. The small readers at the top
 * leave their target alone on a missing or mistyped entry, which is what lets a partial object
 * work. Widget availability also draws on a process-wide key list, which has to be filled before a
 * WidgetConfig is constructed.
 */
#include "core/AppConfig.h"

#include <QJsonValue>
#include <cmath>

namespace {

void readBool(const QJsonObject &json, const char *key, bool &out)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isBool())
        out = v.toBool();
}

// JSON numbers are read as doubles here, so a value counts as an integer only when it is finite
// and has no fraction: 7200 is taken, 7200.5 leaves out unchanged.
void readInteger(const QJsonObject &json, const char *key, qint64 &out)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() == std::floor(v.toDouble()))
        out = static_cast<qint64>(v.toDouble());
}

// A dictionary of text to Boolean replaces the default as a whole; entries that
// are not Booleans are left out.
void readFlags(const QJsonObject &json, const char *key, QMap<QString, bool> &out)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isObject())
        return;
    QMap<QString, bool> flags;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isBool())
            flags.insert(it.key(), it.value().toBool());
    // An object without a single Boolean still replaces the map, leaving it empty, and lookups
    // then answer false.
    out = flags;
}

// The index is the widget type number, so the order matters: 0 is Clock, 13 is NetworkSpeed, and
// 14 is past the end and becomes "Other" in keyForType.
const char *const kWidgetKeys[] = {"Clock", "Calendar", "Battery", "Player", "HDD", "Processes", "FAN",
                                   "RAM",   "CPU",      "Events",  "Weather", "Stock", "NetworkData",
                                   "NetworkSpeed"};

} // namespace

std::unique_ptr<WeatherConfig> WeatherConfig::fromJson(const QJsonObject &json)
{
    auto c = makeDefault();
    c->decode(json);
    return c;
}

void WeatherConfig::decode(const QJsonObject &json)
{
    readInteger(json, "updateRate", updateRate);
    readBool(json, "useAppleWeather", useAppleWeather);
}

std::unique_ptr<PluginConfig> PluginConfig::fromJson(const QJsonObject &json)
{
    auto c = makeDefault();
    c->decode(json);
    return c;
}

void PluginConfig::decode(const QJsonObject &json)
{
    readBool(json, "showAtSettings", showAtSettings);
    readBool(json, "showAtWindow", showAtWindow);
}

SkinsConfig::SkinsConfig()
{
    // Types 5, 6, 11 and 12 are stored as false rather than left out. A lookup answers the same
    // either way, but the map then lists all 17 types.
    for (int type = 0; type <= 16; ++type)
        availableSkins.insert(QString::number(type), !(type == 5 || type == 6 || type == 11 || type == 12));
}

std::unique_ptr<SkinsConfig> SkinsConfig::fromJson(const QJsonObject &json)
{
    auto c = makeDefault();
    c->decode(json);
    return c;
}

void SkinsConfig::decode(const QJsonObject &json) { readFlags(json, "availableSkins", availableSkins); }

bool SkinsConfig::isAvailableWithType(quint64 type) const
{
    return availableSkins.value(QString::number(type), false);
}

namespace {
// A function-local static is built on first use, so registrations that run during static
// initialisation find a live list whatever the order of the source files.
QStringList &keysOfferedByDefault()
{
    static QStringList keys;
    return keys;
}
} // namespace

void WidgetConfig::offerByDefault(const QStringList &keys)
{
    for (const QString &key : keys)
        if (!keysOfferedByDefault().contains(key))
            keysOfferedByDefault().append(key);
}

WidgetConfig::WidgetConfig()
{
    for (const char *key : {"Clock", "Calendar", "Battery", "Player", "HDD", "Processes", "FAN", "RAM", "CPU",
                            "Events", "Stock", "Weather", "NetworkSpeed", "NetworkData"})
        availableWidgets.insert(QLatin1String(key), true);
    // The list is read at construction, so a key offered later appears only in objects made after
    // that.
    for (const QString &key : keysOfferedByDefault())
        availableWidgets.insert(key, true);
    availableWidgets.insert(QStringLiteral("Other"), false);
}

std::unique_ptr<WidgetConfig> WidgetConfig::fromJson(const QJsonObject &json)
{
    auto c = makeDefault();
    c->decode(json);
    return c;
}

void WidgetConfig::decode(const QJsonObject &json) { readFlags(json, "availableWidgets", availableWidgets); }

QString WidgetConfig::keyForType(int widgetType)
{
    if (widgetType < 0 || widgetType >= int(std::size(kWidgetKeys)))
        return QStringLiteral("Other");
    return QLatin1String(kWidgetKeys[widgetType]);
}

bool WidgetConfig::isAvailableWithType(int widgetType) const
{
    return availableWidgets.value(keyForType(widgetType), false);
}
