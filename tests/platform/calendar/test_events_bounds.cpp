// What one read of the calendar files may cost, whatever the files hold:
// recurrence steps, added dates, properties and listed items per file and per
// read; folders that lead out of the calendar folder; the watches; and a read
// that quitting cancels. A file refused for its work leaves every other
// calendar's items listed and says which file it was.
#include "platform/calendar/ICalendarFileStore.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorlet tests//EN\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray event(const QByteArray &uid, const QByteArray &summary, const QByteArray &lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\n" + lines + "END:VEVENT\r\n";
}

// n events, each a counted rule that has to be walked step by step from 2000
// (a BY part): 20,000 steps each before the per-rule cap ends the walk.
QByteArray countedMinutelyRules(int n)
{
    QByteArray events;
    for (int i = 0; i < n; ++i)
        events += event("m" + QByteArray::number(i), "Minutes",
                        "DTSTART:20000101T000000Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=0;COUNT=2000000000\r\n");
    return calendar(events);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

const QDate kToday(2026, 3, 28);
const QDateTime kStart = kToday.startOfDay();
const QDateTime kEnd = kToday.addDays(3).startOfDay();

// Every warning logged while it lives.
class LogCapture
{
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)) { s_lines.clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text) { s_lines << text; }
    QtMessageHandler m_previous;
    static inline QStringList s_lines;
};

QStringList titles(const CalendarStoreSnapshot &snap)
{
    QStringList out;
    for (const CalendarStoreItem &item : snap.events)
        if (!out.contains(item.title))
            out << item.title;
    return out;
}

const CalendarStoreCalendar *calendarNamed(const CalendarStoreSnapshot &snap, const QString &title)
{
    const auto it = std::find_if(snap.calendars.begin(), snap.calendars.end(),
                                 [&](const CalendarStoreCalendar &c) { return c.title == title; });
    return it == snap.calendars.end() ? nullptr : &*it;
}

} // namespace

