#include "uikit/TimeText.h"

namespace TimeText {
namespace {
QString twoDigits(int n, const QLocale &locale)
{
    QString s = locale.toString(n);
    const QString zero = locale.zeroDigit();
    while (s.size() < 2 * zero.size())
        s.prepend(zero);
    return s;
}
} // namespace

int hour12(int hour24)
{
    const int h = ((hour24 % 12) + 12) % 12;
    return h == 0 ? 12 : h;
}

QString hourText(const QDateTime &date, bool twelveHour, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    const int h = date.time().hour();
    return twoDigits(twelveHour ? hour12(h) : h, locale);
}

QString minuteText(const QDateTime &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    return twoDigits(date.time().minute(), locale);
}

bool isMorning(const QDateTime &date)
{
    return date.time().hour() < 12;
}

QString amPmText(const QDateTime &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    return isMorning(date) ? locale.amText() : locale.pmText();
}

QString timeText(const QDateTime &date, bool twelveHour, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    QString s = hourText(date, twelveHour, locale) + QLatin1Char(':') + minuteText(date, locale);
    if (twelveHour)
        s += QLatin1Char(' ') + amPmText(date, locale);
    return s;
}

QLocale plainSystemLocale()
{
    return QLocale(QLocale::system().name());
}
} // namespace TimeText
