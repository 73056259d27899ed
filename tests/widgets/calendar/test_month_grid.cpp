/*
 * Checks the calendar widget on two levels. The table tests call the month arithmetic directly:
 * make turns a year, month, today and first weekday into rows of dated cells, and layout turns
 * those cells into labels, a marker and a band for one skin number, with text sizes passed in as
 * functions. The CalendarWidget tests pin the wall clock, build the views by name from the
 * CalendarLayouts table, feed them a date and a look, and then read label texts, geometry and
 * rendered pixels. The pinned clock is shared state, so the fixture resets it after each test.
 */
#include "support/SkinTestSupport.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "platform/time/WallClock.h"
#include "support/TestEnvironment.h"
#include "uikit/CapHeightLabel.h"
#include "uikit/QRLLabel.h"
#include "widgets/calendar/CWCalendarView.h"
#include "widgets/calendar/CalendarContentView.h"
#include "widgets/calendar/CalendarViewModel.h"
#include "widgets/calendar/MonthGrid.h"

#include <gtest/gtest.h>

namespace {

using namespace MonthGrid;

// Gives text a size without any real font: 7 per character wide and 15 high whatever the role, so
// "Sun" is 21 x 15. Label counts and positions then don't depend on the fonts of the machine.
QSizeF fixedMeasure(const QString &text, Role) { return QSizeF(7.0 * text.size(), 15); }

// The expected rows are the days before the 1st plus the month's length, rounded up to whole
// weeks. August 2026 with Sunday first has 6 + 31 = 37 days to hold, hence 6 rows; February 2026
// has 0 + 28, hence exactly 4.
TEST(MonthGridTable, RowsCellsTodayAndFirstWeekday)
{
    struct Case
    {
        int year, month;
        Qt::DayOfWeek firstDay;
        int rows;
        QDate firstCell;
    };
    const Case cases[] = {
        {2026, 2, Qt::Sunday, 4, QDate(2026, 2, 1)},   // 1 Feb 2026 is a Sunday (ISO weeks would give 5)
        {2026, 2, Qt::Monday, 5, QDate(2026, 1, 26)},  // de_DE
        {2026, 8, Qt::Sunday, 6, QDate(2026, 7, 26)},  // 1 Aug 2026 is a Saturday
        {2026, 3, Qt::Sunday, 5, QDate(2026, 3, 1)},
        {2024, 12, Qt::Sunday, 5, QDate(2024, 12, 1)}, // its last days are in week 1 of 2025
        {2021, 1, Qt::Monday, 5, QDate(2020, 12, 28)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2 first %3").arg(c.year).arg(c.month).arg(int(c.firstDay)).toStdString());
        const Month m = make(c.year, c.month, QDate(2026, 2, 14), c.firstDay);
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.startDate, c.firstCell);
        EXPECT_EQ(m.cells.size(), c.rows * 7);
        EXPECT_EQ(m.columnWeekdays.first(), c.firstDay);
        // Together with the checked first cell and cell count, a step of one day between
        // neighbours fixes the date of every cell, across month and year ends too.
        for (int i = 1; i < m.cells.size(); ++i)
            EXPECT_EQ(m.cells[i - 1].date.daysTo(m.cells[i].date), 1);
    }
    const Month feb = make(2026, 2, QDate(2026, 2, 14), Qt::Sunday);
    // Counted over all cells rather than looked up, so a second cell wrongly flagged as today
    // would fail as well.
    int todays = 0;
    for (const Cell &c : feb.cells)
        todays += c.isToday;
    EXPECT_EQ(todays, 1);
    // Rows and columns count from 0: the grid starts on 1 February, so the 14th is cell 13 = 1 x 7
    // + 6.
    EXPECT_EQ(feb.todayWeekRow, 1);
    EXPECT_EQ(feb.todayWeekdayColumn, 6); // a Saturday, last column of a Sunday-first week
}

TEST(MonthGridTable, MidnightDaylightSavingGapIsAnOrdinaryDay)
{
    // Havana starts summer time at 00:00 on 8 March 2026: that day has no midnight.
    const Month m = make(2026, 3, QDate(2026, 3, 8), Qt::Sunday);
    // Both conditions must hold in the same cell: the date is present and is flagged as today.
    bool found = false;
    for (const Cell &c : m.cells)
        found |= c.date == QDate(2026, 3, 8) && c.isToday;
    EXPECT_TRUE(found);
    // The search starts at noon UTC the day before, so the next transition is the spring one.
    // 05:00 UTC is midnight at Havana's winter offset of -5 hours, the moment the clock jumps to
    // 01:00.
    const auto change = QTimeZone("America/Havana").nextTransition(QDateTime(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(change.atUtc, QDateTime(QDate(2026, 3, 8), QTime(5, 0), Qt::UTC))
        << "the gap this guards against (local midnight) exists in the zone database";
}

TEST(MonthGridTable, WeekdayNumbersCountSundayFirst)
{
    // Qt counts Monday as 1 to Sunday as 7, so Sunday moves from 7 to 1 and the other days go up
    // by one.
    EXPECT_EQ(sundayFirstNumber(Qt::Sunday), 1);
    EXPECT_EQ(sundayFirstNumber(Qt::Monday), 2);
    EXPECT_EQ(sundayFirstNumber(Qt::Saturday), 7);
    // The two conversions must be inverses over the whole range 1 to 7.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(sundayFirstNumber(dayFromSundayFirstNumber(n)), n);
}

TEST(MonthGridTable, MonthStepsFromTheLastDayOfJanuary)
{
    // A day the target month lacks is cut to that month's last day. Two months are added in one
    // step: going by way of 28 February would end on 28 March instead of the 31st.
    const QDate jan31(2026, 1, 31);
    EXPECT_EQ(addMonths(jan31, 1), QDate(2026, 2, 28));
    EXPECT_EQ(addMonths(jan31, 2), QDate(2026, 3, 31));
    EXPECT_EQ(addMonths(QDate(2024, 1, 31), 1), QDate(2024, 2, 29));
    EXPECT_EQ(addMonths(QDate(2026, 1, 15), -1), QDate(2025, 12, 15));
}

// Skin 2 draws today's number in a larger font (here 22 high, ascent 17.6,
// against the date font's 15 and 12): it stands on its row's baseline. In
// August 2026 with Sunday first, the 12th is in row 2: y = (15 + 10) x 3 + 7
// = 82 from the bottom of a 200-high grid, so every cell's top is 103 and its
// baseline 115; today's frame is 22 high and its top 97.4.
TEST(MonthGridTable, SkinTwoStandsTodayOnItsRowsBaseline)
{
    const Month aug = make(2026, 8, QDate(2026, 8, 12), Qt::Sunday);
    const QStringList symbols{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Only today's number gets the larger height. The ascents below must belong to the same two
    // fonts, since the frame's top is derived from both.
    auto measure = [](const QString &text, Role role) { return QSizeF(7.0 * text.size(), role == Today ? 22 : 15); };
    auto ascent = [](Role role) { return role == Today ? 17.6 : 12.0; };
    const Layout l = layout(2, aug, QSizeF(300, 200), symbols, measure, ascent);
    // Points into l.labels, as do the entries of row, so l must outlive them and stay unmodified.
    const Label *today = nullptr;
    QList<const Label *> row;
    for (const Label &x : l.labels) {
        // The other six days of today's week are found by their text. That is unambiguous here:
        // the neighbouring months add only 26 to 31 and 1 to 5 to this grid.
        if (x.role == Today)
            today = &x;
        else if (x.role == Day && QList<QString>{"9", "10", "11", "13", "14", "15"}.contains(x.text))
            row << &x;
    }
    // Stops the test before the null pointer would be read below.
    ASSERT_TRUE(today);
    ASSERT_EQ(row.size(), 6);
    EXPECT_NEAR(today->frame.top(), 97.4, 1e-9);
    EXPECT_NEAR(today->frame.top() + ascent(Today), 115, 1e-9);
    for (const Label *x : row) {
        EXPECT_NEAR(x->frame.top(), 103, 1e-9) << x->text.toStdString();
        EXPECT_NEAR(x->frame.top() + ascent(Day), 115, 1e-9) << x->text.toStdString();
    }
}

TEST(MonthGridTable, SkinLayoutsDrawTheirCells)
{
    const Month aug = make(2026, 8, QDate(2026, 8, 12), Qt::Sunday);
    const QStringList symbols{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const QSizeF bounds(300, 200);
    // Counts labels by tag, by which a layout sets special labels apart. Tag 2 is the highlighted
    // weekday in the checks below.
    auto count = [](const Layout &l, int tag) {
        int n = 0;
        for (const Label &x : l.labels)
            n += x.tag == tag;
        return n;
    };
    // Skin 1: every cell, neighbours dimmed, today on a disc; row 5 stands at y 5 from the bottom.
    const Layout l1 = layout(1, aug, bounds, symbols, fixedMeasure);
    // Seven weekday headers and 6 rows of 7 cells.
    EXPECT_EQ(l1.labels.size(), 7 + 42);
    EXPECT_EQ(count(l1, 3), 1);
    EXPECT_EQ(l1.marker, Marker::Disc);
    // Frames are measured from the top, so 5 above the bottom of a 200-high grid is 195. The check
    // relies on the last cell being the last label.
    EXPECT_DOUBLE_EQ(l1.labels.last().frame.bottom(), 200 - 5);
    int dimmed = 0;
    for (const Label &x : l1.labels)
        dimmed += x.alpha < 1;
    EXPECT_EQ(dimmed, 6 + 5); // 26 to 31 July and 1 to 5 September
    // Skin 5: only the shown month's days, today's weekday highlighted in every month.
    const Layout l5 = layout(5, make(2026, 9, QDate(2026, 8, 12), Qt::Sunday), bounds, symbols, fixedMeasure);
    // September has 30 days. The 12th of August isn't in its grid, yet the weekday highlight must
    // remain.
    EXPECT_EQ(l5.labels.size(), 7 + 30);
    EXPECT_EQ(count(l5, 2), 1);
    EXPECT_EQ(l5.marker, Marker::None);
    // Skin 2 highlights the weekday only while the current month is shown.
    EXPECT_EQ(count(layout(2, aug, bounds, symbols, fixedMeasure), 2), 1);
    EXPECT_EQ(count(layout(2, make(2026, 9, QDate(2026, 8, 12), Qt::Sunday), bounds, symbols, fixedMeasure), 2), 0);
    // Skin 4: only the week of today, in this month and not in another.
    const Layout l4 = layout(4, aug, QSizeF(480, 60), symbols, fixedMeasure);
    // The strip keeps the seven headers and adds one week of seven days. With today outside the
    // shown month, as in October below, only the headers are left.
    EXPECT_EQ(l4.labels.size(), 7 + 7);
    EXPECT_EQ(l4.marker, Marker::Bar);
    EXPECT_FALSE(l4.bandFrame.isEmpty());
    EXPECT_EQ(layout(4, make(2026, 10, QDate(2026, 8, 12), Qt::Sunday), QSizeF(480, 60), symbols, fixedMeasure)
                  .labels.size(),
              7);
    // A week across the new year shows in both months' strips, and never in
    // the same week number of another year.
    const QDate newYearsWeek(2026, 12, 30);
    // With Sunday first, the week of 30 December 2026 runs from 27 December to 2 January, so it
    // touches both December 2026 and January 2027. January 2026 opens with a similar week, but its
    // dates are a year earlier.
    EXPECT_EQ(layout(4, make(2027, 1, newYearsWeek, Qt::Sunday), QSizeF(480, 60), symbols, fixedMeasure).labels.size(), 14);
    EXPECT_EQ(layout(4, make(2026, 12, newYearsWeek, Qt::Sunday), QSizeF(480, 60), symbols, fixedMeasure).labels.size(), 14);
    EXPECT_EQ(layout(4, make(2026, 1, newYearsWeek, Qt::Sunday), QSizeF(480, 60), symbols, fixedMeasure).labels.size(), 7);
    // Skins 7 and 8 draw today like any day, with their own marker.
    const Layout l7 = layout(7, aug, bounds, symbols, fixedMeasure);
    EXPECT_EQ(count(l7, 4), 0);
    EXPECT_EQ(l7.marker, Marker::Ring);
    EXPECT_EQ(layout(8, aug, bounds, symbols, fixedMeasure).marker, Marker::Image);
    // Skin 6 marks today only by its template; nothing drawn outside the month.
    const Layout l6 = layout(6, aug, bounds, symbols, fixedMeasure);
    EXPECT_EQ(l6.labels.size(), 7 + 31);
    EXPECT_EQ(count(l6, 4), 1);
    EXPECT_EQ(l6.marker, Marker::None);
}

TEST(MonthGridTable, HeaderSymbolsFollowTheFirstWeekday)
{
    // The same month with two first weekdays: only the order of the header may differ. The last
    // argument of headerSymbols asks for upper case.
    const Month us = make(2026, 2, QDate(2026, 2, 1), Qt::Sunday);
    const Month de = make(2026, 2, QDate(2026, 2, 1), Qt::Monday);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(headerSymbols(us, en, false).first(), en.standaloneDayName(Qt::Sunday, QLocale::ShortFormat));
    EXPECT_EQ(headerSymbols(de, en, true).first(), en.standaloneDayName(Qt::Monday, QLocale::ShortFormat).toUpper());
    EXPECT_EQ(headerSymbols(de, en, false).last(), en.standaloneDayName(Qt::Sunday, QLocale::ShortFormat));
}

// Runs each widget test with fresh user defaults and the test fonts. A test that depends on today
// calls fix before it creates its view model or views.
class CalendarWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        SkinTestSupport::installFonts();
    }
    void TearDown() override { WallClock::resetForTesting(); }
    void fix(const char *iso)
    {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
        // The instant is captured by value because the function is called long after fix has
        // returned.
        WallClock::setNowForTesting([at] { return at; });
        // The zone is pinned too, so the local date doesn't depend on the machine. 10:00 UTC is
        // 11:00 or 12:00 in Berlin, still the same day.
        WallClock::setLocalZoneForTesting(QTimeZone("Europe/Berlin"));
    }
};

TEST_F(CalendarWidget, ViewModelPagesFromTodayEachTime)
{
    fix("2026-01-31T10:00:00Z");
    struct Recorder : CalendarViewModelDelegate
    {
        int calls = 0;
        void calendarViewModelDidUpdateCurrentDate() override { ++calls; }
    } recorder;
    CalendarViewModel vm;
    vm.setDelegate(&recorder);
    vm.selectNextMonth();
    EXPECT_EQ(vm.selectedDate().date(), QDate(2026, 2, 28));
    // Paging adds its month count to today, not to the date last shown: 31 January plus two months
    // is 31 March, though the page before was cut to 28 February.
    vm.selectNextMonth();
    EXPECT_EQ(vm.selectedDate().date(), QDate(2026, 3, 31));
    vm.resetToCurrentMonth();
    vm.selectPrevMonth();
    EXPECT_EQ(vm.selectedYear(), 2025);
    EXPECT_EQ(vm.selectedMonth(), 12);
    vm.resetToCurrentMonth();
    // Two steps forward, a reset, one step back and another reset make five calls.
    EXPECT_EQ(recorder.calls, 5) << "every step tells the window, also an unchanged one";
    vm.dayChanged();
    EXPECT_EQ(recorder.calls, 6);
    vm.setDelegate(nullptr);
}

// Renders 8 skins in 2 forms at 3 scales. The date, the month and the look are all set before
// rendering, because the image shows the view's state at that moment.
TEST_F(CalendarWidget, EverySkinDrawsTheMonthInBothForms)
{
    fix("2026-08-12T10:00:00Z");
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool isWhite : {true, false}) {
            for (double scale : {0.75, 1.0, 1.5}) {
                SCOPED_TRACE(QStringLiteral("skin %1 %2 at %3").arg(variant).arg(isWhite).arg(scale).toStdString());
                // Variants count from 1, the list of names from 0.
                std::unique_ptr<CalendarContentView> v(CalendarLayouts::table().make(CalendarLayouts::table().names().at(variant - 1)));
                auto *flipping = dynamic_cast<CalendarContentWithFlippingView *>(v.get());
                ASSERT_TRUE(flipping);
                ASSERT_TRUE(flipping->defaultAppereance()) << "a face of the look is missing";
                v->updateWithCurrentDate(WallClock::localNow());
                v->updateCalendarViewWithEraYearMonth(1, 2026, 8);
                v->updateAppereance(flipping->defaultAppereance(), isWhite);
                v->updateAppereanceWithIsWhite(isWhite, isWhite ? Qt::white : Qt::black);
                EXPECT_EQ(v->size(), CalendarLayouts::table().designSize(variant));
                const QImage image = v->renderImage(scale);
                // At least one pixel in 80 must be painted. That is a low bar, meant to catch an
                // empty picture rather than to judge the drawing.
                EXPECT_GT(SkinTestSupport::opaquePixels(image), image.width() * image.height() / 80);
                // The geometry is in the view's own units while the image is in scaled pixels, so
                // the scale is passed along with the rectangle. The fixed pixel counts are hardest
                // to reach at 0.75.
                const QRectF grid = v->calendarView->geometry();
                EXPECT_GT(SkinTestSupport::opaquePixelsIn(image, grid, scale), 150) << "the grid is blank";
                EXPECT_GT(SkinTestSupport::opaquePixelsIn(image, v->monthLabel->geometry(), scale), 20);
                SkinTestSupport::writeGallery(
                    image, "calendar",
                    QStringLiteral("calendar%1_%2_%3").arg(variant).arg(isWhite ? "light" : "dark").arg(scale));
            }
        }
    }
}

// Skin 4's label stands in a narrow strip beside the day row and puts the
// year on a second line; every other skin has room for the month and the year
// on one line. Nothing may end in an ellipsis.
TEST_F(CalendarWidget, MonthLabelsShowTheWholeMonthAndYear)
{
    for (int variant = 1; variant <= 8; ++variant) {
        std::unique_ptr<CalendarContentView> v(CalendarLayouts::table().make(CalendarLayouts::table().names().at(variant - 1)));
        auto *flipping = dynamic_cast<CalendarContentWithFlippingView *>(v.get());
        ASSERT_TRUE(flipping);
        // The look comes first, so that the font measured below is the one the label has with its
        // look applied.
        v->updateAppereance(flipping->defaultAppereance(), true);
        for (int month = 1; month <= 12; ++month) {
            // Noon is used because some zones skip midnight when summer time starts, and this date
            // is in the system's zone.
            v->updateWithCurrentDate(QDateTime(QDate(2026, month, 1), QTime(12, 0)));
            const QString text = v->monthLabel->text();
            SCOPED_TRACE(QStringLiteral("skin %1: %2").arg(variant).arg(text).toStdString());
            const QFontMetricsF fm(v->monthLabel->font());
            // Skin 4's text is split at its space into the month and the year, and each part must
            // fit the width by itself. Their number times the line height must then fit the
            // label's height.
            const QStringList lines = variant == 4 ? text.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{text};
            for (const QString &line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), v->monthLabel->width() + 0.5);
            EXPECT_LE(lines.size() * fm.height(), v->monthLabel->height());
        }
    }
}

