/*
 * Builds each address from a base URL in the user defaults and a fixed path, then passes it
 * through the offline check. A base that is not http or https with a host gives an invalid QUrl.
 */
#include "core/AppURL.h"

#include "platform/Offline.h"
#include "platform/UserDefaults.h"

#include <QDebug>

namespace {

QUrl onHost(const char *hostKey, const QString &encodedPath)
{
    const QString base = UserDefaults::standard().stringForKey(QLatin1String(hostKey)).trimmed();
    QUrl host(base, QUrl::StrictMode);
    if (base.isEmpty() || !host.isValid() || host.host().isEmpty()
        || (host.scheme() != QLatin1String("https") && host.scheme() != QLatin1String("http"))) {
        qInfo().noquote() << "[APP] no web address set under" << hostKey;
        return QUrl();
    }
    QString path = host.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    host.setPath(path + encodedPath, QUrl::StrictMode);
    host.setQuery(QString());
    host.setFragment(QString());
    return Offline::allowed(host);
}

} // namespace

namespace AppURL {

QUrl privacyURL() { return onHost(kSiteHostKey, QStringLiteral("/privacy")); }
QUrl tosURL() { return onHost(kSiteHostKey, QStringLiteral("/terms")); }
QUrl refundURL() { return onHost(kSiteHostKey, QStringLiteral("/refund-policy")); }
QUrl extensionURL()
{
    return onHost(kPluginSiteHostKey, QStringLiteral("/plugin/latest/Quorlet%20System%20Plugin.zip"));
}

} // namespace AppURL
