#include "platform/time/WallClock.h"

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
    return QTimeZone::systemTimeZone();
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
