#pragma once

#include <QDateTime>
#include <QFont>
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

// A time in a face: each decimal digit the face does not draw itself is
// written as the ASCII digit of the same value, which every face the looks
// name has. A locale's own digits from a face without them (Arabic-Indic
// beside Roboto Slab or Barlow) would be drawn from another face by Qt's
// fallback, in another shape and wider than the boxes made for the face's
// digits, or as empty boxes where no installed face has them.
QString withDigitsFor(const QString &text, const QFont &face);
// The ten digits, zero to nine, of the script of text's first digit (ASCII
// when it has none): what a box for any time in that text's digits is
// measured on.
QString digitsOf(const QString &text);
} // namespace TimeText
