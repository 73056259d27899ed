/*
 * Turns a stream of echo results into one reachability flag. The constructor builds and starts the
 * pinger in one pass, and from then on the pinger's observer drives the state. If creating or
 * starting it fails, the object stays usable without a pinger.
 */
#include "measurement/PingService.h"

#include "platform/Offline.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDebug>

PingService &PingService::shared()
{
    // The setting is read once, inside the static's initialiser, so a target changed later has no
    // effect on this instance.
    static PingService *instance = [] {
        const QString configured = UserDefaults::standard()
                                       .optionalString(QString::fromLatin1(kTargetKey))
                                       .value_or(QString::fromLatin1(kDefaultTarget));
        auto *service = new PingService(Offline::icmpTarget(configured), IcmpPinger::systemSockets());
        // Lives until the process ends; the pinger goes with the application.
        service->setParent(QCoreApplication::instance());
        return service;
    }();
    return *instance;
}

PingService::PingService(const QString &target, IcmpPinger::TransportFactory factory, QObject *parent)
    : QObject(parent)
{
    setUpPinger(target, std::move(factory));
}

PingService::~PingService() = default;

// Failures in a row count 1, 2, 3 and the flag drops at 3; one good reply sets the count to 0 and
// raises it again.
void PingService::setUpPinger(const QString &target, IcmpPinger::TransportFactory factory)
{
    QString why;
    auto made = IcmpPinger::create(target, PingConfiguration(1.0, 2.0), std::move(factory), &why);
    if (auto *pinger = std::get_if<std::unique_ptr<IcmpPinger>>(&made)) {
        m_ping = std::move(*pinger);
        m_ping->observer = [this](const PingResponse &response) {
            m_countOfErrorPing = response.error ? m_countOfErrorPing + 1 : 0;
            m_isPinging.store(m_countOfErrorPing < 3, std::memory_order_relaxed);
        };
        // Zero from start() means success.
        if (!m_ping->start()) {
            m_how = QStringLiteral("ICMP echo to %1 every second over a %2")
                        .arg(target, m_ping->transport()->description());
            qInfo().noquote() << "[PING] reachability:" << m_how;
            return;
        }
        // Without a pinger isChecking() turns false, and why carries the reason into m_how.
        m_ping.reset();
        why = QStringLiteral("the socket could not be reopened");
    }
    // Unknown is not offline: counting goes on as if reachable.
    m_how = QStringLiteral("unknown (%1)").arg(why);
    m_isPinging.store(true, std::memory_order_relaxed);
    qInfo().noquote() << "[PING] reachability" << m_how << "- traffic is counted as if reachable";
}
