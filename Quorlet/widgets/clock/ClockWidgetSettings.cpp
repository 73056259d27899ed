/*
 * Keeps a clock's time zone and converts it to and from JSON. A known zone and an unknown
 * identifier exclude each other: reading fills at most one, and choosing a zone clears the unknown
 * identifier.
 */
#include "widgets/clock/ClockWidgetSettings.h"

#include <QJsonObject>
#include <QJsonValue>

void ClockWidgetSettings::setTimeZone(const std::optional<QTimeZone> &zone)
{
    // An invalid zone is stored as none, so toJson() can rely on a held zone being valid.
    m_timeZone = zone && zone->isValid() ? zone : std::nullopt;
    m_unknownIdentifier.clear();
    postNeedUpdateWidgets();
}

QJsonObject ClockWidgetSettings::toJson() const
{
    QString id = m_unknownIdentifier;
    if (m_timeZone)
        id = QString::fromUtf8(m_timeZone->id());
    if (id.isEmpty())
        return {{QStringLiteral("zone"), QJsonValue(QJsonValue::Null)}};
    return {{QStringLiteral("zone"), QJsonObject{{QStringLiteral("identifier"), id}}}};
}

std::shared_ptr<WidgetSettings> ClockWidgetSettings::duplicate(const std::shared_ptr<WidgetSettings> &) const
{
    // The copy also carries an unknown identifier, so a duplicate writes it back too.
    return std::make_shared<ClockWidgetSettings>(*this);
}

std::shared_ptr<ClockWidgetSettings> ClockWidgetSettings::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject o = value.toObject();
    if (!o.contains(QStringLiteral("zone")))
        return nullptr;
    const QJsonValue zone = o.value(QStringLiteral("zone"));
    auto s = std::make_shared<ClockWidgetSettings>();
    // An explicit null is a valid record for local time, unlike a missing key, which is rejected
    // above.
    if (zone.isNull())
        return s;
    const QJsonValue id = zone.toObject().value(QStringLiteral("identifier"));
    if (!zone.isObject() || !id.isString() || id.toString().isEmpty())
        return nullptr;
    const QByteArray bytes = id.toString().toUtf8();
    // Checked first, so that an identifier missing from this machine's database is kept as text
    // instead of becoming an invalid zone.
    if (QTimeZone::isTimeZoneIdAvailable(bytes))
        s->m_timeZone = QTimeZone(bytes);
    else
        s->m_unknownIdentifier = id.toString();
    return s;
}

void ClockWidgetSettings::registerKind()
{
    WidgetSettings::registerKind(
        0, [] { return std::make_shared<ClockWidgetSettings>(); },
        [](const QJsonValue &v) -> std::shared_ptr<WidgetSettings> { return fromJson(v); });
}
