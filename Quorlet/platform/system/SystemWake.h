#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

// Tells when the machine has woken from sleep, so that views that fetch or
// count (weather, stocks, traffic, clocks) can refresh at once instead of
// waiting out their interval.
//
// Two sources, either of which may be missing on a given desktop:
// - logind's PrepareForSleep(false) on the system bus;
// - a jump between the boot clock (which runs during suspend) and the
//   monotonic clock (which does not), checked whenever a caller that ticks
//   anyway (about once a second) calls noteTick(). No timer of its own, so an
//   idle app pays nothing for it.
// Both can report the same wake: one notice per wake is sent (a second one
// within a few seconds is dropped).
class SystemWake : public QObject
{
    Q_OBJECT
public:
    // The app's one instance, listening on the system bus.
    static SystemWake &shared();

    // Listens on the given bus (tests pass a private one); a disconnected bus
    // leaves only the clock check.
    explicit SystemWake(const QDBusConnection &bus, QObject *parent = nullptr);
    ~SystemWake() override;

    // Checks the clocks; sends didWake when the boot clock ran ahead of the
    // monotonic one by more than a few seconds since the previous call.
    void noteTick();

    // Tests replace the two clocks (nanoseconds).
    using Clock = std::function<std::int64_t()>;
    void setClocksForTesting(Clock boottime, Clock monotonic);

    // Sends didWake unless one went out just now. Public for the D-Bus slot
    // and for tests.
    void reportWake(const QString &source);

Q_SIGNALS:
    // The machine has just woken; sent on the main thread.
    void didWake();

private Q_SLOTS:
    void prepareForSleep(bool starting);

private:
    std::int64_t sleptNanoseconds() const;
    Clock m_boottime;
    Clock m_monotonic;
    std::int64_t m_lastGap = -1;
    std::int64_t m_lastReport = INT64_MIN / 2;
};
