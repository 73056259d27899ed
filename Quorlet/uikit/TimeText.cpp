/*
 * Builds clock texts from a date's numeric hour and minute, and adapts digits to the font that
 * will show them. timeText joins hourText, minuteText and, in 12-hour form, amPmText; an invalid
 * date gives an empty string. withDigitsFor and digitsOf work on finished text and share zeroOf,
 * which finds a script's zero from one of its digits.
 */
#include "uikit/TimeText.h"

#include <QRawFont>

#include <algorithm>
#include <optional>

namespace TimeText {
namespace {
QString twoDigits(int n, const QLocale &locale)
{
    QString s = locale.toString(n);
    const QString zero = locale.zeroDigit();
    // Lengths are in UTF-16 units, and a digit outside the basic plane takes two, so the target is
    // twice the zero's own size.
    while (s.size() < 2 * zero.size())
        s.prepend(zero);
    return s;
}
} // namespace

int hour12(int hour24)
{
    // The remainder keeps the sign of hour24, so 12 is added before the second one: -1 gives 11,
    // 13 gives 1, and 0 and 12 give 0, shown as 12.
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
    // An invalid time has hour -1 and would count as morning, so amPmText checks validity first.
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

namespace {
// The zero of a decimal digit's run: Unicode gives each script's ten digits
// as one run from zero to nine.
std::optional<char32_t> zeroOf(char32_t c)
{
    if (QChar::category(c) != QChar::Number_DecimalDigit)
        return std::nullopt;
    // U+0663 has digit value 3, so its zero is U+0660.
    return c - char32_t(QChar::digitValue(c));
}
} // namespace

QString withDigitsFor(const QString &text, const QFont &face)
{
    const QList<uint> codePoints = text.toUcs4();
    const bool otherDigits = std::any_of(codePoints.begin(), codePoints.end(),
                                         [](uint c) { return c > 0x7f && zeroOf(c); });
    // Text with ASCII digits only returns unchanged, before a raw font is built.
    if (!otherDigits)
        return text;
    // The face's own glyphs, not what font merging would borrow.
    const QRawFont raw = QRawFont::fromFont(face);
    QString out;
    out.reserve(text.size());
    for (const uint c : codePoints) {
        char32_t shown = c;
        // When no raw font can be made, each non-ASCII digit is replaced too.
        if (c > 0x7f && zeroOf(c) && !(raw.isValid() && raw.supportsCharacter(c)))
            shown = U'0' + char32_t(QChar::digitValue(c));
        out += QString::fromUcs4(&shown, 1);
    }
    return out;
}

QString digitsOf(const QString &text)
{
    // The first digit found decides the script, even when later digits belong to another.
    char32_t zero = U'0';
    for (const uint c : text.toUcs4()) {
        if (const auto z = zeroOf(c)) {
            zero = *z;
            break;
        }
    }
    QString digits;
    for (char32_t d = zero; d < zero + 10; ++d)
        digits += QString::fromUcs4(&d, 1);
    return digits;
}
} // namespace TimeText
