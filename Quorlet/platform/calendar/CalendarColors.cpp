/*
 * Turns a calendar's colour text into a QColor and, for calendars without a usable one, derives
 * one of eight palette colours from the identifier.
 */
#include "platform/calendar/CalendarColors.h"

namespace {
const QColor kPalette[] = {QColor(0x0984FF), QColor(0xFF9F0A), QColor(0x30D158), QColor(0xFF375F),
                           QColor(0xBF5AF2), QColor(0x64D2FF), QColor(0xFFD60A), QColor(0xAC8E68)};
} // namespace

QColor paletteCalendarColor(const QString &identifier)
{
    // 32-bit FNV-1a over the UTF-8 bytes: unlike a seeded qHash, it gives the same number in each
    // run.
    quint32 h = 2166136261u;
    for (char c : identifier.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return kPalette[h % (sizeof kPalette / sizeof kPalette[0])];
}

QColor parseCalendarColor(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    bool ok = false;
    const quint32 v = text.toUInt(&ok, 16);
    if (!ok)
        return QColor::isValidColorName(text) ? QColor::fromString(text) : QColor();
    if (text.size() == 6)
        return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    // Alpha comes last: 0984FF80 gives alpha 0x80, or 128.
    if (text.size() == 8)
        return QColor((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return {};
}
