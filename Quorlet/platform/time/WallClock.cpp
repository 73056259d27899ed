#include "platform/time/WallClock.h"

#include <QDebug>
#include <QMutex>
#include <ctime>

namespace WallClock {
namespace {
std::function<QDateTime()> &nowOverride()
{
    static std::function<QDateTime()> f;
    return f;
}
std::optional<QTimeZone> &zoneOverride()
{
    static std::optional<QTimeZone> z;
    return z;
}

// The C library's offset from UTC now, in seconds (the zone it uses for a TZ
// that Qt cannot read: UTC for a name it does not know, the file for a path).
int cLibraryOffsetNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return int(local.tm_gmtoff);
}

// The system zone as Qt reads it, checked: a zone Qt cannot read (TZ set to
// a name no zone has) would turn every date into an invalid one, so the
// wall time then follows the C library, as every other program's does, and
// the log says so once per such name.
QTimeZone checkedSystemZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    static QMutex lock;
    static QByteArray lastId;
    static QTimeZone lastZone;
    static QByteArray saidId;
    QMutexLocker locker(&lock);
    if (id != lastId || !lastZone.isValid()) {
        lastId = id;
        lastZone = QTimeZone(id);
    }
    if (lastZone.isValid())
        return lastZone;
    // A fixed offset taken now: re-read at every call, so a change of
    // summer time in the C library's rules is followed.
    const QTimeZone fallback(cLibraryOffsetNow());
    if (saidId != id) {
        saidId = id;
        qWarning().noquote() << "[TIME] the system time zone" << (id.isEmpty() ? QByteArray("(none)") : id)
                             << "is unknown to the zone database; times are shown as the C library shows them:"
                             << fallback.id();
    }
    return fallback;
}
} // namespace

QDateTime now()
{
    if (const auto &f = nowOverride())
        return f();
    return QDateTime::currentDateTimeUtc();
}

QTimeZone localZone()
{
    if (const auto &z = zoneOverride())
        return *z;
    return checkedSystemZone();
}

QDateTime localNow()
{
    return now().toTimeZone(localZone());
}

void setNowForTesting(std::function<QDateTime()> f) { nowOverride() = std::move(f); }
void setLocalZoneForTesting(const std::optional<QTimeZone> &zone) { zoneOverride() = zone; }
void resetForTesting()
{
    nowOverride() = nullptr;
    zoneOverride().reset();
}
} // namespace WallClock
