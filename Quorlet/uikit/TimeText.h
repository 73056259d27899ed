#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Time-of-day texts for clocks and event rows, taken from the numbers of the
// date's own wall time (never from formatted text, which another locale
// writes in other digits or words).
namespace TimeText {
// 12-hour form: 12, 01 ... 11; 24-hour form: 00 ... 23. Two digits of the locale.
QString hourText(const QDateTime &date, bool twelveHour, const QLocale &locale = QLocale::system());
QString minuteText(const QDateTime &date, const QLocale &locale = QLocale::system());
// The hour in the 12-hour form (12, 1 ... 11).
int hour12(int hour24);
// Morning is before noon, whatever the locale calls it.
bool isMorning(const QDateTime &date);
// The locale's AM or PM symbol for the date (upper-cased by callers that want it).
QString amPmText(const QDateTime &date, const QLocale &locale = QLocale::system());
// "14:05" or "02:05 PM" as an event row shows it.
QString timeText(const QDateTime &date, bool twelveHour, const QLocale &locale = QLocale::system());
// The locale made from the system locale's name, without the user's overrides.
QLocale plainSystemLocale();
} // namespace TimeText
