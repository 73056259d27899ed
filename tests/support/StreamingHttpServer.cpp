/*
 * Serves one configured answer to each client over plain sockets. An acceptor thread hands each
 * connection to a worker thread, which reads the request, sends the head and then floods, trickles
 * or sends released steps. Workers watch m_stop, and the destructor also shuts their sockets down
 * so that a blocked recv or send returns. m_lock guards the client sockets, the worker list and
 * the release count; the other counters are atomic. At the end a helper reads the process's peak
 * memory, for measuring what a flood costs the client.
 */
#include "support/StreamingHttpServer.h"

#include <QFile>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <limits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

StreamingHttpServer::Answer StreamingHttpServer::endlessFlood(const QByteArray &bodyStart, bool chunked)
{
    Answer answer;
    answer.mode = Mode::Flood;
    answer.bodyStart = bodyStart;
    answer.bodyBytes = -1;
    answer.chunked = chunked;
    return answer;
}

StreamingHttpServer::StreamingHttpServer(const Answer &answer)
    : m_answer(answer)
{
}

StreamingHttpServer::~StreamingHttpServer()
{
    // The order matters. m_stop is set before m_lock is taken below, so a worker waiting for a
    // step either sees it or is already asleep when notify_all comes. The acceptor is joined
    // before the workers are collected, so no worker can be added after that.
    m_stop = true;
    if (m_listenFd >= 0)
        ::shutdown(m_listenFd, SHUT_RDWR);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (int fd : m_clientFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_stepReleased.notify_all();
    if (m_acceptor.joinable())
        m_acceptor.join();
    // A worker takes m_lock to finish, so joining while holding it would deadlock. The list is
    // moved out under the lock and joined without it.
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        workers.swap(m_workers);
    }
    for (std::thread &t : workers)
        t.join();
    // Closed last, when the acceptor no longer polls it and the number cannot come to mean another
    // file.
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

bool StreamingHttpServer::start()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(m_listenFd, 16) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

QUrl StreamingHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
}

void StreamingHttpServer::acceptLoop()
{
    while (!m_stop) {
        // The 100 ms limit lets the loop notice m_stop even when no client comes.
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        // The socket is listed before its worker starts, and the worker needs the same lock to
        // remove it, so the removal cannot come first.
        std::lock_guard<std::mutex> guard(m_lock);
        m_clientFds.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

int StreamingHttpServer::openConnections() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_clientFds.size());
}

void StreamingHttpServer::releaseStep()
{
    {
        // The count covers the whole server and never goes down: a release made before a client
        // connects is kept, and a later connection gets the parts already released at once.
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_released;
    }
    m_stepReleased.notify_all();
}

bool StreamingHttpServer::sleepUnlessStopped(int milliseconds)
{
    // Sleeps in slices of 20 ms, so a long interval does not hold up the destructor.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!m_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !m_stop;
}