// Each hostile file sits beside a normal calendar with an event today: the
// hostile one is refused at the bound (its calendar says it could not be read,
// the log names it), the normal one is listed. A file just inside a bound is
// read, with the work that bound allows.
TEST(CalendarReadBounds, AFileOverItsShareIsRefusedAndTheOthersAreListed)
{
    const ICalendarReadLimits limits;
    QByteArray rdates;
    // Just under the line bound: added dates, all but two far from the window.
    const int kDates = int(limits.linesPerFile) - 20;
    for (int i = 0; i < kDates; ++i)
        rdates += QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)
                      .addSecs(qint64(i) * 60)
                      .toString(QStringLiteral("'RDATE:'yyyyMMdd'T'HHmmss'Z\r\n'"))
                      .toUtf8();
    rdates += "RDATE:20260328T120000Z\r\nRDATE:20260328T120000Z\r\nRDATE:20260329T120000Z\r\n";
    // One line of comma-separated dates: the parser makes a property of each.
    QByteArray dateList = "RDATE:20010101T000000Z";
    for (qint64 i = 0; i < limits.linesPerFile; ++i)
        dateList += ",20010101T000000Z";
    dateList += "\r\n";
    QByteArray readFlood, ignoredFlood;
    for (qint64 i = 0; i <= limits.linesPerFile; ++i)
        readFlood += "SUMMARY:x\r\n";
    for (int i = 0; i < 1000000; ++i)
        ignoredFlood += "X-F:1\r\n";
    QByteArray secondly;
    for (int i = 0; i < 3; ++i)
        secondly += event("s" + QByteArray::number(i), "Seconds",
                          "DTSTART:20260328T000000Z\r\nRRULE:FREQ=SECONDLY\r\n");
    struct Case
    {
        const char *name;
        QByteArray text;
        bool refused;
        QStringList listed; // besides the normal calendar's event
    };
    const Case cases[] = {
        // Rules of 20,000 steps: each under its own cap, together over the file's.
        {"recurrence steps over the file's share", countedMinutelyRules(int(limits.stepsPerFile / 20000) + 1), true,
         {}},
        {"recurrence steps within the file's share", countedMinutelyRules(int(limits.stepsPerFile / 20000)), false,
         {}},
        // Only the dates in the shown days are kept, each once.
        {"added dates just under the line bound",
         calendar(event("r", "Dates", "DTSTART:20010101T000000Z\r\n" + rdates)), false, {"Dates"}},
        {"one line of added dates, over the line bound",
         calendar(event("l", "Date list", "DTSTART:20260328T100000Z\r\n" + dateList)), true, {}},
        {"properties the reader uses, over the line bound",
         calendar(event("f", "Flood", "DTSTART:20260328T100000Z\r\n" + readFlood)), true, {}},
        // Never handed to the parser: the event is read as if they were not there.
        {"a million properties the reader never looks at",
         calendar(event("i", "Ignored flood", "DTSTART:20260328T100000Z\r\n" + ignoredFlood)), false,
         {"Ignored flood"}},
        // 2,000 instances each (the per-item cap): 6,000 items in three days.
        {"items of the shown days over the file's share", calendar(secondly), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString hostile = dir.path() + QStringLiteral("/hostile.ics");
        writeFile(hostile, c.text);
        writeFile(dir.path() + QStringLiteral("/normal/today.ics"),
                  calendar(event("t", "Lunch today", "DTSTART:20260328T110000Z\r\n")));
        LogCapture log;
        ICalendarFileCache cache;
        const CalendarStoreSnapshot snap = ICalendarFileStore::read({dir.path()}, kStart, kEnd, cache);
        const QStringList listed = titles(snap);
        EXPECT_TRUE(listed.contains(QStringLiteral("Lunch today"))) << listed.join(", ").toStdString();
        const CalendarStoreCalendar *cal = calendarNamed(snap, QStringLiteral("hostile"));
        ASSERT_NE(cal, nullptr);
        EXPECT_EQ(cal->unreadableFiles, c.refused ? 1 : 0);
        const QStringList lines = log.lines();
        const bool named = std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
            return l.startsWith(QStringLiteral("[CALENDAR]")) && l.contains(hostile);
        });
        EXPECT_EQ(named, c.refused) << lines.join('\n').toStdString();
        for (const QString &title : c.listed)
            EXPECT_TRUE(listed.contains(title)) << title.toStdString();
        if (c.listed.contains(QStringLiteral("Dates"))) {
            const qsizetype dates = std::count_if(snap.events.begin(), snap.events.end(),
                                                  [](const CalendarStoreItem &i) { return i.title == "Dates"; });
            EXPECT_EQ(dates, 2);
        }
        // The refusal is remembered for this version of the file: no second try.
        const int parses = cache.parseCount();
        ICalendarFileStore::read({dir.path()}, kStart, kEnd, cache);
        EXPECT_EQ(cache.parseCount(), parses);
    }
}

// When the read as a whole has done all it may, the files still to come are
// left out of this read only: the next read lists them.
TEST(CalendarReadBounds, AFileLeftOutForTheReadsTotalIsReadNextTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sorted first: "a" spends the read's steps.
    writeFile(dir.path() + QStringLiteral("/a-rules.ics"), countedMinutelyRules(2));
    writeFile(dir.path() + QStringLiteral("/b-today.ics"),
              calendar(event("t", "Lunch today", "DTSTART:20260328T110000Z\r\n")));
    ICalendarReadLimits limits;
    limits.stepsPerRead = 30000;
    limits.stepsPerFile = 50000;
    ICalendarFileCache cache;
    CalendarStoreSnapshot snap = ICalendarFileStore::read({dir.path()}, kStart, kEnd, cache, nullptr, limits);
    // "a" needed 40,000 steps, more than the read had: left out, not refused for good.
    EXPECT_FALSE(titles(snap).contains(QStringLiteral("Lunch today")));
    ASSERT_EQ(snap.calendars.size(), 2u);
    EXPECT_EQ(snap.calendars[0].unreadableFiles, 1);
    EXPECT_EQ(snap.calendars[1].unreadableFiles, 1);
    limits.stepsPerRead = 100000;
    snap = ICalendarFileStore::read({dir.path()}, kStart, kEnd, cache, nullptr, limits);
    EXPECT_TRUE(titles(snap).contains(QStringLiteral("Lunch today")));
    EXPECT_EQ(snap.calendars[0].unreadableFiles, 0);
    EXPECT_EQ(snap.calendars[1].unreadableFiles, 0);
}