// 1 January 2021 is a Friday in ISO week 53 of 2020, so a format using the week-based year would
// print 2020.
TEST_F(CalendarWidget, MonthLabelsOfTheSkins)
{
    fix("2021-01-01T10:00:00Z");
    std::unique_ptr<CalendarContentView> v5(CalendarLayouts::table().make("CalendarWindow5"));
    v5->updateWithCurrentDate(WallClock::localNow());
    EXPECT_TRUE(v5->monthLabel->text().startsWith("//   ")) << v5->monthLabel->text().toStdString();
    EXPECT_TRUE(v5->monthLabel->text().endsWith(" 2021.dat")) << "the calendar year, not the week-based 2020";
    std::unique_ptr<CalendarContentView> v6(CalendarLayouts::table().make("CalendarWindow6"));
    // Shows February while the clock stays on 1 January. The day line must therefore take its date
    // from the clock and not from the date passed in.
    v6->updateWithCurrentDate(WallClock::localNow().addMonths(1));
    auto *s6 = static_cast<CalendarContentView6 *>(v6.get());
    EXPECT_EQ(s6->monthLabel->text(), s6->monthLabel->text().toUpper());
    EXPECT_TRUE(s6->dayLabel->text().endsWith(" 01.01.21")) << "the day line keeps today";
    std::unique_ptr<CalendarContentView> v1(CalendarLayouts::table().make("CalendarWindow"));
    v1->updateWithCurrentDate(WallClock::localNow());
    EXPECT_TRUE(v1->monthLabel->text().endsWith("    2021"));
}

