#include "uikit/Formatters.h"

#include <QLocale>

#include <cmath>

QString convertToCPUtempeartureFromCelsius(double celsius)
{
    if (!std::isfinite(celsius))
        return QStringLiteral("--");
    static const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Up to three fraction digits, trailing zeros dropped (a measurement
    // formatter's default number style).
    QString number = ru.toString(celsius, 'f', 3);
    const QString dec = ru.decimalPoint();
    if (number.contains(dec)) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(dec))
            number.chop(dec.size());
    }
    if (number == QLatin1String("-0"))
        number = QStringLiteral("0");
    return number + QStringLiteral("\u00A0°C");
}

QString stringFromTimeInterval(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > 9.0e15)
        return QStringLiteral("00:00");
    const long long s = static_cast<long long>(std::trunc(seconds));
    const long long hours = s / 3600;
    const long long minutes = (s / 60) % 60;
    return QString::asprintf("%02lld:%02lld", hours, minutes);
}