// Folder links never take the read out of the calendar folder: a link inside
// it to "/" or to the folder itself, a link to a folder elsewhere, a calendar
// folder that is a link to a folder above it (~/.calendars -> /). A calendar
// file that is a link to a file kept elsewhere is that one file, and is read.
// The watches follow what is read, up to their bound.
TEST(CalendarReadBounds, TheReadStaysInTheCalendarFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/calendars");
    writeFile(root + QStringLiteral("/work/today.ics"),
              calendar(event("t", "Lunch today", "DTSTART:20260328T110000Z\r\n")));
    writeFile(dir.path() + QStringLiteral("/elsewhere/secret.ics"),
              calendar(event("s", "Outside", "DTSTART:20260328T110000Z\r\n")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), root + QStringLiteral("/everything")));
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/work/loop")));
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere"), root + QStringLiteral("/elsewhere")));
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere/secret.ics"), root + QStringLiteral("/s.ics")));
    // A second calendar folder that leads above itself.
    const QString up = dir.path() + QStringLiteral("/home/.calendars");
    QDir().mkpath(dir.path() + QStringLiteral("/home"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), up));

    LogCapture log;
    ICalendarFileCache cache;
    QStringList watched;
    const CalendarStoreSnapshot snap = ICalendarFileStore::read({root, up}, kStart, kEnd, cache, &watched);
    QStringList seen = titles(snap);
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"Lunch today", "Outside"}));
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString linkedFile = QFileInfo(dir.path() + QStringLiteral("/elsewhere/secret.ics")).canonicalFilePath();
    for (const QString &p : watched)
        EXPECT_TRUE(p == canonicalRoot || p.startsWith(canonicalRoot + '/') || p == linkedFile) << p.toStdString();
    EXPECT_LE(watched.size(), 4); // the folder, work/, its file and the linked file
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
        return l.startsWith(QStringLiteral("[CALENDAR]")) && l.contains(up);
    }));

    // Only the folder that leads above itself: no calendar, no access.
    const CalendarStoreSnapshot none = ICalendarFileStore::read({up}, kStart, kEnd, cache);
    EXPECT_FALSE(none.hasAccess);
    EXPECT_TRUE(none.calendars.empty());
}

