/*
 * Holds the two records of a network-data widget, its settings and its running total, and converts
 * both to and from JSON. Setters store first and then post notifications, which is how the view
 * model learns that the total or its dates need saving. Loading and copying write the members
 * directly and so post nothing. Unusable settings numbers are replaced by defaults, whereas a
 * stored total with unusable numbers is refused as a whole.
 */
#include "widgets/networkdata/NetworkDataSettings.h"

#include "measurement/WidgetTrafficData.h"
#include "platform/NotificationCenter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>

namespace {
// Settings changes post without an object. NetworkDataValues passes itself and the changed field's
// name, so a listener can follow one record and tell the fields apart.
void postSettingsDidUpdate(QObject *object = nullptr, const QVariantMap &info = {})
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkSettingsDidUpdateNotification), object, info);
}
} // namespace

// --- settings --------------------------------------------------------------------

NetworkDataSettings::NetworkDataSettings()
    : m_valuesUUID(newStorageKey())
{
}

QString NetworkDataSettings::newStorageKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool NetworkDataSettings::isStorageKey(const QString &key)
{
    // Accepts either case, although newStorageKey makes upper-case keys.
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(key).hasMatch();
}

double NetworkDataSettings::usableChartPeriod(double seconds)
{
    // 0.5, a negative number and NaN all give 60, while 1 stays 1. The result is thus at least one
    // second, and timer steps built on it are not zero.
    return std::isfinite(seconds) && seconds >= 1 ? seconds : 60;
}

double NetworkDataSettings::usableResetInterval(double seconds)
{
    // -5 and infinity become 0, which means that the total is not restarted.
    return std::isfinite(seconds) && seconds >= 0 ? seconds : 0;
}

void NetworkDataSettings::setResetInterval(double seconds)
{
    m_resetInterval = usableResetInterval(seconds);
    // Posted after the member is set, so that listeners read the new value.
    postNeedUpdateWidgets();
    postSettingsDidUpdate();
}

void NetworkDataSettings::setChartPeriod(double seconds)
{
    m_chartPeriod = usableChartPeriod(seconds);
    postNeedUpdateWidgets();
    postSettingsDidUpdate();
}

QJsonObject NetworkDataSettings::toJson() const
{
    return QJsonObject{{QStringLiteral("resetInterval"), m_resetInterval},
                       {QStringLiteral("chartPeriod"), m_chartPeriod},
                       {QStringLiteral("valuesUUID"), m_valuesUUID}};
}

std::shared_ptr<WidgetSettings> NetworkDataSettings::duplicate(const std::shared_ptr<WidgetSettings> &) const
{
    // The constructor has already made a fresh storage key; it is left in place on purpose and
    // only the two numbers are copied.
    auto copy = std::make_shared<NetworkDataSettings>();
    copy->m_resetInterval = m_resetInterval;
    copy->m_chartPeriod = m_chartPeriod;
    return copy;
}

std::shared_ptr<NetworkDataSettings> NetworkDataSettings::fromJson(const QJsonValue &value)
{
    // A value that is no object gives an empty one here, so it fails the type checks below and
    // returns null.
    const QJsonObject o = value.toObject();
    const QJsonValue reset = o.value(QLatin1String("resetInterval"));
    const QJsonValue period = o.value(QLatin1String("chartPeriod"));
    const QJsonValue key = o.value(QLatin1String("valuesUUID"));
    if (!reset.isDouble() || !period.isDouble() || !key.isString())
        return nullptr;
    auto settings = std::make_shared<NetworkDataSettings>();
    settings->m_resetInterval = usableResetInterval(reset.toDouble());
    settings->m_chartPeriod = usableChartPeriod(period.toDouble());
    // An empty key is given a fresh one by the view model; anything else
    // that is no UUID is replaced here.
    const QString k = key.toString();
    settings->m_valuesUUID = k.isEmpty() || isStorageKey(k) ? k : newStorageKey();
    return settings;
}

// --- values ------------------------------------------------------------------------

QDateTime NetworkDataValues::epoch1970()
{
    // Stands for "no start date". On the stored scale of seconds since 2001 it is -978307200, well
    // inside the range decode accepts, so the mark survives saving and loading.
    return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

NetworkDataValues::NetworkDataValues()
    : m_lastUpdateDate(QDateTime::currentDateTimeUtc())
    , m_startDate(epoch1970())
{
}

bool NetworkDataValues::hasNoStartDate() const
{
    return m_startDate == epoch1970();
}

void NetworkDataValues::changed(const char *field)
{
    postSettingsDidUpdate(this, {{QStringLiteral("field"), QString::fromLatin1(field)}});
}

void NetworkDataValues::setTotalData(double bytes)
{
    m_totalData = bytes;
    changed("totalData");
}

void NetworkDataValues::setLastUpdateDate(const QDateTime &date)
{
    m_lastUpdateDate = date;
    changed("lastUpdateDate");
}

void NetworkDataValues::setStartDate(const QDateTime &date)
{
    m_startDate = date;
    changed("startDate");
}

QByteArray NetworkDataValues::encode() const
{
    // The last total data is not stored; a decoded record starts without it.
    const QJsonObject o{{QStringLiteral("totalData"), m_totalData},
                        {QStringLiteral("lastUpdateDate"), TrafficDate::fromDateTime(m_lastUpdateDate)},
                        {QStringLiteral("startDate"), TrafficDate::fromDateTime(m_startDate)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::unique_ptr<NetworkDataValues> NetworkDataValues::decode(const QByteArray &data, QString *error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parse);
    // Sets the error text if the caller wants one and returns null, so each check can end in a
    // single return.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (parse.error != QJsonParseError::NoError)
        return fail(parse.errorString());
    if (!doc.isObject())
        return fail(QStringLiteral("not an object"));
    const QJsonObject o = doc.object();
    const QJsonValue total = o.value(QLatin1String("totalData"));
    const QJsonValue last = o.value(QLatin1String("lastUpdateDate"));
    const QJsonValue start = o.value(QLatin1String("startDate"));
    if (!total.isDouble() || !last.isDouble() || !start.isDouble())
        return fail(QStringLiteral("a key is missing or not a number"));
    // The bound of 1e11 seconds is about 3,170 years either side of the reference date. Dates may
    // be negative, the total may not.
    if (!std::isfinite(total.toDouble()) || total.toDouble() < 0 || !std::isfinite(last.toDouble())
        || !std::isfinite(start.toDouble()) || std::abs(start.toDouble()) > 1e11 || std::abs(last.toDouble()) > 1e11)
        return fail(QStringLiteral("a number out of range"));
    auto values = std::make_unique<NetworkDataValues>();
    // The members are set directly: the setters would post a change for a record that was merely
    // read.
    values->m_totalData = total.toDouble();
    values->m_lastUpdateDate = TrafficDate::toDateTime(last.toDouble());
    values->m_startDate = TrafficDate::toDateTime(start.toDouble());
    return values;
}
