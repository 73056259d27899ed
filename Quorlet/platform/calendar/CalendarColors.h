#pragma once

#include <QColor>
#include <QString>

// A calendar's colour as calendar programs write it: "#RRGGBB", "#RRGGBBAA"
// (vdir "color" files, COLOR, X-APPLE-CALENDAR-COLOR, Evolution Data
// Server's sources) or a colour name; invalid when it is none of these.
QColor parseCalendarColor(QString text);
// A colour for a calendar that names none, picked by a stable hash of its
// identifier.
QColor paletteCalendarColor(const QString &identifier);
