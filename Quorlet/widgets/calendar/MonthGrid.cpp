/*
 * Works out a month page as plain data, without drawing: make() lays the days out in whole weeks,
 * headerSymbols() names the columns, and layout() turns both into label frames, roles and a marker
 * for today. Use the same Month for the last two, since layout() pairs symbol i with column i.
 * Fonts come in only through the measure and ascent callbacks. Positions are computed with y
 * growing upwards and flipped by frameAt().
 */
#include "widgets/calendar/MonthGrid.h"

#include <QLocale>
#include <algorithm>
#include <functional>

namespace MonthGrid {

// Qt counts Monday as 1 and Sunday as 7; this gives Sunday 1, Monday 2, up to Saturday 7.
int sundayFirstNumber(Qt::DayOfWeek day)
{
    return int(day) % 7 + 1;
}

Qt::DayOfWeek dayFromSundayFirstNumber(int number)
{
    // Adding 7 after the first remainder keeps low input in range: 0 gives (-1 + 7) % 7 = 6,
    // Saturday, and 8 wraps to Sunday.
    const int n = ((number - 1) % 7 + 7) % 7; // 0 = Sunday
    return Qt::DayOfWeek(n == 0 ? 7 : n);
}

QDate addMonths(const QDate &from, int months)
{
    return from.addMonths(months); // Qt clamps to the target month's last day
}

Month make(int year, int month, const QDate &today, Qt::DayOfWeek firstDay)
{
    Month m;
    m.year = year;
    m.month = month;
    m.firstDay = firstDay;
    m.today = today;
    const QDate first(year, month, 1);
    // A month such as 13 stops here without column weekdays, so headerSymbols() yields none and
    // layout() returns an empty result.
    if (!first.isValid())
        return m;
    // Number of days shown before the 1st. With weeks starting on Monday and the 1st on a
    // Wednesday, lead is 3 - 1 = 2; a month of 31 days then needs (2 + 31 + 6) / 7 = 5 rows, the 6
    // rounding up.
    const int lead = (first.dayOfWeek() - int(firstDay) + 7) % 7;
    m.startDate = first.addDays(-lead);
    m.rows = (lead + first.daysInMonth() + 6) / 7;
    for (int i = 0; i < 7; ++i)
        m.columnWeekdays << Qt::DayOfWeek((int(firstDay) - 1 + i) % 7 + 1);
    m.todayWeekdayColumn = (today.dayOfWeek() - int(firstDay) + 7) % 7;
    QDate d = m.startDate;
    for (int r = 0; r < m.rows; ++r) {
        for (int c = 0; c < 7; ++c) {
            Cell cell;
            cell.date = d;
            cell.row = r;
            cell.column = c;
            cell.inShownMonth = d.month() == month && d.year() == year;
            cell.isToday = cell.inShownMonth && d == today;
            // Unlike isToday, this also counts a today that falls on a neighbouring month's cell;
            // skin 4 picks its single row by it.
            if (d == today)
                m.todayWeekRow = r;
            m.cells << cell;
            d = d.addDays(1);
        }
    }
    return m;
}

QStringList headerSymbols(const Month &month, const QLocale &locale, bool upperCase)
{
    QStringList out;
    for (Qt::DayOfWeek d : month.columnWeekdays) {
        QString s = locale.standaloneDayName(d, QLocale::ShortFormat);
        out << (upperCase ? locale.toUpper(s) : s);
    }
    return out;
}

namespace {
// y-up label origin to a y-down frame.
QRectF frameAt(const QSizeF &bounds, double x, double yUp, const QSizeF &size)
{
    // With bounds 100 high, a label 20 high at yUp 10 gets its top at 100 - 10 - 20 = 70.
    return QRectF(x, bounds.height() - yUp - size.height(), size.width(), size.height());
}
} // namespace

Layout layout(int variant, const Month &month, const QSizeF &bounds, const QStringList &symbols,
              const Measure &measure, const Ascent &ascent)
{
    Layout out;
    if (month.rows == 0 || symbols.size() != 7)
        return out;
    const double W = bounds.width(), H = bounds.height();
    double colW = W / 7;
    // Skin 4 keeps 164 units of the width free and later shifts the columns by 86: a width of 500
    // gives columns 48 wide, from 86 to 422.
    if (variant == 4)
        colW = (W - 164) / 7;
    else if (variant == 8)
        colW = (W - 10) / 7;
    const bool showsToday = month.today.isValid() && month.today.year() == month.year &&
                            month.today.month() == month.month;

    // Header.
    QList<double> centres;
    for (int i = 0; i < 7; ++i) {
        const QString &sym = symbols[i];
        bool highlight = false;
        // Skin 2 highlights the weekday only while the current month is shown, skin 5 in every
        // month.
        if (variant == 2)
            highlight = showsToday && i == month.todayWeekdayColumn;
        else if (variant == 5)
            highlight = i == month.todayWeekdayColumn;
        const Role role = highlight ? TodayWeekday : Weekday;
        const QSizeF size = measure(sym, variant == 1 || variant == 3 || variant == 4 ? Day : role);
        double x = i * colW + colW / 2 - size.width() / 2;
        double y = H - 0.7 * size.height();
        switch (variant) {
        case 1: y = H - 0.8 * size.height(); break;
        case 4: x += 86; y = H - size.height() + 3; break;
        case 5: x = i * colW; break;
        case 7: y = H - size.height(); break;
        case 8: x += 5; y = H - size.height() - 7; break;
        default: break;
        }
        // Day numbers are centred on these values, except in skin 5, so shifting a header label
        // moves its column too.
        centres << x + size.width() / 2;
        Label l;
        l.text = sym;
        l.role = role;
        l.tag = highlight ? 2 : 1;
        const QSizeF drawn = measure(sym, role);
        l.frame = frameAt(bounds, variant == 4 ? x + 2 : x, y, drawn);
        out.labels << l;
    }

    // Day cells.
    QSizeF lastDay;
    for (const Cell &cell : month.cells) {
        const bool neighbour = !cell.inShownMonth;
        if (neighbour && variant >= 5)
            continue;
        if (variant == 4 && cell.row != month.todayWeekRow)
            continue;
        // Skin 4 marks today wherever it stands; the others only within the shown month.
        const bool isToday = variant == 4 ? cell.date == month.today : cell.isToday;
        // Skins 7 and 8 draw today's number like any other day.
        const bool todayStyle = isToday && variant != 7 && variant != 8;
        Label l;
        l.text = QString::number(cell.date.day());
        l.role = todayStyle ? Today : Day;
        // Skin 1 has no highlighted weekday, so its tags run 1, 2, 3. Elsewhere 2 is kept for that
        // weekday and the numbers take 3 and 4.
        l.tag = variant == 1 ? (todayStyle ? 3 : 2) : (todayStyle ? 4 : 3);
        l.alpha = neighbour && variant <= 3 ? 0.5 : 1.0;
        // Skin 2 places every cell by the date font, today's too, so today
        // keeps its row; skin 3 measures each cell in its own font.
        const QSizeF size = measure(l.text, variant == 6 || variant == 2 ? Day : l.role);
        const double h = size.height();
        // Offset for today's label alone. With a day font 14 high and today's 20, the middle-line
        // case gives (14 - 20) / 2 = -3, so the label sits 3 lower.
        double lift = 0;
        if (l.role == Today) {
            const double dayHeight = measure(l.text, Day).height();
            const double todayHeight = measure(l.text, Today).height();
            if (variant == 2 && ascent) // on the row's baseline: the feet differ by the descents
                lift = (dayHeight - ascent(Day)) - (todayHeight - ascent(Today));
            else // a larger today font stands on the row's middle line, not on its foot
                lift = (dayHeight - todayHeight) / 2;
        }
        const double cx = centres[cell.column];
        const int r = cell.row;
        double x = cx - size.width() / 2, y = 0;
        // Row 0 is at the top: in skin 6 with h = 13 it stands at 20 * 5 + 5 = 105, and row 5 at
        // 5. Months with fewer rows leave the bottom free.
        switch (variant) {
        case 1: y = 165 - 32 * r; break;
        case 2: y = (std::min(h, 18.0) + 10) * (5 - r) + 7; break;
        case 3: y = (h + 17) * (5 - r) + 8; break;
        case 4: y = 16; break;
        case 5: x = cell.column * colW; y = (std::min(h, 25.0) + 6) * (5 - r) + 9; break;
        case 6: x -= 5; y = (h + 7) * (5 - r) + 5; break;
        case 7: y = (h + 11) * (5 - r) + 16; break;
        case 8: y = (h + 7) * (5 - r) + 10; break;
        default: break;
        }
        l.frame = frameAt(bounds, x - 1, y + lift, measure(l.text, l.role));
        out.labels << l;
        lastDay = size;
        // Only today's cell gets past this point, so a page has at most one marker; skins 2 and 6
        // set none.
        if (!isToday)
            continue;
        switch (variant) {
        case 1:
            out.marker = Marker::Disc;
            out.markerFrame = frameAt(bounds, cx - 12, y + h / 2 - 15, QSizeF(26, 26));
            break;
        case 3:
            out.marker = Marker::Ring;
            out.markerFrame = frameAt(bounds, cx - 12, y + h / 2 - 15, QSizeF(26, 26));
            break;
        case 4:
            out.marker = Marker::Bar;
            out.markerFrame = frameAt(bounds, cx - 23.5, h / 2 - 2, QSizeF(47, 34));
            break;
        case 5:
            out.marker = Marker::Bar;
            out.markerFrame = frameAt(bounds, x, y, QSizeF(size.width() + 15, std::min(h, 25.0) - 4));
            break;
        case 7:
            out.marker = Marker::Ring;
            out.markerFrame = frameAt(bounds, cx - 16, y + h / 2 - 16, QSizeF(32, 32));
            break;
        case 8:
            out.marker = Marker::Image;
            out.markerFrame = frameAt(bounds, cx - 11, y - 4, QSizeF(24, 24));
            break;
        default: break;
        }
    }
    // The band spans the full width and takes its height from the last number placed.
    if (variant == 4)
        out.bandFrame = frameAt(bounds, 0, 15, QSizeF(W, lastDay.height()));
    return out;
}

} // namespace MonthGrid
