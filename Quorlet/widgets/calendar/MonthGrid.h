#pragma once

#include <QDate>
#include <QLocale>
#include <QSizeF>
#include <functional>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The month grids of the calendar skins as pure data: which day goes in
// which cell, which cell is today, how many week rows a month needs and where
// each text and the today marker stand. The grid views only paint this.
namespace MonthGrid {

// Weekday numbers as the calendar settings count them: Sunday 1 ... Saturday 7
// (Qt counts Monday 1 ... Sunday 7).
int sundayFirstNumber(Qt::DayOfWeek day);
Qt::DayOfWeek dayFromSundayFirstNumber(int number);

struct Cell
{
    QDate date;
    int row = 0;
    int column = 0;
    bool inShownMonth = false;
    bool isToday = false; // today and within the shown month
};

struct Month
{
    int year = 0;
    int month = 0;
    Qt::DayOfWeek firstDay = Qt::Sunday;
    QDate today;
    QDate startDate;                     // the first cell: day 1 stepped back to the first weekday
    int rows = 0;                        // ceil((lead + days) / 7): 4, 5 or 6
    QList<Qt::DayOfWeek> columnWeekdays; // header order
    QList<Cell> cells;                   // rows * 7, row by row
    int todayWeekdayColumn = -1;         // the column of today's weekday
    int todayWeekRow = -1;               // the row holding today, when today is in the grid at all
};

// Day arithmetic on dates only, so days whose midnight does not exist (a
// daylight-saving change at 00:00) are counted like any other.
Month make(int year, int month, const QDate &today, Qt::DayOfWeek firstDay);
// Month steps from a day keep the day of the month, or the target month's last day.
QDate addMonths(const QDate &from, int months);

// One text of a grid as a skin draws it.
enum Role { Weekday = 1, TodayWeekday = 2, Day = 3, Today = 4 };
struct Label
{
    QString text;
    int tag = 0;         // the role tag the skin's template alpha goes to
    Role role = Day;     // which template gives font and colour
    double alpha = 1.0;  // 0.5 for neighbouring months' days where a skin dims them
    QRectF frame;        // in the grid's coordinates, y down
};
enum class Marker { None, Disc, Ring, Bar, Band, Image };
struct Layout
{
    QList<Label> labels;
    Marker marker = Marker::None;
    QRectF markerFrame; // empty: no marker drawn
    QRectF bandFrame;   // skin 4's fading band behind the week
};

// Measured text sizes the layout needs: a function from text and role to size.
using Measure = std::function<QSizeF(const QString &text, Role role)>;
// The ascent of a role's font: where its baseline lies below the top of a
// label measured in it.
using Ascent = std::function<double(Role role)>;
// The labels and marker of a skin's grid (1 ... 8) of the given size. With
// `ascent`, skin 2 stands today's number, drawn in a larger font, on the
// baseline of its row.
Layout layout(int variant, const Month &month, const QSizeF &bounds, const QStringList &weekdaySymbols,
              const Measure &measure, const Ascent &ascent = {});
// Short stand-alone weekday names in header order.
QStringList headerSymbols(const Month &month, const QLocale &locale, bool upperCase);

} // namespace MonthGrid
