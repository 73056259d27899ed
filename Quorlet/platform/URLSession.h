#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <functional>

// URL loading: one QNetworkAccessManager on a background thread of its own.
// Completions run on that thread, never on the main thread; callers that touch
// the user interface hop to the main queue themselves. Requests to addresses
// outside this machine are refused while offline (Offline::allowed).
struct URLResponse
{
    bool received = false; // an HTTP response arrived (any status)
    int status = 0;        // HTTP status, 0 when nothing arrived
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
};

class URLSession
{
public:
    using Completion = std::function<void(const URLResponse &)>;
    // The body's bytes so far and its announced length (-1 when the server
    // announces none), each time bytes arrive; on the session's thread.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    static URLSession &shared();

    // A request attribute (qint64): the most body bytes to accept. A longer
    // answer is cut off and reported as nothing received. Unset: kDefaultMaxBodyBytes.
    static constexpr QNetworkRequest::Attribute MaxBodyBytesAttribute =
        QNetworkRequest::Attribute(QNetworkRequest::User + 7);
    // A request attribute (int, milliseconds): the longest the whole exchange
    // may take, however steadily bytes arrive (the transfer time-out only
    // ends a silent one). Past it the request is ended and reported as
    // nothing received. Unset: kDefaultDeadlineMs.
    static constexpr QNetworkRequest::Attribute DeadlineAttribute =
        QNetworkRequest::Attribute(QNetworkRequest::User + 8);
    static constexpr qint64 kDefaultMaxBodyBytes = 8 * 1024 * 1024;
    static constexpr int kDefaultDeadlineMs = 2 * 60 * 1000;

    // Starts the request and returns at once. The completion is called exactly
    // once, on the session's thread; it is also called (with received false)
    // for an invalid or refused URL. `progress`, when given, follows the body.
    void send(const QNetworkRequest &request, const QByteArray &method = QByteArrayLiteral("GET"),
              const QByteArray &body = QByteArray(), Completion completion = {}, Progress progress = {});

    // True on the session's own thread.
    static bool isSessionThread();
    // Drops the requests in flight and ends the session's thread; nothing is
    // sent after it. Called at the application's quit and when it goes.
    void stop();

private:
    URLSession();
    struct Private;
    Private *d;
};
