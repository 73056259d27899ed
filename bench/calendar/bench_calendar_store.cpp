// Reading a vdir of 1,000 iCalendar files: cold (every file parsed) and warm
// (only changed files parsed again).
#include "platform/calendar/ICalendarFileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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
            const char *rule = i % 10 == 0 ? "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\n" : "";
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

const QDateTime windowStart(QDate(2026, 3, 28).startOfDay());
const QDateTime windowEnd(QDate(2026, 3, 31).startOfDay());

void BM_ColdRead(benchmark::State &state)
{
    const QString root = vdir();
    for (auto _ : state) {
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
    ICalendarFileStore::read({root}, windowStart, windowEnd, cache);
    const int parsed = cache.parseCount();
    for (auto _ : state) {
        auto snap = ICalendarFileStore::read({root}, windowStart, windowEnd, cache);
        benchmark::DoNotOptimize(snap.events.size());
    }
    state.counters["reparsed"] = cache.parseCount() - parsed;
}
BENCHMARK(BM_WarmRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
