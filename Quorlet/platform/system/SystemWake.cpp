#include "platform/system/SystemWake.h"

#include <QDebug>
#include <ctime>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindInterface = QStringLiteral("org.freedesktop.login1.Manager");

// Time asleep that counts as a wake; smaller gaps are scheduling noise.
constexpr std::int64_t kWakeGapNs = 3'000'000'000LL;
// Two reports of one wake (logind and the clocks) arrive within this time.
constexpr std::int64_t kSameWakeNs = 10'000'000'000LL;

std::int64_t readClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

} // namespace

SystemWake &SystemWake::shared()
{
    static SystemWake *instance = new SystemWake(QDBusConnection::systemBus());
    return *instance;
}

SystemWake::SystemWake(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_boottime([] { return readClock(CLOCK_BOOTTIME); })
    , m_monotonic([] { return readClock(CLOCK_MONOTONIC); })
{
    m_lastGap = sleptNanoseconds();
    if (!bus.isConnected()) {
        qInfo().noquote() << "[WAKE] no system bus: wake is noticed from the clocks only";
        return;
    }
    // Only logind's own signal counts: the sender is matched by the bus,
    // which resolves the well-known name to its current owner; and only of
    // the one signature the slot can take.
    QDBusConnection(bus).connect(kLogindService, kLogindPath, kLogindInterface,
                                 QStringLiteral("PrepareForSleep"), QStringLiteral("b"), this,
                                 SLOT(prepareForSleep(bool)));
}

SystemWake::~SystemWake() = default;

void SystemWake::setClocksForTesting(Clock boottime, Clock monotonic)
{
    m_boottime = std::move(boottime);
    m_monotonic = std::move(monotonic);
    m_lastGap = sleptNanoseconds();
}

std::int64_t SystemWake::sleptNanoseconds() const
{
    return m_boottime() - m_monotonic();
}

void SystemWake::noteTick()
{
    const std::int64_t gap = sleptNanoseconds();
    const std::int64_t slept = gap - m_lastGap;
    m_lastGap = gap;
    if (slept > kWakeGapNs)
        reportWake(QStringLiteral("clock"));
}

void SystemWake::prepareForSleep(bool starting)
{
    if (!starting)
        reportWake(QStringLiteral("logind"));
}

void SystemWake::reportWake(const QString &source)
{
    const std::int64_t now = m_boottime();
    if (now - m_lastReport < kSameWakeNs)
        return;
    m_lastReport = now;
    // A wake noticed by logind also moved the clocks: don't count it again.
    m_lastGap = sleptNanoseconds();
    qInfo().noquote() << "[WAKE] did wake (" + source + ")";
    Q_EMIT didWake();
}
