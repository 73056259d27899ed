#include "mainwindow/FeedbackService.h"

#include "core/AnalityManager.h"
#include "measurement/ExtensionDataProvider.h"
#include "platform/Offline.h"
#include "platform/URLSession.h"
#include "platform/UserDefaults.h"
#include "platform/system/BusNames.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QUrlQuery>

namespace {

struct Stored
{
    QMutex mutex;
    QString key;
    QString appID;
    QString base;
};

Stored &stored()
{
    static Stored s;
    return s;
}

// Long answers (an HTML error page) are cut to something an alert can show.
QString shortened(QString text)
{
    text = text.trimmed();
    constexpr int kLimit = 300;
    if (text.size() > kLimit)
        text = text.left(kLimit) + QChar(0x2026);
    return text;
}

} // namespace

void FeedbackService::configurate()
{
    UserDefaults &d = UserDefaults::standard();
    configurateWithKey(d.stringForKey(kKeyKey), d.stringForKey(kAppIDKey));
    QMutexLocker lock(&stored().mutex);
    stored().base = d.stringForKey(kBaseURLKey);
}

void FeedbackService::configurateWithKey(const QString &key, const QString &appID)
{
    QMutexLocker lock(&stored().mutex);
    stored().key = key;
    stored().appID = appID;
}

QUrl FeedbackService::submitURL()
{
    QString key, appID, base;
    {
        QMutexLocker lock(&stored().mutex);
        key = stored().key;
        appID = stored().appID;
        base = stored().base;
    }
    if (key.isEmpty() || appID.isEmpty() || base.isEmpty())
        return QUrl();
    // The app id becomes one path segment: letters and digits only.
    for (const QChar c : appID) {
        if (!c.isLetterOrNumber())
            return QUrl();
    }
    QUrl url(base);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    const bool https = url.scheme() == QLatin1String("https");
    const bool localHttp = url.scheme() == QLatin1String("http") && Offline::isLoopback(url);
    if (!https && !localHttp)
        return QUrl();
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/api/applications/") + appID + QStringLiteral("/submit"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(key)));
    query.addQueryItem(QStringLiteral("language"), QStringLiteral("zh"));
    url.setQuery(query);
    return Offline::allowed(url);
}

QString FeedbackService::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    const QString release = version.isEmpty() ? QStringLiteral("?") : version;
    return release + QStringLiteral(" (") + release + QLatin1Char(')');
}

QString FeedbackService::pluginVersion()
{
    if (!BusNames::isRegisteredOnSessionBus(ExtensionDataProvider::pluginBusName()))
        return QStringLiteral("None");
    return QStringLiteral("Unknown version");
}

QString FeedbackService::messageWithDetails(const QString &text)
{
    QString details;
    details += QStringLiteral("Analytics User ID: ") + AnalityManager::userId() + QLatin1Char('\n');
    details += QStringLiteral("Version: ") + versionText() + QLatin1Char('\n');
    details += QStringLiteral("OS: ") + QSysInfo::prettyProductName() + QLatin1Char('\n');
    details += QStringLiteral("pluginVersion: ") + pluginVersion() + QLatin1Char('\n');
    return text + QStringLiteral("\n\n\n") + details;
}

std::optional<QString> FeedbackService::answerText(bool received, int status, const QByteArray &body)
{
    if (!received)
        return QObject::tr("The feedback service could not be reached. Please try again later.");
    const QString text = QString::fromUtf8(body);
    const bool ok = status >= 200 && status < 300;
    if (ok && (text.trimmed().isEmpty() || text.trimmed() == kSentText))
        return std::nullopt;
    if (!text.trimmed().isEmpty())
        return shortened(text);
    return QObject::tr("The feedback service answered with status %1.").arg(status);
}

void FeedbackService::sendFeedbackWithMail(const QString &email, const QString &text, Completion completion)
{
    const QUrl url = submitURL();
    if (!url.isValid()) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            qInfo("[FEEDBACK] the feedback service is not set up (feedback_base_url, feedback_key, feedback_app_id)");
        }
        if (completion)
            completion(kNotInitText);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("Application/json"));
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("message"), messageWithDetails(text));
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Neither the message nor the address (it carries the key) goes to the log.
    qInfo("[FEEDBACK] sending feedback");
    URLSession::shared().send(request, QByteArrayLiteral("POST"), json,
                              [completion](const URLResponse &response) {
                                  const auto error = answerText(response.received, response.status, response.body);
                                  if (error)
                                      qInfo("[FEEDBACK] not sent (status %d)", response.status);
                                  if (completion)
                                      completion(error);
                              });
}
