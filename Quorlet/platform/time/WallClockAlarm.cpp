#include "platform/time/WallClockAlarm.h"

#include <QDebug>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

#include <utility>

namespace {
constexpr qint64 kFallbackMaxMs = 3600 * 1000;
WallClockAlarm::SetTimeFunction g_setTime = &::timerfd_settime;
} // namespace

void WallClockAlarm::setSetTimeForTesting(SetTimeFunction setTime)
{
    g_setTime = setTime ? setTime : &::timerfd_settime;
}

WallClockAlarm::WallClockAlarm(QObject *parent) : QObject(parent)
{
    m_fallback.setSingleShot(true);
    m_fallback.setTimerType(Qt::CoarseTimer);
    connect(&m_fallback, &QTimer::timeout, this, &WallClockAlarm::reached);
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        qWarning().noquote() << "[TIME] no wall-clock timer (" + QString::fromLocal8Bit(std::strerror(errno))
                                    + "): a set clock is noticed within the hour";
        return;
    }
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WallClockAlarm::readable);
}

WallClockAlarm::~WallClockAlarm()
{
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
    }
}

void WallClockAlarm::arm(qint64 ms)
{
    m_armedMs = ms;
    if (m_fd < 0) {
        m_fallback.start(int(std::clamp<qint64>(ms, 0, kFallbackMaxMs)));
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 atNs = qint64(now.tv_sec) * 1'000'000'000LL + now.tv_nsec + std::max<qint64>(ms, 0) * 1'000'000LL;
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(atNs / 1'000'000'000LL);
    spec.it_value.tv_nsec = long(atNs % 1'000'000'000LL);
    if (g_setTime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0) {
        m_fallback.stop();
        return;
    }
    if (errno == ECANCELED) {
        // The clock was set since the descriptor was last read: the kernel
        // says so here instead of to the next read, and arms the timer all
        // the same. The change is told after this call returns, so that a
        // listener that re-arms does not do so inside arm().
        m_fallback.stop();
        QMetaObject::invokeMethod(this, &WallClockAlarm::clockChanged, Qt::QueuedConnection);
        return;
    }
    // Not expected with a valid descriptor and moment; the stand-in keeps the
    // day moving. Said once: the next arm most likely fails the same way.
    static bool said = false;
    if (!std::exchange(said, true))
        qWarning().noquote() << "[TIME] cannot arm the wall-clock timer:" << std::strerror(errno);
    m_fallback.start(int(std::clamp<qint64>(ms, 0, kFallbackMaxMs)));
}

void WallClockAlarm::readable()
{
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
    if (n == ssize_t(sizeof expirations)) {
        Q_EMIT reached();
    } else if (n < 0 && errno == ECANCELED) {
        Q_EMIT clockChanged();
    }
    // EAGAIN: another reader or a spurious wake-up; nothing happened.
}
