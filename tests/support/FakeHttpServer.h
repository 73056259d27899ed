#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QUrl>
#include <deque>
#include <map>
#include <memory>

class QThread;
class FakeHttpServerWorker;

// An HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for service
// tests. It runs on a thread of its own, so it answers whether or not the
// test spins its event loop; the test still spins its own loop (see
// support/EventLoop.h) for the client's completions.
//
// Answers are scripted per path (without the query): a queue of one-shot
// answers first, then the path's standing answer, then the default (404).
// A script for "path?name=value" (the item as sent, percent-encoded) answers
// only requests whose query holds that item, before the path's own scripts.
// Every request is logged, also the ones whose connection is dropped.
class FakeHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // e.g. {"Content-Type", "application/json"}
        int delayMs = 0;             // wait this long before answering
        bool dropConnection = false; // close the connection without answering
    };
    struct Request
    {
        QByteArray method;
        QString path;                   // without the query
        QString query;                  // without the '?'
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    bool start();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    void setResponse(const QString &path, const Response &response);
    void enqueueResponse(const QString &path, const Response &response);
    void setDefaultResponse(const Response &response);
    static Response json(const QByteArray &body, int status = 200);

    QList<Request> requests() const;
    int requestCount(const QString &path = QString()) const;
    // Spins the caller's event loop until n requests (to path, when given)
    // have arrived. The timeout only guards against a hang.
    bool waitForRequests(int n, const QString &path = QString(), int timeoutMs = 10000) const;

private:
    friend class FakeHttpServerWorker;
    Response responseFor(const Request &request);
    void log(const Request &request);

    mutable QMutex m_lock;
    std::map<QString, Response> m_fixed;
    std::map<QString, std::deque<Response>> m_queued;
    Response m_default;
    QList<Request> m_requests;
    quint16 m_port = 0;
    QThread *m_thread = nullptr;
    FakeHttpServerWorker *m_worker = nullptr;
};
