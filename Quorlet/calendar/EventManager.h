#pragma once

#include <QObject>

// The one reader of the calendar store for every events widget. Until the
// calendar store is read it knows no calendars and no events.
class EventManager : public QObject
{
    Q_OBJECT
public:
    explicit EventManager(QObject *parent = nullptr);

    bool hasAccess() const { return false; }
};