void StreamingHttpServer::serve(int fd)
{
    // The request: read up to the blank line (a GET has no body).
    QByteArray request;
    char buffer[4096];
    while (!m_stop && !request.contains("\r\n\r\n") && request.size() < 65536) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        request.append(buffer, int(n));
    }
    // send may take only part of the data, so this goes on until all is out. MSG_NOSIGNAL turns a
    // vanished client into a false result instead of a SIGPIPE that would end the test program.
    const auto sendAll = [fd](const char *data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    };
    // "GET /a?b=1 HTTP/1.1" gives "/a". A request cut short gives an empty target, which plainPath
    // cannot match because it must not be empty.
    const QByteArray target = request.split(' ').value(1).split('?').value(0);
    if (!m_answer.plainPath.isEmpty() && target == m_answer.plainPath) {
        const QByteArray whole = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                 "Content-Length: "
            + QByteArray::number(m_answer.plainBody.size()) + "\r\n\r\n" + m_answer.plainBody;
        sendAll(whole.constData(), size_t(whole.size()));
        // Closing and unlisting happen under one lock, so the destructor never shuts down a number
        // the system has since given to another file.
        std::lock_guard<std::mutex> guard(m_lock);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        std::erase(m_clientFds, fd);
        return;
    }
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    const bool flood = m_answer.mode == Mode::Flood;
    const bool chunked = flood && m_answer.chunked;
    const bool endless = flood && m_answer.bodyBytes < 0;
    // Chunked framing wins over announceLength. An endless body that announces a length claims
    // 2^62 bytes, more than a client will ever receive.
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (flood && m_answer.announceLength)
        head += "Content-Length: " + QByteArray::number(endless ? 1LL << 62 : m_answer.bodyBytes) + "\r\n";
    if (flood && !m_answer.contentEncoding.isEmpty())
        head += "Content-Encoding: " + m_answer.contentEncoding + "\r\n";
    if (m_answer.mode == Mode::Steps && m_answer.announceLength)
        head += "Content-Length: " + QByteArray::number(m_answer.bodyStart.size()) + "\r\n";
    head += "\r\n";
    bool ok = sendAll(head.constData(), size_t(head.size()));
    if (m_answer.mode == Mode::Steps) {
        const qint64 size = m_answer.bodyStart.size();
        const int steps = std::max(1, m_answer.steps);
        for (int i = 0; ok && i < steps; ++i) {
            {
                std::unique_lock<std::mutex> guard(m_lock);
                // Part i, counted from 0, needs i + 1 releases.
                m_stepReleased.wait(guard, [&] { return m_stop || m_released > i; });
            }
            if (m_stop)
                break;
            // Rounding leaves no gap or overlap: 10 bytes in 4 steps go out as 0-2, 2-5, 5-7 and
            // 7-10.
            const qint64 from = size * i / steps, to = size * (i + 1) / steps;
            ok = sendAll(m_answer.bodyStart.constData() + from, size_t(to - from));
            if (ok)
                m_sent += to - from;
        }
    } else if (chunked) {
        const QByteArray first = QByteArray::number(m_answer.bodyStart.size(), 16) + "\r\n" + m_answer.bodyStart + "\r\n";
        // An empty start must be left out: a chunk of size zero would end the body.
        ok = ok && (m_answer.bodyStart.isEmpty() || sendAll(first.constData(), size_t(first.size())));
        m_sent += m_answer.bodyStart.size();
    } else {
        ok = ok && sendAll(m_answer.bodyStart.constData(), size_t(m_answer.bodyStart.size()));
        m_sent += m_answer.bodyStart.size();
    }
    if (flood) {
        // At least one filler byte, so that each round of the loop below makes progress.
        const QByteArray data = m_answer.unit.isEmpty() ? QByteArray(std::max(1, m_answer.chunkBytes), m_answer.filler) : m_answer.unit;
        // bodyBytes includes bodyStart, so only the rest is left. The last write is cut to fit:
        // 100000 bytes left in blocks of 65536 go out as 65536 and 34464.
        qint64 left = endless ? std::numeric_limits<qint64>::max() : m_answer.bodyBytes - m_answer.bodyStart.size();
        while (ok && !m_stop && left > 0) {
            const qint64 size = qMin<qint64>(left, data.size());
            if (chunked) {
                const QByteArray chunkHead = QByteArray::number(size, 16) + "\r\n";
                ok = sendAll(chunkHead.constData(), size_t(chunkHead.size()));
            }
            ok = ok && sendAll(data.constData(), size_t(size));
            if (chunked)
                ok = ok && sendAll("\r\n", 2);
            if (ok) {
                left -= size;
                m_sent += size;
            }
        }
        if (ok && chunked)
            sendAll("0\r\n\r\n", 5);
    } else if (m_answer.mode == Mode::Trickle) {
        // The interval comes before each byte, the first one included.
        while (ok && sleepUnlessStopped(m_answer.trickleIntervalMs)) {
            ok = sendAll(&m_answer.filler, 1);
            if (ok)
                ++m_sent;
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    std::erase(m_clientFds, fd);
}

qint64 peakResidentBytes(bool reset)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    // The kernel gives the figure in kB: "VmHWM: 2048 kB" becomes 2097152. The result is -1 when
    // the file or the line is not there.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}
