#include "uikit/Formatters.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

QString fixedPointText(int places, double value)
{
    // to_chars ignores the locale and rounds as the C library's printf does.
    std::array<char, 400> buffer; // the longest fixed form of a double: 309 digits and the places
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, std::clamp(places, 0, 60));
    return error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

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
