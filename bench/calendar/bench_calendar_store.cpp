// Reading a vdir of 1,000 iCalendar files: cold (every file parsed) and warm
// (only changed files parsed again); and one large exported calendar (20,000
// events with descriptions and attendees, about 9 MB) read cold.
#include "platform/calendar/ICalendarFileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the folder on the first call and returns the same path afterwards. The static
// QTemporaryDir keeps the files until the program ends, then removes them.
const QString &vdir()
{
    static QTemporaryDir root;
    static bool made = false;
    if (!made) {
        made = true;
        const QString folder = root.path() + QStringLiteral("/calendar");
        QDir().mkpath(folder);
        for (int i = 0; i < 1000; ++i) {
            QFile f(folder + QStringLiteral("/item-%1.ics").arg(i));
            if (!f.open(QIODevice::WriteOnly))
                continue;
            // Every tenth item repeats weekly, so 100 of the 1,000 files make the reader expand a
            // rule.
            const char *rule = i % 10 == 0 ? "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\n" : "";
            // For item 13 the month is 1 + 13 % 12 = 2, the day 1 + 13 % 28 = 14 and the hour 8 +
            // 13 % 10 = 11, giving 20260214T110000. Days stop at 28, so the date exists in every
            // month.
            f.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\n"
                                   "UID:item-%1\r\nSUMMARY:Item %1\r\nDTSTART;TZID=Europe/Berlin:2026%2T%3\r\n"
                                   "DURATION:PT1H\r\n%4END:VEVENT\r\nEND:VCALENDAR\r\n")
                        .arg(i)
                        .arg(QString::asprintf("%02d%02d", 1 + i % 12, 1 + i % 28),
                             QString::asprintf("%02d0000", 8 + i % 10), QString::fromLatin1(rule))
                        .toUtf8());
        }
    }
    static const QString path = root.path();
    return path;
}

const QString &largeFile()
{
    // A directory of its own, so that reading this root does not take in the 1,000 small files.
    static QTemporaryDir root;
    static bool made = false;
    if (!made) {
        made = true;
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nX-WR-CALNAME:Export\r\n";
        // Events go round the 365 days of 2026: event 451 falls on day offset 86, which is 28
        // March, at 09:00 UTC in Room 11. As 20000 = 54 * 365 + 290, the first 290 days get 55
        // events and the others 54.
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("BEGIN:VEVENT\r\nUID:export-%1@example.com\r\nDTSTAMP:20250101T000000Z\r\n"
                                   "DTSTART:%2T%3Z\r\nDURATION:PT1H\r\nSUMMARY:Meeting %1\r\n"
                                   "DESCRIPTION:Agenda: review the figures of last week\\, plan the next steps and\r\n"
                                   " agree who does what. Dial-in details follow in a separate message.\r\n"
                                   "ATTENDEE;CN=Someone;ROLE=REQ-PARTICIPANT:mailto:someone@example.com\r\n"
                                   "ATTENDEE;CN=Another;ROLE=OPT-PARTICIPANT:mailto:another@example.com\r\n"
                                   "LOCATION:Room %4\r\nSEQUENCE:0\r\nEND:VEVENT\r\n")
                        .arg(i)
                        .arg(QDate(2026, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyyMMdd")),
                             QString::asprintf("%02d0000", 8 + i % 10))
                        .arg(i % 40)
                        .toUtf8();
        text += "END:VCALENDAR\r\n";
        QFile f(root.path() + QStringLiteral("/export.ics"));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    static const QString path = root.path();
    return path;
}

// Three whole days in local time, 28 to 30 March, across the change to summer time in Berlin on
// the 29th. The weekly rule's days meet this window only on Monday the 30th.
const QDateTime windowStart(QDate(2026, 3, 28).startOfDay());
const QDateTime windowEnd(QDate(2026, 3, 31).startOfDay());

void BM_ColdRead(benchmark::State &state)
{
    // Fetched before the loop, so writing the files is not timed.
    const QString root = vdir();
    for (auto _ : state) {
        // A new cache in each pass makes every read parse all files. Only the parsed results are
        // cold; the system may still hold the file contents in memory.
        ICalendarFileCache cache;
        auto snap = ICalendarFileStore::read({root}, windowStart, windowEnd, cache);
        benchmark::DoNotOptimize(snap.events.size());
    }
}
BENCHMARK(BM_ColdRead)->Unit(benchmark::kMillisecond);

void BM_WarmRead(benchmark::State &state)
{
    const QString root = vdir();
    ICalendarFileCache cache;
    // Fills the cache outside the timed loop. The parse count taken next is the base for the
    // counter below, which stays 0 as long as the unchanged files are served from the cache.
    ICalendarFileStore::read({root}, windowStart, windowEnd, cache);
    const int parsed = cache.parseCount();
    for (auto _ : state) {
        auto snap = ICalendarFileStore::read({root}, windowStart, windowEnd, cache);
        benchmark::DoNotOptimize(snap.events.size());
    }
    state.counters["reparsed"] = cache.parseCount() - parsed;
}
BENCHMARK(BM_WarmRead)->Unit(benchmark::kMillisecond);

void BM_LargeFileColdRead(benchmark::State &state)
{
    const QString root = largeFile();
    for (auto _ : state) {
        ICalendarFileCache cache;
        auto snap = ICalendarFileStore::read({root}, windowStart, windowEnd, cache);
        benchmark::DoNotOptimize(snap.events.size());
        // Set again in each pass because the snapshot ends with it; the last value is reported. It
        // shows how few of the 20,000 parsed events the window keeps.
        state.counters["events"] = double(snap.events.size());
    }
}
BENCHMARK(BM_LargeFileColdRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Created before the benchmarks run and kept until they end. It holds a reference to argc,
    // which therefore has to outlive it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
