#pragma once

#include "measurement/IcmpPinger.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

// Whether the Internet answers: one pinger sends an ICMP echo to the setting
// "qrl_ping_target" (default 1.1.1.1; 127.0.0.1 under QUORLET_OFFLINE=1)
// once a second for the life of the process, and isPinging stays true while
// fewer than three pings in a row have failed.
//
// When no ICMP socket can be opened (or the target is no IPv4 address)
// reachability is unknown: that is logged once and isPinging stays true, so
// traffic is still counted.
class PingService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kTargetKey = "qrl_ping_target";
    static constexpr const char *kDefaultTarget = "1.1.1.1";

    // The process's instance, made and started on first use (main thread).
    static PingService &shared();

    // Pings target through the sockets the factory opens; started at once.
    PingService(const QString &target, IcmpPinger::TransportFactory factory, QObject *parent = nullptr);
    ~PingService() override;

    bool isPinging() const { return m_isPinging.load(std::memory_order_relaxed); }
    int countOfErrorPing() const { return m_countOfErrorPing; }
    IcmpPinger *ping() const { return m_ping.get(); }
    // False when reachability cannot be checked at all.
    bool isChecking() const { return m_ping != nullptr; }
    // What the log said about how reachability is checked.
    const QString &how() const { return m_how; }

private:
    void setUpPinger(const QString &target, IcmpPinger::TransportFactory factory);

    std::unique_ptr<IcmpPinger> m_ping;
    std::atomic<bool> m_isPinging{true};
    int m_countOfErrorPing = 0;
    QString m_how;
};
