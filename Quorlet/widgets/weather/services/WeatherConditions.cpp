/*
 * Turns a weather reading into what is shown: a status number for its condition word, a rounded
 * temperature text and the path of a condition picture. The picture lookup takes the status the
 * reading carries, or the one derived from its word, builds an image name from it and searches a
 * table made once from the bundled files. A substitute table, while one is set, is used in place
 * of the bundled one.
 */
#include "widgets/weather/services/WeatherConditions.h"

#include "widgets/weather/services/WeatherSettings.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <cmath>

namespace WeatherConditions {

namespace {

// Not owned: lookups read through this pointer, so the table it points to must stay alive until
// null is set again.
const QHash<QString, QString> *g_testTable = nullptr;

} // namespace

int conditionStatus(const WeatherItemObject &item)
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        // The words must be written in lower case, because the lookup lowers the reading's text
        // first: "HeavyRain" becomes "heavyrain" and gives 1183.
        auto row = [&t](int status, std::initializer_list<const char *> words) {
            for (const char *word : words)
                t.insert(QString::fromLatin1(word), status);
        };
        row(1000, {"clear", "mostlyclear", "sunflurries", "sunshowers", "hot"});
        row(1003, {"partlycloudy", "mostlycloudy", "windy", "breezy"});
        row(1006, {"cloudy"});
        row(1135, {"haze", "foggy", "smoky"});
        row(1168, {"freezingdrizzle", "blowingdust"});
        row(1183, {"drizzle", "heavyrain", "rain", "flurries", "freezingrain"});
        row(1204, {"heavysnow", "sleet", "snow", "blizzard", "blowingsnow", "hail", "wintrymix"});
        row(1273, {"scatteredthunderstorms", "frigid", "hurricane", "isolatedthunderstorms", "tropicalstorm",
                   "strongstorms", "thunderstorms"});
        return t;
    }();
    return table.value(item.textValue().toLower(), 1000);
}

QString temperature(const WeatherItemObject &item, const QLocale &locale)
{
    // A number out of range is no temperature (and would not convert to a
    // whole number).
    if (!isWeatherCelsius(item.tempC()))
        return QString();
    // Only the US variant of the imperial system counts; a locale with the UK variant gets
    // Celsius.
    const bool fahrenheit = locale.measurementSystem() == QLocale::ImperialUSSystem;
    // The conversion comes before the rounding, so no precision is lost: 21.4 °C is 70.52 and
    // shows as 71 °F, while rounding first would give 21 and then 69.8, shown as 70 °F.
    const double value = fahrenheit ? item.tempC() * 9.0 / 5.0 + 32.0 : item.tempC();
    // nearbyint rounds in the current mode: to nearest, halves to even.
    const qint64 whole = qint64(std::nearbyint(value));
    return locale.toString(whole) + (fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C"));
}

const QHash<QString, QString> &imageTable()
{
    if (g_testTable)
        return *g_testTable;
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // The base name cannot hold an underscore, and the time part is optional.
        // "AWeather_1003_Light_Day.svg" is entered as "AWeather status=1003, Theme=Light,
        // Time=Day"; files that do not fit are skipped.
        static const QRegularExpression pattern(
            QStringLiteral("^([A-Za-z0-9]+)_(\\d+)_(Light|Dark)(?:_(Day|Night))?\\.svg$"));
        QDirIterator it(QStringLiteral(":/images/weather"), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const QRegularExpressionMatch m = pattern.match(it.fileName());
            if (!m.hasMatch())
                continue;
            QString name = QStringLiteral("%1 status=%2, Theme=%3").arg(m.captured(1), m.captured(2), m.captured(3));
            if (!m.captured(4).isEmpty())
                name += QStringLiteral(", Time=") + m.captured(4);
            t.insert(name, path);
        }
        return t;
    }();
    return table;
}

void setImageTableForTesting(const QHash<QString, QString> *table) { g_testTable = table; }

QString imageForConditionWithBaseName(const WeatherItemObject &item, const QString &baseName, bool isWhite)
{
    // These two base names use the Light pictures whatever isWhite says; for the others isWhite
    // selects Dark.
    const bool light = baseName == QLatin1String("AWeather") || baseName == QLatin1String("Weather8") || !isWhite;
    const QString theme = light ? QStringLiteral("Light") : QStringLiteral("Dark");
    // The forecast service's readings carry their status; the others derive it.
    const int status = item.conditionNumber().value_or(conditionStatus(item));
    // This text must match the names built in imageTable() character for character, spaces and
    // commas included, or the lookup misses.
    const QString name = QStringLiteral("%1 status=%2, Theme=%3").arg(baseName).arg(status).arg(theme);
    const QHash<QString, QString> &table = imageTable();
    if (const auto it = table.constFind(name); it != table.constEnd())
        return *it;
    const QString timed = name + QStringLiteral(", Time=") + (item.isDay() ? QStringLiteral("Day") : QStringLiteral("Night"));
    if (const auto it = table.constFind(timed); it != table.constEnd())
        return *it;
    WeatherSettings::logOnce(QStringLiteral("no condition image \"%1\"").arg(timed));
    return QString();
}

} // namespace WeatherConditions
