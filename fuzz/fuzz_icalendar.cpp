// Calendar files as the calendar store reads them: the input is one .ics file
// in a calendar folder, read for a window of some weeks.
#include "platform/calendar/ICalendarFileStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir *folder()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder()->filePath(QStringLiteral("input.ics"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // A new cache each time, so that every input is parsed.
    ICalendarFileCache cache;
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    ICalendarFileStore::read({folder()->path()}, start, start.addDays(60), cache);
    return 0;
}
