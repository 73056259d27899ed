#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <optional>

// The one source of "now" and of the machine's time zone for everything that
// shows the time of day (clocks, calendars, event lists). Tests fix both.
namespace WallClock {
// The current instant.
QDateTime now();
// The machine's own zone (the system zone unless a test fixed another).
QTimeZone localZone();
// The current instant as wall time of the machine's zone.
QDateTime localNow();

// Tests: a fixed (or moving) now and a zone; resetForTesting() returns to the system's.
void setNowForTesting(std::function<QDateTime()> now);
void setLocalZoneForTesting(const std::optional<QTimeZone> &zone);
void resetForTesting();
} // namespace WallClock
