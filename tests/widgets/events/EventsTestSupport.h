/*
 * Turns a day's items into short comparable strings and builds Berlin times, so that tests can
 * state expected lists as plain text.
 */
#pragma once

#include "widgets/common/EventManager.h"

#include <QStringList>
#include <QTimeZone>

// Names of a day's items with their local times ("Standup@08:00",
// "Holiday@all-day").
inline QStringList describe(const QList<QRLEvent> &events)
{
    QStringList out;
    for (const QRLEvent &e : events)
        out << (e.isAllDay ? e.name + QStringLiteral("@all-day")
                           : e.name + QLatin1Char('@') + e.date.toLocalTime().toString(QStringLiteral("HH:mm")));
    return out;
}

inline QDateTime berlin(int y, int m, int d, int h, int min, int s = 0, int ms = 0)
{
    // The zone is named here, so the instant does not depend on TZ.
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone("Europe/Berlin"));
}
