/*
 * Answers whether an address may be reached, from a cached environment setting and a loopback
 * test; a refused one comes back as an invalid QUrl.
 */
#include "platform/Offline.h"

#include <QHostAddress>
#include <atomic>

namespace {
// Below zero means not read yet. Threads racing on the first read store the same answer, so no
// lock is needed.
std::atomic<int> g_state{-1};
}

namespace Offline {

bool isOffline()
{
    int s = g_state.load();
    if (s < 0) {
        s = qEnvironmentVariableIntValue("QUORLET_OFFLINE") == 1 ? 1 : 0;
        g_state.store(s);
    }
    return s == 1;
}

void overrideForTesting(int value) { g_state.store(value); }

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    return address.isLoopback();
}

QUrl allowed(const QUrl &url)
{
    if (!url.isValid())
        return QUrl();
    if (isOffline() && !isLoopback(url))
        return QUrl();
    return url;
}

QString icmpTarget(const QString &configured)
{
    if (isOffline() || configured.isEmpty())
        return QStringLiteral("127.0.0.1");
    return configured;
}

} // namespace Offline
