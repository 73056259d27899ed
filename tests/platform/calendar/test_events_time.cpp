// Which instances the calendar files give for a day when time does not run
// evenly: floating and all-day events around clock changes, counted rules
// from years back, cancelled events, files in the shapes some exporters
// write (several VCALENDAR blocks, Windows zone names). Local time is
// Europe/Berlin: summer time starts on 29 March 2026 (02:00 -> 03:00) and
// ends on 25 October 2026 (03:00 -> 02:00).
#include "platform/calendar/ICalendarFileStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class EventTimes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char *tz = std::getenv("TZ");
        s_hadTz = tz != nullptr;
        s_oldTz = tz ? QByteArray(tz) : QByteArray();
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    static void TearDownTestSuite()
    {
        if (s_hadTz)
            qputenv("TZ", s_oldTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The file's text as the only calendar; each listed instance from the
    // first day to the last (both included) as "Title dd@HH:mm" (local
    // time) or "Title dd@all-day" (dd: the day it starts).
    QStringList listed(const QByteArray &text, QDate first, QDate last = {}, QString *calendarTitle = nullptr)
    {
        QFile f(m_dir.path() + QStringLiteral("/cal.ics"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ICalendarFileCache cache;
        const CalendarStoreSnapshot snap =
            ICalendarFileStore::read({m_dir.path()}, first.startOfDay(),
                                     (last.isValid() ? last : first).addDays(1).startOfDay(), cache);
        if (calendarTitle)
            *calendarTitle = snap.calendars.empty() ? QString() : snap.calendars.front().title;
        QStringList out;
        for (const CalendarStoreItem &item : snap.events) {
            const QDateTime local = item.date.toLocalTime();
            out << item.title + local.toString(QStringLiteral(" dd@")) +
                       (item.isAllDay ? QStringLiteral("all-day") : local.toString(QStringLiteral("HH:mm")));
        }
        return out;
    }

    QTemporaryDir m_dir;
    static inline QByteArray s_oldTz;
    static inline bool s_hadTz = false;
};

QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorlet tests//EN\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray event(const QByteArray &uid, const QByteArray &summary, const QByteArray &lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\n" + lines + "END:VEVENT\r\n";
}

} // namespace

TEST_F(EventTimes, FloatingAndAllDayEventsKeepTheirDaysAcrossClockChanges)
{
    struct Case
    {
        const char *name;
        QByteArray events;
        QDate first, last;
        QStringList expected;
    };
    const Case cases[] = {
        // 02:30 does not exist on 29 March: it is read with the offset before the gap.
        {"floating event in the spring gap",
         event("gap", "Gap", "DTSTART:20260329T023000\r\nDTEND:20260329T033000\r\n"),
         QDate(2026, 3, 29), {}, {"Gap 29@03:30"}},
        {"floating daily event through the spring gap",
         event("daily", "Daily", "DTSTART:20260320T023000\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY\r\n"),
         QDate(2026, 3, 28), QDate(2026, 3, 31),
         {"Daily 28@02:30", "Daily 29@03:30", "Daily 30@02:30", "Daily 31@02:30"}},
        // 02:30 happens twice on 25 October: listed once.
        {"floating daily event through the repeated autumn hour",
         event("daily", "Daily", "DTSTART:20261020T023000\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY\r\n"),
         QDate(2026, 10, 24), QDate(2026, 10, 26), {"Daily 24@02:30", "Daily 25@02:30", "Daily 26@02:30"}},
        // Two days that last 47 hours together.
        {"two all-day days across the spring change, second day",
         event("trip", "Trip", "DTSTART;VALUE=DATE:20260328\r\nDTEND;VALUE=DATE:20260330\r\n"),
         QDate(2026, 3, 29), {}, {"Trip 28@all-day"}},
        {"two all-day days across the spring change, the day after",
         event("trip", "Trip", "DTSTART;VALUE=DATE:20260328\r\nDTEND;VALUE=DATE:20260330\r\n"),
         QDate(2026, 3, 30), {}, {}},
        // Two days that last 49 hours together.
        {"two all-day days across the autumn change",
         event("trip", "Trip", "DTSTART;VALUE=DATE:20261024\r\nDTEND;VALUE=DATE:20261026\r\n"),
         QDate(2026, 10, 25), QDate(2026, 10, 26), {"Trip 24@all-day"}},
        // The first instance spans the change, the next one a full 48 hours.
        {"weekly two-day all-day event, the week after the spring change",
         event("camp", "Camp",
               "DTSTART;VALUE=DATE:20260328\r\nDTEND;VALUE=DATE:20260330\r\nRRULE:FREQ=WEEKLY\r\n"),
         QDate(2026, 4, 5), {}, {"Camp 04@all-day"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(calendar(c.events), c.first, c.last), c.expected);
    }
}

TEST_F(EventTimes, CountedRulesFromYearsBackReachToday)
{
    struct Case
    {
        const char *name;
        QByteArray lines;
        QDate day;
        int expected; // instances listed that day
    };
    // From 1 January 2020, 28 March 2026 is day 2278 (counted from 0).
    const Case cases[] = {
        {"daily, 3000 times", "DTSTART;TZID=Europe/Berlin:20200101T090000\r\nRRULE:FREQ=DAILY;COUNT=3000\r\n",
         QDate(2026, 3, 28), 1},
        {"daily, ends on the day", "DTSTART;TZID=Europe/Berlin:20200101T090000\r\nRRULE:FREQ=DAILY;COUNT=2279\r\n",
         QDate(2026, 3, 28), 1},
        {"daily, ended the day before",
         "DTSTART;TZID=Europe/Berlin:20200101T090000\r\nRRULE:FREQ=DAILY;COUNT=2278\r\n", QDate(2026, 3, 28), 0},
        {"every other day, floating", "DTSTART:20200101T090000\r\nRRULE:FREQ=DAILY;INTERVAL=2;COUNT=2000\r\n",
         QDate(2026, 3, 28), 1},
        {"every other day, not that day", "DTSTART:20200101T090000\r\nRRULE:FREQ=DAILY;INTERVAL=2;COUNT=2000\r\n",
         QDate(2026, 3, 29), 0},
        {"weekly on Mondays and Thursdays", "DTSTART:20200102T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH;COUNT=1000\r\n",
         QDate(2026, 3, 30), 1},
        {"monthly on the 28th", "DTSTART;VALUE=DATE:20000128\r\nRRULE:FREQ=MONTHLY;COUNT=400\r\n",
         QDate(2026, 3, 28), 1},
        {"yearly", "DTSTART;VALUE=DATE:19500328\r\nRRULE:FREQ=YEARLY;COUNT=100\r\n", QDate(2026, 3, 28), 1},
        {"hourly in UTC", "DTSTART:20200101T000000Z\r\nRRULE:FREQ=HOURLY;COUNT=60000\r\n", QDate(2026, 3, 28), 24},
        // The whole window is full of instances: the cap, not the walk, ends it.
        {"every second from 2000", "DTSTART:20000101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=2000000000\r\n",
         QDate(2026, 3, 28), ICalendarFileStore::kMaxInstancesPerItem},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(calendar(event("c", "Counted", c.lines)), c.day).size(), c.expected);
    }
}

TEST_F(EventTimes, ACountedRuleThatCannotBeSkippedEndsItsWalkAndTheRestIsListed)
{
    // Every minute at second 0 (a BY part: walked from 2000, step by step).
    const QByteArray text = calendar(
        event("m", "Minutes", "DTSTART:20000101T000000Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=0;COUNT=2000000000\r\n") +
        event("o", "Other", "DTSTART;TZID=Europe/Berlin:20260328T100000\r\n"));
    const QStringList items = listed(text, QDate(2026, 3, 28));
    EXPECT_TRUE(items.contains(QStringLiteral("Other 28@10:00")));
    EXPECT_LE(items.size(), 1 + ICalendarFileStore::kMaxInstancesPerItem);
}

TEST_F(EventTimes, CancelledEventsAndInstancesAreLeftOut)
{
    const QByteArray text = calendar(
        event("gone", "Called off", "DTSTART;TZID=Europe/Berlin:20260329T100000\r\nSTATUS:CANCELLED\r\n") +
        event("kept", "Confirmed", "DTSTART;TZID=Europe/Berlin:20260329T110000\r\nSTATUS:CONFIRMED\r\n") +
        // A series in another zone than the local one, one instance cancelled
        // and one moved.
        event("ny", "Call NY",
              "DTSTART;TZID=America/New_York:20260320T080000\r\nDURATION:PT30M\r\nRRULE:FREQ=DAILY\r\n") +
        event("ny", "Call NY",
              "RECURRENCE-ID;TZID=America/New_York:20260329T080000\r\n"
              "DTSTART;TZID=America/New_York:20260329T080000\r\nSTATUS:CANCELLED\r\n") +
        event("ny", "Call NY (moved)",
              "RECURRENCE-ID;TZID=America/New_York:20260330T080000\r\n"
              "DTSTART;TZID=America/New_York:20260330T090000\r\n") +
        // A cancelled series with a single confirmed instance.
        event("off", "Series off", "DTSTART;TZID=Europe/Berlin:20260320T070000\r\nRRULE:FREQ=DAILY\r\nSTATUS:CANCELLED\r\n"));
    EXPECT_EQ(listed(text, QDate(2026, 3, 28), QDate(2026, 3, 30)),
              (QStringList{"Call NY 28@13:00", "Confirmed 29@11:00", "Call NY (moved) 30@15:00"}));
}

TEST_F(EventTimes, SeveralCalendarBlocksInOneFileAreOneCalendar)
{
    const QByteArray text =
        calendar("X-WR-CALNAME:Exported\r\n" + event("a", "First block", "DTSTART;TZID=Europe/Berlin:20260328T090000\r\n")) +
        calendar("BEGIN:VTIMEZONE\r\nTZID:Custom Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                 "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
                 event("b", "Second block", "DTSTART;TZID=Custom Zone:20260328T150000\r\n"));
    QString title;
    EXPECT_EQ(listed(text, QDate(2026, 3, 28), {}, &title),
              (QStringList{"First block 28@09:00", "Second block 28@13:00"}));
    EXPECT_EQ(title, QStringLiteral("Exported"));

    // A broken block still spoils the file.
    EXPECT_TRUE(listed(text + calendar(event("c", "Broken", "DTSTART:garbage\r\n")), QDate(2026, 3, 28)).isEmpty());
}

TEST_F(EventTimes, WindowsZoneNamesWithoutTheirDefinitionAreTheirZones)
{
    struct Case
    {
        QByteArray tzid;
        QString expected;
    };
    const Case cases[] = {
        {"Pacific Standard Time", "Meeting 28@17:00"}, // 09:00 PDT
        {"Eastern Standard Time", "Meeting 28@14:00"}, // 09:00 EDT
        {"Tokyo Standard Time", "Meeting 28@01:00"},   // 09:00 JST
        {"W. Europe Standard Time", "Meeting 28@09:00"},
        {"Nowhere Standard Time", "Meeting 28@09:00"}, // unknown: local time
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tzid.constData());
        EXPECT_EQ(listed(calendar(event("w", "Meeting", "DTSTART;TZID=" + c.tzid + ":20260328T090000\r\n")),
                         QDate(2026, 3, 28)),
                  QStringList{c.expected});
    }
}