TEST(CalendarReadBounds, WatchesAreBoundedAndFollowWhatIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int files = ICalendarFileStore::kMaxWatchedPaths + 200;
    for (int i = 0; i < files; ++i)
        writeFile(dir.path() + QStringLiteral("/c%1.ics").arg(i, 5, 10, QLatin1Char('0')),
                  calendar(event("e" + QByteArray::number(i), "E", "DTSTART:20260328T110000Z\r\n")));
    ICalendarFileStore store({dir.path()});
    auto fetched = [&] {
        bool done = false;
        qsizetype events = 0;
        store.fetch(kStart, kEnd, [&](const CalendarStoreSnapshot &s) {
            done = true;
            events = s.events.size();
        });
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return done; }, 60000));
        return events;
    };
    EXPECT_EQ(fetched(), files);
    EXPECT_EQ(store.watchedPathCount(), ICalendarFileStore::kMaxWatchedPaths);
    // Files gone are no longer watched.
    for (int i = 10; i < files; ++i)
        QFile::remove(dir.path() + QStringLiteral("/c%1.ics").arg(i, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(fetched(), 10);
    EXPECT_EQ(store.watchedPathCount(), 1 + 10);
}

// Quitting cancels a read in progress: the store goes without waiting for
// work that would take minutes, and no answer arrives afterwards.
TEST(CalendarReadBounds, QuittingCancelsARead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 40 files of 20 rules of 20,000 steps: 16 million steps without bounds.
    for (int i = 0; i < 40; ++i)
        writeFile(dir.path() + QStringLiteral("/rules-%1.ics").arg(i), countedMinutelyRules(20));
    ICalendarReadLimits unbounded;
    unbounded.stepsPerFile = unbounded.stepsPerRead = qint64(1) << 40;

    // A read whose flag is already set does nothing.
    std::atomic<bool> cancel{true};
    ICalendarFileCache cache;
    const CalendarStoreSnapshot snap =
        ICalendarFileStore::read({dir.path()}, kStart, kEnd, cache, nullptr, unbounded, &cancel);
    EXPECT_EQ(cache.parseCount(), 0);
    EXPECT_TRUE(snap.events.empty());

    bool answered = false;
    QElapsedTimer timer;
    {
        ICalendarFileStore store({dir.path()});
        store.setReadLimits(unbounded);
        store.fetch(kStart, kEnd, [&](const CalendarStoreSnapshot &) { answered = true; });
        // Let the worker get into the files.
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return store.readsStarted() > 0; }));
        timer.start();
    }
    // The uncancelled read takes tens of seconds; the bound only guards
    // against waiting for it.
    EXPECT_LT(timer.elapsed(), 5000);
    TestEventLoop::spin(50);
    EXPECT_FALSE(answered);
}

// Titles and calendar names come from whoever wrote the file (an invitation,
// a subscribed calendar): what the read hands on is their one-line form,
// never a letter with 300,000 accents or a name that reverses its neighbours.
TEST(CalendarReadBounds, TitlesAndNamesAreHandedOnInTheirOneLineForm)
{
    QByteArray accents;
    for (int i = 0; i < 300000; ++i)
        accents += "\xCC\x81";
    const QString thirty(30, QChar(0x0301));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The reproduction: a 625 kB file whose SUMMARY is one letter and its accents.
    writeFile(dir.path() + QStringLiteral("/invite.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:\xE2\x80\xAE" "txt.exe\r\n" +
                  event("flood", "a" + accents, "DTSTART:20260328T100000Z\r\nRRULE:FREQ=DAILY\r\n") +
                  event("lines", "Line one\\nLine two\ttabbed", "DTSTART:20260328T120000Z\r\n") +
                  "BEGIN:VTODO\r\nUID:todo\r\nSUMMARY:b" + accents + "\r\nDUE:20260328T180000Z\r\nEND:VTODO\r\n"
                  "END:VCALENDAR\r\n");
    // A collection folder names itself in its displayname file.
    writeFile(dir.path() + QStringLiteral("/shared/displayname"), "Team\nnotes \xE2\x80\xAE" "evil\xE2\x80\xAC.exe");
    writeFile(dir.path() + QStringLiteral("/shared/one.ics"),
              calendar(event("t", "Lunch today", "DTSTART:20260328T110000Z\r\n")));
    ICalendarFileCache cache;
    const CalendarStoreSnapshot snap = ICalendarFileStore::read({dir.path()}, kStart, kEnd, cache);
    QStringList names;
    for (const CalendarStoreCalendar &c : snap.calendars)
        names << c.title;
    EXPECT_EQ(names, (QStringList{"txt.exe", "Team notes evil.exe"}));
    // Three days of the daily event, each with the one bounded title.
    const qsizetype floods = std::count_if(snap.events.begin(), snap.events.end(), [&](const CalendarStoreItem &i) {
        return i.title == "a" + thirty;
    });
    EXPECT_EQ(floods, 3);
    EXPECT_TRUE(titles(snap).contains("Line one Line two tabbed")) << titles(snap).join('|').toStdString();
    ASSERT_EQ(snap.reminders.size(), 1u);
    EXPECT_EQ(snap.reminders[0].title, "b" + thirty);
    // What the cache keeps for the file is as short.
    for (const CalendarStoreItem &item : snap.events)
        EXPECT_LE(item.title.capacity(), 64);
}
