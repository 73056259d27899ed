/*
 * Keeps the list of hidden calendar identifiers and moves it to and from JSON. Both ways of
 * changing the list end in postNeedUpdateWidgets(), while fromJson() fills it directly, so loading
 * a record asks for no save.
 */
#include "widgets/events/EventsWidgetSettings.h"

#include <QJsonArray>
#include <QJsonValue>

void EventsWidgetSettings::setExcludedCalendarsIdentifiers(const QStringList &identifiers)
{
    m_excluded = identifiers;
    postNeedUpdateWidgets();
}

void EventsWidgetSettings::toggle(const QString &identifier)
{
    // With a hidden list of A, B, A, toggling A leaves B; toggling A again gives B, A.
    if (m_excluded.contains(identifier))
        m_excluded.removeAll(identifier);
    else
        m_excluded.append(identifier);
    postNeedUpdateWidgets();
}

QJsonObject EventsWidgetSettings::toJson() const
{
    return {{QStringLiteral("excluded"), QJsonArray::fromStringList(m_excluded)}};
}

std::shared_ptr<WidgetSettings> EventsWidgetSettings::duplicate(const std::shared_ptr<WidgetSettings> &) const
{
    // The copy constructor copies the list, so later toggles on either record leave the other as
    // it was.
    return std::make_shared<EventsWidgetSettings>(*this);
}

std::shared_ptr<EventsWidgetSettings> EventsWidgetSettings::fromJson(const QJsonValue &value)
{
    const QJsonValue list = value.toObject().value(QStringLiteral("excluded"));
    if (!value.isObject() || !list.isArray())
        return nullptr;
    auto s = std::make_shared<EventsWidgetSettings>();
    for (const QJsonValue &v : list.toArray())
        if (v.isString())
            s->m_excluded << v.toString();
    return s;
}

void EventsWidgetSettings::registerKind()
{
    WidgetSettings::registerKind(
        9, [] { return std::make_shared<EventsWidgetSettings>(); },
        [](const QJsonValue &v) -> std::shared_ptr<WidgetSettings> {
            if (auto s = fromJson(v))
                return s;
            return std::make_shared<EventsWidgetSettings>();
        });
}
