#include "platform/URLSession.h"

#include "platform/Offline.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QThread>

struct URLSession::Private
{
    QThread *thread = nullptr;
    QObject *context = nullptr;               // lives on the thread
    QNetworkAccessManager *manager = nullptr; // made on the thread at first use
};

URLSession &URLSession::shared()
{
    // Never destroyed: completions may still be in flight while the process ends.
    static URLSession *session = new URLSession();
    return *session;
}

URLSession::URLSession()
    : d(new Private)
{
    d->thread = new QThread();
    d->thread->setObjectName(QStringLiteral("URLSession"));
    d->context = new QObject();
    d->context->moveToThread(d->thread);
    d->thread->start();
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QThread *thread = d->thread;
        QObject::connect(app, &QCoreApplication::aboutToQuit, thread, [thread] {
            thread->quit();
            thread->wait(2000);
        }, Qt::DirectConnection);
    }
}

bool URLSession::isSessionThread() { return QThread::currentThread() == shared().d->thread; }

void URLSession::send(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body,
                      Completion completion)
{
    const QUrl url = Offline::allowed(request.url());
    if (!url.isValid() || url.scheme().isEmpty()) {
        if (request.url().isValid() && Offline::isOffline())
            qInfo().noquote() << "[NETWORK] offline: not loading" << request.url().toString(QUrl::RemoveQuery);
        URLResponse none;
        none.error = QNetworkReply::ProtocolInvalidOperationError;
        none.errorString = QStringLiteral("refused or invalid URL");
        if (completion)
            QMetaObject::invokeMethod(d->context, [completion, none] { completion(none); }, Qt::QueuedConnection);
        return;
    }
    Private *p = d;
    QMetaObject::invokeMethod(
        d->context,
        [p, request, method, body, completion] {
            if (!p->manager) {
                p->manager = new QNetworkAccessManager(p->context);
                // Every redirect is checked below.
                p->manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
            }
            QNetworkReply *reply = p->manager->sendCustomRequest(request, method, body);
            const qint64 maxBytes = request.attribute(MaxBodyBytesAttribute).toLongLong();
            if (maxBytes > 0) {
                QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
                    if (received > maxBytes || total > maxBytes) {
                        reply->setProperty("quorletTooLarge", true);
                        reply->abort();
                    }
                });
            }
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion, maxBytes] {
                URLResponse response;
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                response.received = status.isValid();
                response.status = status.toInt();
                response.body = reply->readAll();
                if (maxBytes > 0 && (reply->property("quorletTooLarge").toBool() || response.body.size() > maxBytes)) {
                    response.received = false;
                    response.body.clear();
                }
                response.headers = reply->rawHeaderPairs();
                response.error = reply->error();
                response.errorString = reply->errorString();
                reply->deleteLater();
                if (completion)
                    completion(response);
            });
            // A redirect never goes from https to http and, offline, never
            // leads off this machine.
            const bool wasSecure = request.url().scheme() == QLatin1String("https");
            QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, wasSecure](const QUrl &target) {
                const bool downgrade = wasSecure && target.scheme() != QLatin1String("https");
                if (!downgrade && Offline::allowed(target).isValid())
                    Q_EMIT reply->redirectAllowed();
                else
                    reply->abort();
            });
        },
        Qt::QueuedConnection);
}
