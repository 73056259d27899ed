#pragma once

#include "engine/WidgetSettings.h"

#include <QStringList>

// An events widget's settings: the calendars it hides, in the order they were
// hidden. Stored as {"excluded": ["<identifier>", ...]}.
class EventsWidgetSettings : public WidgetSettings
{
public:
    EventsWidgetSettings() = default;

    const QStringList &excludedCalendarsIdentifiers() const { return m_excluded; }
    // Replaces the list and asks for the layout to be saved.
    void setExcludedCalendarsIdentifiers(const QStringList &identifiers);
    // Shows the calendar when hidden (every copy of it goes), hides it
    // otherwise; one save request either way.
    void toggle(const QString &identifier);

    QJsonObject toJson() const override;
    std::shared_ptr<WidgetSettings> duplicate(const std::shared_ptr<WidgetSettings> &self) const override;
    // Null without an "excluded" list; items that are not texts are dropped.
    static std::shared_ptr<EventsWidgetSettings> fromJson(const QJsonValue &value);

    // The kind's class in the settings registry (type 9); a record that does
    // not decode becomes an empty one.
    static void registerKind();

private:
    QStringList m_excluded;
};
