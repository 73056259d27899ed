#include "platform/URLSession.h"

#include "platform/Offline.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {
// Bytes the reply holds before the body is taken out of it.
constexpr qint64 kReadBufferBytes = 256 * 1024;

struct Transfer
{
    enum Ending { Running = 0, TooLarge, Late };
    QByteArray body;
    Ending ended = Running;
    qint64 announced = -1; // the body's announced length, -1 when unknown
};
} // namespace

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
    // The session ends with the application: at its quit, and when the
    // application object goes without one (a test program, a kill). Requests
    // in flight are dropped then; left running, Qt's own network thread would
    // go on connecting while the process tears its statics down.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { URLSession::shared().stop(); },
                         Qt::DirectConnection);
    qAddPostRoutine([] { URLSession::shared().stop(); });
}

void URLSession::stop()
{
    if (!d->thread->isRunning())
        return;
    Private *p = d;
    // The manager goes on its own thread: that aborts its replies and ends
    // Qt's connection thread before the session's thread stops.
    const auto dropManager = [p] {
        delete p->manager;
        p->manager = nullptr;
    };
    if (QThread::currentThread() == d->thread)
        dropManager();
    else
        QMetaObject::invokeMethod(d->context, dropManager, Qt::BlockingQueuedConnection);
    d->thread->quit();
    d->thread->wait(2000);
}

bool URLSession::isSessionThread() { return QThread::currentThread() == shared().d->thread; }

void URLSession::send(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body,
                      Completion completion, Progress progress)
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
        [p, request, method, body, completion, progress] {
            if (!p->manager) {
                p->manager = new QNetworkAccessManager(p->context);
                // Every redirect is checked below.
                p->manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
            }
            // Bodies come as they are sent. Qt unpacks a compressed answer on
            // its HTTP thread, out of reach of the bound below, and one that
            // unpacks far (a few kilobytes to megabytes) stalls there with its
            // connection open until the deadline; asked for the plain body, a
            // server sends that, and one that compresses anyway is bounded by
            // what it sends.
            QNetworkRequest plain = request;
            if (!plain.hasRawHeader("Accept-Encoding"))
                plain.setRawHeader("Accept-Encoding", "identity");
            QNetworkReply *reply = p->manager->sendCustomRequest(plain, method, body);
            const QVariant maxAttribute = request.attribute(MaxBodyBytesAttribute);
            const qint64 maxBytes = maxAttribute.isValid() && maxAttribute.toLongLong() > 0 ? maxAttribute.toLongLong()
                                                                                             : kDefaultMaxBodyBytes;
            const QVariant deadlineAttribute = request.attribute(DeadlineAttribute);
            const int deadlineMs = deadlineAttribute.isValid() && deadlineAttribute.toInt() > 0
                                       ? deadlineAttribute.toInt()
                                       : kDefaultDeadlineMs;
            // The body is taken as it arrives, through a small read buffer, so
            // that a flood never piles up inside the reply: past maxBytes the
            // transfer ends at once.
            //
            // The size must reach Qt's HTTP thread, and it is handed on only
            // to a request that has started. A request with a body (even an
            // empty one: sendCustomRequest always gives one) starts on a later
            // turn of this thread's loop, so the size is set again then.
            // Without it Qt's HTTP thread reads a chunked or close-delimited
            // body for as long as the server outpaces it, in one call, holding
            // every byte and never coming back to take the abort.
            auto transfer = std::make_shared<Transfer>();
            const qint64 readBufferBytes = qMin<qint64>(maxBytes + 1, kReadBufferBytes);
            reply->setReadBufferSize(readBufferBytes);
            QMetaObject::invokeMethod(
                reply, [reply, readBufferBytes] { reply->setReadBufferSize(readBufferBytes); }, Qt::QueuedConnection);
            const auto take = [reply, transfer, maxBytes, progress] {
                if (transfer->ended)
                    return;
                const qint64 before = transfer->body.size();
                // Grown at most to the bound, never by doubling past it: a
                // body cut at the bound costs no more than the bound.
                const qint64 needed = before + reply->bytesAvailable();
                if (needed > transfer->body.capacity() && needed <= maxBytes)
                    transfer->body.reserve(qMin(maxBytes, qMax(needed, 2 * transfer->body.capacity())));
                if (needed <= maxBytes)
                    transfer->body.append(reply->readAll());
                if (needed > maxBytes || transfer->body.size() > maxBytes) {
                    transfer->ended = Transfer::TooLarge;
                    transfer->body.clear();
                    transfer->body.squeeze();
                    reply->abort();
                    return;
                }
                // Followed here rather than through downloadProgress, which Qt
                // holds back to one report in 100 ms and, for a compressed
                // answer, to none before the end.
                if (progress && transfer->body.size() > before)
                    progress(transfer->body.size(), transfer->announced);
            };
            QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
            // An announced length over the bound is refused with the headers,
            // before any of the body is read.
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, maxBytes] {
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (!transfer->ended && length.isValid() && length.toLongLong() > maxBytes) {
                    transfer->ended = Transfer::TooLarge;
                    reply->abort();
                }
                // Bodies are never unpacked here: the announced length is
                // that of the bytes taken.
                transfer->announced = length.isValid() ? length.toLongLong() : -1;
            });
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [reply, transfer, maxBytes](qint64, qint64 total) {
                                 // An announced length over the bound needs no waiting for.
                                 if (!transfer->ended && total > maxBytes) {
                                     transfer->ended = Transfer::TooLarge;
                                     reply->abort();
                                 }
                             });
            QTimer::singleShot(deadlineMs, reply, [reply, transfer] {
                if (!transfer->ended && reply->isRunning()) {
                    transfer->ended = Transfer::Late;
                    reply->abort();
                }
            });
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion, transfer, take, maxBytes,
                                                                      deadlineMs] {
                take();
                URLResponse response;
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                response.received = status.isValid();
                response.status = status.toInt();
                response.headers = reply->rawHeaderPairs();
                response.error = reply->error();
                response.errorString = reply->errorString();
                if (transfer->ended == Transfer::TooLarge) {
                    response.received = false;
                    response.error = QNetworkReply::OperationCanceledError;
                    response.errorString = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
                } else if (transfer->ended == Transfer::Late) {
                    response.received = false;
                    response.error = QNetworkReply::TimeoutError;
                    response.errorString = QStringLiteral("no complete answer within %1 ms").arg(deadlineMs);
                } else {
                    response.body = std::move(transfer->body);
                }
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
