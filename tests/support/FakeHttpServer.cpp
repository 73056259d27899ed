/*
 * Answers HTTP requests on the loopback address from scripts that a test sets up on another
 * thread. A worker object on the server thread owns the listening socket and its connections; once
 * a request is complete it logs it, picks the answer and sends it, after a delay if the script
 * asks for one. Both threads reach the scripts and the log under m_lock. start() has to succeed
 * before url() gives a usable address, and the destructor takes the worker apart on the worker's
 * own thread before that thread ends.
 */
#include "support/FakeHttpServer.h"

#include "support/EventLoop.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// Lives on the server thread: accepts connections, reads one request per
// connection and answers it as scripted.
class FakeHttpServerWorker : public QObject
{
public:
    explicit FakeHttpServerWorker(FakeHttpServer *owner)
        : m_owner(owner)
    {
    }

    // Called on the server thread through start(), so the QTcpServer made here belongs to that
    // thread. Port 0 lets the system pick a free port; a result of 0 means that listening failed.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                accept(socket);
        });
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        return m_server->serverPort();
    }

    void stop()
    {
        if (m_server)
            m_server->close();
        // The list is gathered before the first abort, and the sockets are freed through
        // deleteLater, so its pointers stay valid during the loop.
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->abort();
    }

private:
    void accept(QTcpSocket *socket)
    {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        // A request may arrive in several pieces. The shared buffer keeps them for as long as this
        // connection exists, and each piece makes parse() start again from the first byte.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            FakeHttpServer::Request request;
            if (!parse(*buffer, request))
                return;
            // One request per connection: bytes that come after it must not start a second answer.
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            // Logged before the answer is chosen, so a client that has its answer finds the
            // request already counted.
            m_owner->log(request);
            const FakeHttpServer::Response response = m_owner->responseFor(request);
            QPointer<QTcpSocket> guard(socket);
            // The socket is the timer's context, so a client that leaves during the delay takes
            // the pending answer with it. The wait does not block the thread, and other
            // connections are served meanwhile.
            QTimer::singleShot(std::max(0, response.delayMs), socket, [guard, response] {
                if (guard)
                    answer(guard, response);
            });
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // True once the whole request (head and Content-Length body) is in.
    static bool parse(const QByteArray &data, FakeHttpServer::Request &request)
    {
        const int headEnd = data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QList<QByteArray> lines = data.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const int q = target.indexOf('?');
        request.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
        request.query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing or unreadable length counts as 0. With the blank line found at index 40 the
        // body starts at 44, so "Content-Length: 5" needs 49 bytes in the buffer before the
        // request is complete.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (data.size() - (headEnd + 4) < length)
            return false;
        request.body = data.mid(headEnd + 4, length);
        return true;
    }

    static void answer(QTcpSocket *socket, const FakeHttpServer::Response &response)
    {
        if (response.dropConnection) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                         + "\r\n";
        for (const auto &h : response.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += response.body;
        socket->write(out);
        // Closes only after the bytes queued by write() have gone out, unlike the abort() above,
        // which discards them.
        socket->disconnectFromHost();
    }

    FakeHttpServer *m_owner;
    QTcpServer *m_server = nullptr;
};

FakeHttpServer::FakeHttpServer()
{
    m_default.status = 404;
    m_default.body = "not found";
}

FakeHttpServer::~FakeHttpServer()
{
    if (!m_thread)
        return;
    // Blocks until the worker has closed its sockets, so the destructor must not run on the server
    // thread, where this call would deadlock.
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->stop(); }, Qt::BlockingQueuedConnection);
    // Queued to the worker's thread, because its sockets and timers have to be deleted there. The
    // thread pointer is captured by itself since the worker is gone when quit() runs.
    QMetaObject::invokeMethod(m_worker, [w = m_worker, t = m_thread] {
        delete w;
        t->quit();
    });
    // The worker uses this object's lock, scripts and log, so the thread must have ended before
    // those members are destroyed.
    m_thread->wait();
    delete m_thread;
}

bool FakeHttpServer::start()
{
    // A second call starts nothing and repeats the first result, also when that was a failure.
    if (m_thread)
        return m_port != 0;
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("FakeHttpServer"));
    m_worker = new FakeHttpServerWorker(this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    quint16 port = 0;
    // Blocking makes it valid to capture the local port by reference, and the port is known when
    // start() returns.
    QMetaObject::invokeMethod(m_worker, [this, &port] { port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
    m_port = port;
    return m_port != 0;
}

QUrl FakeHttpServer::url(const QString &pathAndQuery) const
{
    // The path goes in with the last arg(), so a "%20" in it is not taken for a place marker.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
}

void FakeHttpServer::setResponse(const QString &path, const Response &response)
{
    QMutexLocker locker(&m_lock);
    m_fixed[path] = response;
}

void FakeHttpServer::enqueueResponse(const QString &path, const Response &response)
{
    QMutexLocker locker(&m_lock);
    m_queued[path].push_back(response);
}

void FakeHttpServer::setDefaultResponse(const Response &response)
{
    QMutexLocker locker(&m_lock);
    m_default = response;
}

FakeHttpServer::Response FakeHttpServer::json(const QByteArray &body, int status)
{
    Response r;
    r.status = status;
    r.body = body;
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

FakeHttpServer::Response FakeHttpServer::responseFor(const Request &request)
{
    QMutexLocker locker(&m_lock);
    // "path?name=value" scripts answer the requests of that path whose query
    // holds that item, and go before the path's own answers.
    const QStringList items = request.query.split(QLatin1Char('&'));
    // For the key "/a?x=1" and the request "/a?x=1&y=2", the items are "x=1" and "y=2" and the key
    // matches. A key without '?' fails here and is left to the path lookups below; a key that
    // joins two items with '&' matches nothing.
    const auto matches = [&](const QString &key) {
        const qsizetype q = key.indexOf(QLatin1Char('?'));
        return q > 0 && QStringView(key).left(q) == request.path && items.contains(key.mid(q + 1));
    };
    // An emptied queue stays in the map and is skipped, so the search falls through to the
    // standing answers.
    for (auto &[key, queue] : m_queued) {
        if (!queue.empty() && matches(key)) {
            Response r = queue.front();
            queue.pop_front();
            return r;
        }
    }
    for (const auto &[key, response] : m_fixed) {
        if (matches(key))
            return response;
    }
    auto queued = m_queued.find(request.path);
    if (queued != m_queued.end() && !queued->second.empty()) {
        Response r = queued->second.front();
        queued->second.pop_front();
        return r;
    }
    auto fixed = m_fixed.find(request.path);
    return fixed != m_fixed.end() ? fixed->second : m_default;
}

void FakeHttpServer::log(const Request &request)
{
    QMutexLocker locker(&m_lock);
    m_requests << request;
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    QMutexLocker locker(&m_lock);
    return m_requests;
}

int FakeHttpServer::requestCount(const QString &path) const
{
    QMutexLocker locker(&m_lock);
    if (path.isEmpty())
        return m_requests.size();
    int n = 0;
    for (const Request &r : m_requests)
        if (r.path == path)
            ++n;
    return n;
}

bool FakeHttpServer::waitForRequests(int n, const QString &path, int timeoutMs) const
{
    // The lock is held only inside each requestCount() call, not while the loop spins, so the
    // server thread can go on logging.
    return TestEventLoop::waitUntil([&] { return requestCount(path) >= n; }, timeoutMs);
}
