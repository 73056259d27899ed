// The calendar store over iCalendar files and the event manager on top of it:
// which items each day lists, around clock changes, with hostile files, and
// how file changes reach the widgets.
#include "platform/NotificationCenter.h"
#include "platform/calendar/ICalendarFileStore.h"
#include "platform/time/DayChange.h"
#include "platform/time/WallClock.h"
#include "EventsTestSupport.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "uikit/QRLLabel.h"
#include "widgets/common/EventManager.h"
#include "widgets/events/EventsContentView.h"
#include "widgets/events/EventsViewModel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Copies tests/fixtures/calendar into a temporary folder, so that no test
// reads the user's own calendars and tests may change the files.
void copyFixtures(const QString &to)
{
    const QString from = TestEnvironment::fixturePath(QStringLiteral("calendar"));
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // The path below the fixture folder is kept, so home/standup.ics lands in home/ of the
        // copy. The tests rely on this: they open and rewrite files there by name, and a folder
        // counts as one calendar.
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        ASSERT_TRUE(QFile::copy(src, dst)) << dst.toStdString();
    }
}

// Runs its tests in Berlin time, with a clock that stands still and a calendar folder of its own.
// The zone is set once for the suite, since it belongs to the whole process; the clock is reset
// and the folder renewed for each test. A test calls setNow before it builds a manager, so that
// the first refresh already works with the chosen moment.
class BerlinTime : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char *tz = std::getenv("TZ");
        // The value is copied at once, because the pointer from getenv may no longer hold after
        // the setenv below. The separate flag tells an unset TZ from one set to an empty text,
        // which are restored differently.
        s_oldTz = tz ? QByteArray(tz) : QByteArray();
        s_hadTz = tz != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        // The C library reads TZ again here; without the call, local times could still follow the
        // zone it had loaded before.
        tzset();
    }
    static void TearDownTestSuite()
    {
        if (s_hadTz)
            setenv("TZ", s_oldTz.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
        WallClock::resetForTesting();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        copyFixtures(m_dir.path());
    }
    void TearDown() override { WallClock::resetForTesting(); }
    static void setNow(const QDateTime &now)
    {
        // The lambda keeps its own copy of the time, so the clock can outlive the caller's
        // argument. Time then stands still until the next setNow or the reset in TearDown, however
        // long a test waits.
        WallClock::setNowForTesting([now] { return now; });
    }
    // A manager over the copied folder after its first refresh.
    std::unique_ptr<EventManager> refreshedManager()
    {
        auto manager = std::make_unique<EventManager>(
            std::make_unique<ICalendarFileStore>(QStringList{m_dir.path()}));
        int updates = 0;
        QObject context;
        // Observed before startUpdates, so that even a notification sent during that call would be
        // counted. The callback writes to a local variable, so its context object is local too
        // and, being declared later, is destroyed first.
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kDidUpdateEventsNotification), &context,
                                                        [&](const Notification &) { ++updates; });
        manager->startUpdates();
        // EXPECT and not ASSERT: this function returns a value, and the ASSERT macros compile only
        // in functions that return void. After a timeout the caller still gets the manager, next
        // to the reported failure.
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return updates > 0; }));
        return manager;
    }

    QTemporaryDir m_dir;
    static inline QByteArray s_oldTz;
    static inline bool s_hadTz = false;
};

} // namespace