// Ties the list of keys, the look and the views together: each key needs an entry in the look and
// at least one view, with no null among them. Equal counts also reveal a look entry that no key
// names.
TEST_F(CalendarWidget, EveryElementOfALookStylesViews)
{
    for (int variant = 1; variant <= 8; ++variant) {
        SCOPED_TRACE(variant);
        std::unique_ptr<CalendarContentView> v(CalendarLayouts::table().make(CalendarLayouts::table().names().at(variant - 1)));
        auto *flipping = dynamic_cast<CalendarContentWithFlippingView *>(v.get());
        ASSERT_TRUE(flipping);
        const auto look = flipping->defaultAppereance();
        ASSERT_TRUE(look);
        const QStringList keys = flipping->sortTitles();
        EXPECT_EQ(keys.first(), "opacity");
        EXPECT_EQ(keys.last(), "background");
        EXPECT_EQ(qsizetype(look->configs().size()), keys.size());
        for (const QString &key : keys) {
            EXPECT_TRUE(look->config(key)) << key.toStdString();
            EXPECT_FALSE(flipping->viewsforAppereanceKey(key).contains(nullptr)) << key.toStdString();
            EXPECT_FALSE(flipping->viewsforAppereanceKey(key).isEmpty()) << key.toStdString();
        }
        // Keys match exactly: a different case or a trailing space finds no views.
        EXPECT_TRUE(flipping->viewsforAppereanceKey("Month").isEmpty());
        EXPECT_TRUE(flipping->viewsforAppereanceKey("days ").isEmpty());
    }
    // Skin 3's days style the day numbers and today's number alike; skin 4
    // answers month and buttons though its look has neither.
    std::unique_ptr<CalendarContentView> v3(CalendarLayouts::table().make("CalendarWindow3"));
    EXPECT_EQ(dynamic_cast<CalendarContentWithFlippingView *>(v3.get())->viewsforAppereanceKey("days").size(), 2);
    std::unique_ptr<CalendarContentView> v4(CalendarLayouts::table().make("CalendarWindow4"));
    auto *s4 = dynamic_cast<CalendarContentWithFlippingView *>(v4.get());
    EXPECT_EQ(s4->viewsforAppereanceKey("month").size(), 1);
    EXPECT_EQ(s4->viewsforAppereanceKey("buttons").size(), 2);
}

} // namespace
