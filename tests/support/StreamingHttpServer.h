#pragma once

#include <QByteArray>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// An HTTP/1.1 server on 127.0.0.1 for answers that misbehave over time: a
// body that floods (far more bytes than any answer should have, as fast as
// the client takes them, with a Content-Length, chunked, or ended only by the
// close; or without end), one that trickles (one byte every few seconds,
// never ending), or one that comes in steps the test lets out one by one.
// Every connection gets the same answer; each is served on a thread of its
// own until the client goes away or the server is destroyed.
class StreamingHttpServer
{
public:
    enum class Mode { Flood, Trickle, Steps };
    struct Answer
    {
        Mode mode = Mode::Flood;
        QByteArray bodyStart;        // sent first, e.g. {"a":"
        char filler = 'x';           // then this byte, again and again
        qint64 bodyBytes = 200LL * 1024 * 1024; // Flood: the whole body's length; negative: no end
        bool announceLength = false; // Flood, Steps: send Content-Length (else the close ends the body)
        bool chunked = false;        // Flood: Transfer-Encoding: chunked (no Content-Length)
        int chunkBytes = 64 * 1024;  // Flood: the bytes of each write, and of each chunk when chunked
        QByteArray contentEncoding;  // Flood: a Content-Encoding header (the bytes are sent as they are)
        QByteArray unit;             // Flood: sent again and again instead of the filler, e.g. a stored deflate block
        int trickleIntervalMs = 2000;
        int steps = 4; // Steps: bodyStart is the whole body, sent in this many parts, each when released
        // Requests for this path (the query aside) get a plain, whole answer
        // instead: to show the server's other clients are still served.
        QByteArray plainPath;
        QByteArray plainBody = "{}";
    };

    // A body without end that starts with bodyStart, chunked or ended only
    // by the close (which never comes).
    static Answer endlessFlood(const QByteArray &bodyStart, bool chunked);

    explicit StreamingHttpServer(const Answer &answer);
    ~StreamingHttpServer();
    StreamingHttpServer(const StreamingHttpServer &) = delete;
    StreamingHttpServer &operator=(const StreamingHttpServer &) = delete;

    bool start();
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;
    // The address without a path, for services that add their own.
    QString base() const { return url(QString()).toString(); }
    int connections() const { return m_connections.load(); }
    // Connections still being served: an endless flood ends only when the
    // client closes its end.
    int openConnections() const;
    // Bytes of body sent over all connections so far.
    qint64 bodyBytesSent() const { return m_sent.load(); }
    // Steps: lets the next part of the body go.
    void releaseStep();

private:
    void acceptLoop();
    void serve(int fd);
    bool sleepUnlessStopped(int milliseconds);

    Answer m_answer;
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<qint64> m_sent{0};
    std::thread m_acceptor;
    mutable std::mutex m_lock;
    std::condition_variable m_stepReleased; // with m_lock
    int m_released = 0;
    std::vector<std::thread> m_workers;
    std::vector<int> m_clientFds;
};

// The process's peak resident memory (VmHWM) in bytes, after resetting the
// peak to the current size when reset is true (Linux: /proc/self/clear_refs).
qint64 peakResidentBytes(bool reset = false);