TEST_F(BerlinTime, EachDayListsItsItemsAroundClockChanges)
{
    struct Case
    {
        const char *name;
        QDateTime now;
        QStringList days[3];
    };
    // 29 March has 23 hours, so 28 March 23:30 plus 24 hours is 30 March 00:30. 25 October has 25
    // hours, so 24 October 00:30 plus 48 hours is 25 October 23:30. Stepping by hours would skip a
    // day in the first case and repeat one in the second. The markup in a title is expected back
    // as plain characters.
    const Case cases[] = {
        // The night before summer time: tomorrow is 29 March although now + 24 h is the 30th.
        {"before the spring change",
         berlin(2026, 3, 28, 23, 30),
         {{"Conference@09:00", "Standup@08:00", "<b>Work</b> lunch@12:00", "Pay rent@all-day", "Renew passport@11:00"},
          {"Holiday@all-day", "Call NY@18:00", "Water plants@11:00"},
          {"Run@07:00", "Standup (moved)@09:30", "Review@14:00"}}},
        // The day after tomorrow is 26 October although now + 48 h is still the 25th.
        {"before the autumn change",
         berlin(2026, 10, 24, 0, 30),
         {{"Standup@08:00", "Water plants@11:00", "Pay rent@all-day", "Renew passport@11:00"},
          {"Standup@08:00"},
          {"Standup@08:00"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setNow(c.now);
        auto manager = refreshedManager();
        EXPECT_TRUE(manager->hasAccess());
        const QDate today = c.now.toLocalTime().date();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(describe(manager->eventsForDate(today.addDays(i))), c.days[i]) << "day " << i;
    }
}

TEST_F(BerlinTime, CalendarsComeFromFoldersAndSingleFiles)
{
    setNow(berlin(2026, 3, 28, 10, 0));
    auto manager = refreshedManager();
    QStringList events, reminders;
    // Title and colour are compared in the order the manager returns them, so this fixes the order
    // as well: the check on at(1) below depends on Work coming second.
    for (const CalendarStoreCalendar &c : manager->eventCalendars())
        events << c.title + QLatin1Char(' ') + c.color.name();
    for (const CalendarStoreCalendar &c : manager->reminderCalendars())
        reminders << c.title;
    // A folder's "displayname" and "color", a file's X-WR-CALNAME and COLOR.
    EXPECT_EQ(events, (QStringList{"Home #ff2d55", "Work #30d158"}));
    EXPECT_EQ(reminders, QStringList{"Tasks"});
    // Identifiers are canonical paths.
    EXPECT_EQ(manager->eventCalendars().at(1).identifier, QFileInfo(m_dir.path() + "/work.ics").canonicalFilePath());
}

TEST_F(BerlinTime, HostileFilesAreSkippedAndLeftAlone)
{
    setNow(berlin(2026, 3, 28, 10, 0));
    const QString broken = m_dir.path() + QStringLiteral("/home/broken.ics");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are kept to compare them at the end: reading a malformed file must not rewrite or
    // repair it.
    const QByteArray before = f.readAll();
    f.close();
    // Over 10 MB: never parsed.
    QFile big(m_dir.path() + QStringLiteral("/home/huge.ics"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Apart from its size, the file is built like a proper calendar with an event inside the
    // fetched window, so the check on Huge is about the cap. The padding alone is kMaxFileSize
    // bytes long, and the lines around it push the file over.
    big.write(QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Huge\r\nDTSTART:20260328T100000Z\r\nX-PAD:") +
              QByteArray(ICalendarFileStore::kMaxFileSize, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    big.close();
    // An endless rule from long ago: capped, and the read still ends.
    QFile endless(m_dir.path() + QStringLiteral("/home/endless.ics"));
    ASSERT_TRUE(endless.open(QIODevice::WriteOnly));
    // One instance a second from 1 January 2000 to 28 March 2026 makes about 828 million. The
    // second event names a zone that does not exist; since it shares the file, it also shows that
    // the capped rule does not cost its neighbour its place.
    endless.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:tick\r\nSUMMARY:Tick\r\n"
                  "DTSTART:20000101T000000Z\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:tz\r\nSUMMARY:Unknown zone\r\nDTSTART;TZID=Mars/Olympus:20260328T150000\r\n"
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
    endless.close();
    // A pipe named like a calendar: skipped without blocking the read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.path() + QStringLiteral("/home/pipe.ics")).constData(), 0600), 0);

    ICalendarFileCache cache;
    const QDate today(2026, 3, 28);
    // The snapshot is the return value, so this test needs no manager and no event loop. The
    // window bounds are passed in, built from the date that the events above were written for.
    const CalendarStoreSnapshot snap = ICalendarFileStore::read({m_dir.path()}, EventManager::fetchWindowStart(today),
                                                                EventManager::fetchWindowEnd(today), cache);
    int ticks = 0;
    QStringList titles;
    for (const CalendarStoreItem &item : snap.events) {
        if (item.title == QLatin1String("Tick"))
            ++ticks;
        else
            titles << item.title;
    }
    EXPECT_LE(ticks, ICalendarFileStore::kMaxInstancesPerItem);
    EXPECT_FALSE(titles.contains(QStringLiteral("Huge")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Broken")));
    // standup.ics lies in the same folder as the broken, the oversized and the endless file: one
    // bad neighbour must not cost a folder its readable items.
    EXPECT_TRUE(titles.contains(QStringLiteral("Standup")));
    // An unknown zone reads as local time.
    const auto unknown = std::find_if(snap.events.begin(), snap.events.end(),
                                      [](const CalendarStoreItem &i) { return i.title == "Unknown zone"; });
    ASSERT_NE(unknown, snap.events.end());
    EXPECT_EQ(unknown->date.toLocalTime().time(), QTime(15, 0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A second read parses nothing that did not change.
    const int parses = cache.parseCount();
    ICalendarFileStore::read({m_dir.path()}, EventManager::fetchWindowStart(today),
                             EventManager::fetchWindowEnd(today), cache);
    EXPECT_EQ(cache.parseCount(), parses);
}

// A large calendar (a few thousand events over more than a year): the cache
// keeps the items of the shown days only, however many the file holds, and
// serves unchanged files without parsing them again.
TEST_F(BerlinTime, ALargeCalendarKeepsOnlyTheShownDays)
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Busy\r\n";
    // In UTC, so that the three-hour grid stays even while Berlin's clocks change. The last event
    // starts 3999 times 3 hours later, on 15 May 2027 at 21:00.
    const QDateTime first(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    constexpr int kEvents = 4000; // one every three hours: 500 days
    // The first arg fills both places of %1, the second fills %2 and %3 together. The largest
    // start offset, 3999 * 3 * 3600 = 43,189,200 seconds, still fits an int.
    for (int i = 0; i < kEvents; ++i)
        ics += QStringLiteral("BEGIN:VEVENT\r\nUID:busy-%1\r\nSUMMARY:Busy %1\r\nDTSTART:%2\r\nDTEND:%3\r\nEND:VEVENT\r\n")
                   .arg(i)
                   .arg(first.addSecs(i * 3 * 3600).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")),
                        first.addSecs(i * 3 * 3600 + 1800).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")))
                   .toUtf8();
    // 5 January 2025 is a Sunday, so the rule also falls on 29 March 2026. That item has to come
    // from expanding the rule, as the event's own start lies more than a year before the window.
    ics += "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Weekly\r\nDTSTART:20250105T090000Z\r\nRRULE:FREQ=WEEKLY\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
    QFile f(m_dir.path() + QStringLiteral("/busy.ics"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ics);
    f.close();

    ICalendarFileCache cache;
    auto busyCount = [](const CalendarStoreSnapshot &snap) {
        return std::count_if(snap.events.begin(), snap.events.end(),
                             [](const CalendarStoreItem &i) { return i.title.startsWith("Busy "); });
    };
    auto weeklyCount = [](const CalendarStoreSnapshot &snap) {
        return std::count_if(snap.events.begin(), snap.events.end(),
                             [](const CalendarStoreItem &i) { return i.title == QLatin1String("Weekly"); });
    };
    // The second day uses the cache that the first one filled. Its window lies a day later, so the
    // items kept for the old days must give way to those of the new ones, although the file is the
    // same.
    for (const QDate today : {QDate(2026, 3, 28), QDate(2026, 3, 29)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const CalendarStoreSnapshot snap = ICalendarFileStore::read(
            {m_dir.path()}, EventManager::fetchWindowStart(today), EventManager::fetchWindowEnd(today), cache);
        // Three days of eight events each (the window starts and ends at
        // local midnight, an hour off the events' UTC grid), and Sunday's weekly one.
        EXPECT_GE(busyCount(snap), 23);
        // For 28 March the three local days run from 27 March 23:00 to 30 March 22:00 UTC, 71
        // hours because the clocks go forward. The starts from 28 March 00:00 to 30 March 21:00
        // UTC are 24 events; the range leaves room for one more or fewer at the edges.
        EXPECT_LE(busyCount(snap), 25);
        EXPECT_EQ(weeklyCount(snap), 1);
        // Kept: exactly what this window shows, not the file's 4000 events.
        EXPECT_EQ(cache.keptItems(), qsizetype(snap.events.size() + snap.reminders.size()));
        EXPECT_LT(cache.keptItems(), 100);

        // Nothing changed: nothing is parsed again, the same items come back.
        const int parses = cache.parseCount();
        const CalendarStoreSnapshot again = ICalendarFileStore::read(
            {m_dir.path()}, EventManager::fetchWindowStart(today), EventManager::fetchWindowEnd(today), cache);
        EXPECT_EQ(cache.parseCount(), parses);
        EXPECT_EQ(again.events.size(), snap.events.size());
        EXPECT_EQ(busyCount(again), busyCount(snap));
    }
    // The calendar's title still comes from the file.
    const CalendarStoreSnapshot snap = ICalendarFileStore::read(
        {m_dir.path()}, EventManager::fetchWindowStart(QDate(2026, 3, 29)),
        EventManager::fetchWindowEnd(QDate(2026, 3, 29)), cache);
    EXPECT_TRUE(std::any_of(snap.calendars.begin(), snap.calendars.end(),
                            [](const CalendarStoreCalendar &c) { return c.title == QLatin1String("Busy"); }));
}

// A subscribed calendar may carry an event that repeats every second: the
// list makes views for the rows it shows, and the wheel still reaches the last.
TEST_F(BerlinTime, AnEventEverySecondGivesTheListAScreenfulOfRows)
{
    setNow(berlin(2026, 3, 28, 7, 0));
    QFile f(m_dir.path() + QStringLiteral("/flood.ics"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Flood\r\nBEGIN:VEVENT\r\nUID:tick\r\nSUMMARY:Tick\r\n"
            "DTSTART:20260328T080000Z\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    auto manager = refreshedManager();
    EventsViewModel vm(manager.get(), nullptr);
    EventsContentView1 view;
    view.reloadEventsWithViewModel(&vm);
    const qsizetype count = view.todayEvents().size();
    // Far more rows than fit in the list; with a short list, the checks on the number of views
    // would pass without any limit.
    ASSERT_GT(count, 1000);

    QRLEventsContentScrollView *list = view.todayContentsScroll();
    const double rowHeight = view.heightForItem(list);
    // A list scrolled part of the way into a row cuts one at the top and one at the bottom. A
    // height of 180 with rows of 36 would allow 5 + 1 = 6 views.
    const auto shown = size_t(std::ceil(list->height() / rowHeight)) + 1;
    EXPECT_LE(list->views().size(), shown);
    const QList<EventCell *> top = EventsContentView::cells(list);
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.front()->descriptionLabel->text(),
              EventCell::descriptionText(view.todayEvents().front(), false));

    // One long swipe down: the last row is shown, by a view that was there before.
    QWheelEvent swipe(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(0, -int(count * rowHeight)),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The pixel distance of the swipe is the height of all rows together, more than the list can
    // scroll, so it has to stop at the end. sendEvent delivers it before it returns, and the
    // checks can follow at once.
    QApplication::sendEvent(&view, &swipe);
    const QList<EventCell *> bottom = EventsContentView::cells(list);
    ASSERT_FALSE(bottom.isEmpty());
    EXPECT_LE(list->views().size(), shown);
    EXPECT_EQ(list->firstRow() + qint64(bottom.size()), count);
    // QRect::bottom is top + height - 1, hence the + 1 before it is compared with a height.
    EXPECT_EQ(bottom.back()->geometry().bottom() + 1, list->documentView()->height());
    EXPECT_EQ(bottom.back()->descriptionLabel->text(),
              EventCell::descriptionText(view.todayEvents().back(), false));
    EXPECT_TRUE(std::all_of(bottom.begin(), bottom.end(), [&](EventCell *c) { return top.contains(c); }));
}

// A file over the size cap or malformed is not silently dropped: its
// calendar's row in the settings window says it could not be read.
TEST_F(BerlinTime, UnreadableCalendarsSaySoInTheSettingsRows)
{
    setNow(berlin(2026, 3, 28, 10, 0));
    QFile big(m_dir.path() + QStringLiteral("/huge.ics"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The name Huge stands inside the file, but the row expected below is called huge, after the
    // file itself: the title of a file over the cap is not used either.
    big.write(QByteArray("BEGIN:VCALENDAR\r\nX-WR-CALNAME:Huge\r\nBEGIN:VEVENT\r\nSUMMARY:Huge\r\n"
                         "DTSTART:20260328T100000Z\r\nX-PAD:") +
              QByteArray(ICalendarFileStore::kMaxFileSize, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    big.close();
    auto manager = refreshedManager();
    EventsViewModel vm(manager.get(), nullptr);
    QStringList rows;
    for (qint64 r = 0; r < vm.countOfCellInTable(); ++r)
        if (const auto info = vm.cellInfoAt(r))
            rows << info->titlle;
    // home/ holds broken.ics among its readable files.
    EXPECT_EQ(rows, (QStringList{"Home (some files could not be read)", "Work", "huge (could not be read)", "Tasks"}));
    const QList<CalendarStoreCalendar> calendars = manager->eventCalendars();
    const auto huge = std::find_if(calendars.begin(), calendars.end(),
                                   [](const CalendarStoreCalendar &c) { return c.title == QLatin1String("huge"); });
    ASSERT_NE(huge, calendars.end());
    EXPECT_EQ(huge->files, 1);
    EXPECT_EQ(huge->unreadableFiles, 1);
    // DTSTART is 10:00 UTC, so the event would stand at 11:00 on this day if the file had been
    // read.
    EXPECT_FALSE(describe(manager->eventsForDate(QDate(2026, 3, 28))).join(' ').contains("Huge"));
}

TEST_F(BerlinTime, AMissingFolderMeansNoAccess)
{
    setNow(berlin(2026, 3, 28, 10, 0));
    EventManager manager(std::make_unique<ICalendarFileStore>(QStringList{m_dir.path() + "/nowhere"}));
    int updates = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kDidUpdateEventsNotification), &context,
                                                    [&](const Notification &) { ++updates; });
    manager.startUpdates();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return updates > 0; }));
    EXPECT_FALSE(manager.hasAccess());
    EXPECT_TRUE(manager.currentEvents().isEmpty());
    EXPECT_TRUE(manager.eventCalendars().isEmpty());

    // The folder made later is noticed without a restart.
    updates = 0;
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/nowhere"));
    // Both conditions are awaited, because an update could arrive that still reports no access.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return updates > 0 && manager.hasAccess(); }));
}

TEST_F(BerlinTime, ABurstOfFileChangesGivesOneUpdate)
{
    setNow(berlin(2026, 3, 28, 10, 0));
    auto manager = refreshedManager();
    int updates = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kDidUpdateEventsNotification), &context,
                                                    [&](const Notification &) { ++updates; });
    // Each file is closed when f goes out of scope, before the next one is opened. This loop does
    // not run the event loop, so all 50 files are on disk before the waiting below starts.
    for (int i = 0; i < 50; ++i) {
        QFile f(m_dir.path() + QStringLiteral("/home/burst-%1.ics").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:b%1\r\nSUMMARY:Burst %1\r\n"
                               "DTSTART:20260328T150000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                    .arg(i)
                    .toUtf8());
    }
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return updates > 0; }));
    // Keeps the loop running after the first update, so that a second one, sent late, would be
    // counted too.
    TestEventLoop::spin(800);
    EXPECT_EQ(updates, 1);
    // 55 items: Conference, Standup and the lunch, the 50 new events, and Pay rent and Renew
    // passport.
    EXPECT_EQ(manager->eventsForDate(QDate(2026, 3, 28)).size(), 3 + 50 + 2);

    // An editor that saves by renaming a new file over the old one.
    updates = 0;
    const QString standup = m_dir.path() + QStringLiteral("/home/standup.ics");
    QFile::remove(standup + ".new");
    QFile src(standup);
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    // The line ends are part of the search, so a summary that is exactly Standup changes, and one
    // like Standup (moved) stays as it is.
    QByteArray text = src.readAll().replace("SUMMARY:Standup\r\n", "SUMMARY:Daily\r\n");
    src.close();
    QFile tmp(standup + ".new");
    ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
    tmp.write(text);
    tmp.close();
    // rename replaces the old file in one step, where QFile::rename would refuse because the
    // target exists. The path then names a different file, so a watch tied to the old file would
    // no longer be about this path.
    ASSERT_EQ(std::rename(qPrintable(standup + ".new"), qPrintable(standup)), 0);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return updates > 0; }));
    EXPECT_TRUE(describe(manager->eventsForDate(QDate(2026, 3, 28))).contains("Daily@08:00"));
}

namespace {
// A store whose answers the test hands out in any order.
class ScriptedStore : public CalendarStore
{
public:
    // Keeps the callback and returns without an answer; the window is ignored. Until the test
    // calls an entry of pending, that refresh stays open.
    void fetch(const QDateTime &, const QDateTime &, Completion completion) override { pending.push_back(completion); }
    std::vector<Completion> pending;
};

CalendarStoreSnapshot snapshotWith(const QList<QPair<QString, QDateTime>> &items)
{
    CalendarStoreSnapshot s;
    s.hasAccess = true;
    s.calendars.push_back({QStringLiteral("/c"), QStringLiteral("C"), Qt::red, true, true});
    for (const auto &[title, date] : items) {
        CalendarStoreItem item;
        item.title = title;
        item.date = date;
        item.calendarIndex = 0;
        s.events.push_back(item);
    }
    return s;
}
} // namespace

TEST_F(BerlinTime, ADayEndsAtTheNextDaysStartAndTheNewestRefreshWins)
{
    setNow(berlin(2026, 3, 28, 10, 0));
    auto store = std::make_unique<ScriptedStore>();
    ScriptedStore *s = store.get();
    EventManager manager(std::move(store));
    manager.startUpdates();
    // Asks again while the first refresh is still open, which leaves two callbacks in pending:
    // index 0 the older, index 1 the newer.
    manager.updateEvents();
    ASSERT_EQ(s->pending.size(), 2u);
    // The newer refresh answers first; the older one's late answer is stale.
    s->pending[1](snapshotWith({{"Last half second", berlin(2026, 3, 28, 23, 59, 59, 500)},
                                {"Midnight", berlin(2026, 3, 29, 0, 0)}}));
    s->pending[0](snapshotWith({{"Stale", berlin(2026, 3, 28, 12, 0)}}));
    // Half a second before midnight still counts as 28 March, and exactly 00:00 counts as 29 March
    // alone. So an item at the border is neither lost between the two days nor listed in both.
    EXPECT_EQ(describe(manager.eventsForDate(QDate(2026, 3, 28))), QStringList{"Last half second@23:59"});
    EXPECT_EQ(describe(manager.eventsForDate(QDate(2026, 3, 29))), QStringList{"Midnight@00:00"});
}

TEST(EventManagerMerge, RemindersGroupByCalendarLatestStartFirst)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 28), QTime(12, 0));
    CalendarStoreSnapshot s;
    s.calendars.push_back({"/a", "A", Qt::red, false, true});
    s.calendars.push_back({"/b", "B", Qt::blue, false, true});
    auto reminder = [&](const char *title, int calendar, QDateTime start) {
        CalendarStoreItem i;
        i.type = CalendarStoreItem::Reminder;
        i.title = QString::fromLatin1(title);
        i.date = now;
        i.calendarIndex = calendar;
        i.reminderStart = start;
        s.reminders.push_back(i);
    };
    reminder("b-early", 1, now.addDays(-2));
    reminder("a-none-1", 0, {});
    reminder("a-late", 0, now.addDays(1));
    reminder("a-none-2", 0, {});
    reminder("a-early", 0, now.addDays(-1));
    QStringList names;
    for (const QRLEvent &e : EventManager::merge(s, now))
        names << e.name;
    // Calendar 0 goes before calendar 1, although its items were added later. Within it, starts
    // run from latest to earliest; items without a start rank between tomorrow's and yesterday's,
    // and keep the order in which they were added.
    EXPECT_EQ(names, (QStringList{"a-late", "a-none-1", "a-none-2", "a-early", "b-early"}));
}

TEST(EventManagerTriggers, OneRegistrationRefreshesOnDayChangeAndTimeFormat)
{
    auto store = std::make_unique<ScriptedStore>();
    ScriptedStore *s = store.get();
    EventManager manager(std::move(store));
    EXPECT_TRUE(s->pending.empty()) << "nothing is read before the first widget";
    manager.startUpdates();
    manager.startUpdates(); // a second widget
    // The second startUpdates adds no fetch, and must not register a second time either: with two
    // registrations, each trigger below could raise the count by two.
    ASSERT_EQ(s->pending.size(), 1u);
    // Today's list must not keep yesterday's items after midnight.
    Q_EMIT DayChange::shared().dayChanged();
    EXPECT_EQ(s->pending.size(), 2u);
    NotificationCenter::defaultCenter().post(QStringLiteral("qrl_is_ampm_time_did_change"));
    EXPECT_EQ(s->pending.size(), 3u);
    Q_EMIT s->storeChanged();
    EXPECT_EQ(s->pending.size(), 4u);
}
