/*
 * Queues analytics records in memory and posts them as JSON batches in one of two wire forms,
 * picked by m_kind. capture and setUserProperties build a payload for enqueue, which arranges a
 * flush on the timer host's thread; flush empties the queue, send posts the batches, and requeue
 * takes back those that failed. configure decides whether anything is sent: records are kept
 * before its first call and dropped while it leaves the client off. m_lock guards the shared state
 * and is never held across a send.
 */
#include "core/AnalyticsClient.h"

#include "platform/Offline.h"
#include "platform/URLSession.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

AnalyticsClient::AnalyticsClient(Kind kind, QString name)
    : m_kind(kind)
    , m_name(std::move(name))
{
}

bool AnalyticsClient::isValidKey(Kind kind, const QString &key)
{
    // The patterns are static so that they are built once. Case matters in the second: an
    // uppercase hex digit makes the key invalid.
    static const QRegularExpression capture(QStringLiteral("^[A-Za-z0-9]{3}_[A-Za-z0-9]{43}$"));
    static const QRegularExpression track(QStringLiteral("^[0-9a-f]{32}$"));
    return (kind == Kind::Capture ? capture : track).match(key).hasMatch();
}

bool AnalyticsClient::configure(const QString &host, const QString &key, const QString &distinctId)
{
    QString reason;
    const QUrl url(host.trimmed(), QUrl::StrictMode);
    // The first test that fails names the reason, and an empty reason at the end means the client
    // sends. Plain http passes only for a loopback host, because the key is part of the request
    // body.
    if (host.trimmed().isEmpty())
        reason = QStringLiteral("no host set");
    else if (!url.isValid() || url.host().isEmpty()
             || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        reason = QStringLiteral("host is not an http(s) address");
    else if (key.isEmpty())
        reason = QStringLiteral("no key set");
    else if (!isValidKey(m_kind, key))
        reason = QStringLiteral("key is not in the expected form");
    else if (url.scheme() == QLatin1String("http") && !Offline::isLoopback(url))
        reason = QStringLiteral("the key would travel in clear over http");
    else if (!Offline::allowed(url).isValid())
        reason = QStringLiteral("offline");

    QMutexLocker locker(&m_lock);
    // From here on enqueue stops keeping records for a client that is off.
    m_configured = true;
    m_sending = reason.isEmpty();
    m_host = m_sending ? url : QUrl();
    m_key = m_sending ? key : QString();
    m_distinctId = distinctId;
    if (!m_sending) {
        // Records queued before a successful configure stay, but nothing here schedules them; the
        // next enqueue or flush sends them.
        m_queue.clear();
        qInfo().noquote() << "[ANALYTICS]" << m_name << "client off:" << reason << "- events are only logged";
    }
    return m_sending;
}

bool AnalyticsClient::isSending() const
{
    QMutexLocker locker(&m_lock);
    return m_sending;
}

void AnalyticsClient::setTimerHost(QObject *host, int flushIntervalMs)
{
    QMutexLocker locker(&m_lock);
    m_timerHost = host;
    m_flushIntervalMs = flushIntervalMs;
}

void AnalyticsClient::capture(const QString &event, const QVariantMap &properties)
{
    // Taken when the event happens, since sending may come much later or be retried.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Record r;
    QJsonObject props = QJsonObject::fromVariantMap(properties);
    if (m_kind == Kind::Capture) {
        r.payload.insert(QStringLiteral("event"), event);
        r.payload.insert(QStringLiteral("timestamp"), now.toString(Qt::ISODateWithMs));
        r.payload.insert(QStringLiteral("properties"), props);
    } else {
        // A number inside the properties, where the other kind has ISO text beside them. It
        // replaces a "time" property given by the caller.
        props.insert(QStringLiteral("time"), now.toMSecsSinceEpoch());
        r.payload.insert(QStringLiteral("event"), event);
        r.payload.insert(QStringLiteral("properties"), props);
    }
    enqueue(std::move(r));
}

void AnalyticsClient::setUserProperties(const QVariantMap &properties)
{
    Record r;
    const QJsonObject set = QJsonObject::fromVariantMap(properties);
    if (m_kind == Kind::Capture) {
        r.payload.insert(QStringLiteral("event"), QStringLiteral("set_parameters"));
        r.payload.insert(QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        r.payload.insert(QStringLiteral("properties"), QJsonObject{{QStringLiteral("$set"), set}});
    } else {
        // Lets flush keep these records apart, since they go to another path in another shape. The
        // other kind sends user properties as an ordinary event.
        r.people = true;
        r.payload.insert(QStringLiteral("$set"), set);
    }
    enqueue(std::move(r));
}

void AnalyticsClient::enqueue(Record record)
{
    QMutexLocker locker(&m_lock);
    if (m_configured && !m_sending)
        return;
    // Dropping the oldest record makes room for the new one and bounds memory while nothing can be
    // sent. The message is logged once per client, not per loss.
    if (int(m_queue.size()) >= kMaxQueued) {
        m_queue.pop_front();
        if (!m_loggedOverflow) {
            m_loggedOverflow = true;
            qInfo().noquote() << "[ANALYTICS]" << m_name << "queue full: the oldest events are dropped";
        }
    }
    m_queue.push_back(std::move(record));
    if (!m_sending || !m_timerHost)
        return; // sent once the client is started
    // A full batch does not wait for the timer. The queued call runs flush on the host's thread,
    // so the caller never builds or sends a request.
    if (int(m_queue.size()) >= kBatchSize) {
        QMetaObject::invokeMethod(m_timerHost, [this] { flush(); }, Qt::QueuedConnection);
    } else if (!m_flushScheduled) {
        // Allows one pending timer at a time; flush clears the flag. The timer is created on the
        // host's thread, so the calling thread needs no event loop.
        m_flushScheduled = true;
        QObject *host = m_timerHost;
        const int interval = m_flushIntervalMs;
        QMetaObject::invokeMethod(
            host, [this, host, interval] { QTimer::singleShot(interval, host, [this] { flush(); }); },
            Qt::QueuedConnection);
    }
}

void AnalyticsClient::flush()
{
    QList<Record> events;
    QList<Record> people;
    {
        // The lock ends with this block because send takes it again, and a QMutex locked twice by
        // one thread deadlocks.
        QMutexLocker locker(&m_lock);
        // Cleared even when the client is off, or no timer would be scheduled after it is turned
        // on again.
        m_flushScheduled = false;
        if (!m_sending)
            return;
        while (!m_queue.empty()) {
            Record r = std::move(m_queue.front());
            m_queue.pop_front();
            (r.people ? people : events) << std::move(r);
        }
    }
    // The last slice may be shorter: with a batch size of 50, 120 records would go out as 50, 50
    // and 20.
    for (qsizetype i = 0; i < events.size(); i += kBatchSize)
        send(events.mid(i, kBatchSize), false);
    for (qsizetype i = 0; i < people.size(); i += kBatchSize)
        send(people.mid(i, kBatchSize), true);
}

void AnalyticsClient::send(const QList<Record> &records, bool people)
{
    QUrl url;
    QString key;
    QString distinctId;
    {
        // Copied under one lock so that address, key and id come from the same configure call.
        QMutexLocker locker(&m_lock);
        url = m_host;
        key = m_key;
        distinctId = m_distinctId;
    }
    QString path = url.path();
    // Avoids a double slash: a host path of "/in/" gives "/in/batch", and an empty one gives
    // "/batch".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QByteArray body;
    if (m_kind == Kind::Capture) {
        url.setPath(path + QStringLiteral("/batch"));
        QJsonArray batch;
        for (const Record &r : records) {
            // Key and id go into a copy, so a requeued record stays free of them and picks up the
            // values current at its next send.
            QJsonObject o = r.payload;
            o.insert(QStringLiteral("distinct_id"), distinctId);
            batch.append(o);
        }
        body = QJsonDocument(QJsonObject{{QStringLiteral("api_key"), key}, {QStringLiteral("batch"), batch}})
                   .toJson(QJsonDocument::Compact);
    } else {
        url.setPath(path + (people ? QStringLiteral("/engage") : QStringLiteral("/track")));
        QJsonArray batch;
        for (const Record &r : records) {
            QJsonObject o = r.payload;
            if (people) {
                o.insert(QStringLiteral("$token"), key);
                o.insert(QStringLiteral("$distinct_id"), distinctId);
            } else {
                // Events carry the token inside their properties, user property records at the top
                // level.
                QJsonObject props = o.value(QStringLiteral("properties")).toObject();
                props.insert(QStringLiteral("token"), key);
                props.insert(QStringLiteral("distinct_id"), distinctId);
                o.insert(QStringLiteral("properties"), props);
            }
            batch.append(o);
        }
        body = QJsonDocument(batch).toJson(QJsonDocument::Compact);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(30 * 1000);
    {
        QMutexLocker locker(&m_lock);
        // Counted before the request is handed over; otherwise a quick answer could lower the
        // count first, and waitUntilSent could miss the request.
        ++m_inFlight;
    }
    URLSession::shared().send(request, QByteArrayLiteral("POST"), body, [this, records](const URLResponse &response) {
        // Counted as answered once the records are settled (requeued or not).
        struct Answered
        {
            AnalyticsClient *client;
            ~Answered()
            {
                // Runs on every way out of the callback. requeue has released m_lock by then, so
                // locking here cannot deadlock.
                QMutexLocker locker(&client->m_lock);
                --client->m_inFlight;
                client->m_sent.wakeAll();
            }
        } answered{this};
        if (response.received && response.status >= 200 && response.status < 300)
            return;
        // A refusal is final: status 404 drops the records, while 503 or no answer at all puts
        // them back in the queue.
        if (response.received && response.status >= 400 && response.status < 500) {
            qInfo().noquote() << "[ANALYTICS]" << m_name << "refused" << records.size() << "records with status"
                              << response.status;
            return;
        }
        qInfo().noquote() << "[ANALYTICS]" << m_name << "could not send" << records.size() << "records:"
                          << (response.received ? QString::number(response.status) : response.errorString);
        requeue(records);
    });
}

bool AnalyticsClient::waitUntilSent(QDeadlineTimer deadline)
{
    QMutexLocker locker(&m_lock);
    // wait releases m_lock while it sleeps, so the callbacks can lower the count. The loop checks
    // again because one answer may leave others open. Records still queued are not counted.
    while (m_inFlight > 0)
        if (!m_sent.wait(&m_lock, deadline))
            break;
    return m_inFlight == 0;
}

void AnalyticsClient::requeue(const QList<Record> &records)
{
    QMutexLocker locker(&m_lock);
    if (!m_sending)
        return;
    // Walking backwards while pushing to the front keeps the order: failed records 1, 2, 3 go in
    // as 3, 2, 1 and again stand as 1, 2, 3 ahead of newer ones.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        Record r = *it;
        // With a limit of 3, the third failure drops a record. In a full queue the retried records
        // give way, the oldest of them first.
        if (++r.attempts >= kMaxAttempts || int(m_queue.size()) >= kMaxQueued)
            continue;
        m_queue.push_front(std::move(r));
    }
    // Without this the records would wait for the next event. Retries keep to the interval even
    // when a full batch is queued, so a failing server is not called in a tight loop.
    if (!m_queue.empty() && m_timerHost && !m_flushScheduled) {
        m_flushScheduled = true;
        QObject *host = m_timerHost;
        const int interval = m_flushIntervalMs;
        QMetaObject::invokeMethod(
            host, [this, host, interval] { QTimer::singleShot(interval, host, [this] { flush(); }); },
            Qt::QueuedConnection);
    }
}
