#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QDeadlineTimer>
#include <QVariantMap>
#include <QWaitCondition>
#include <deque>

class QObject;

// A small usage-analytics client of our own. Events and user properties are
// queued from any thread and sent in batches (JSON POST through the URL
// session, off the main thread). Without a valid key and host, or offline with
// a host outside this machine, it sends nothing.
//
// Two wire forms:
//  Capture: POST <host>/batch  {"api_key", "batch": [{"event", "distinct_id", "timestamp", "properties"}]};
//           user properties travel as the event "set_parameters" with "$set".
//  Track:   POST <host>/track  [{"event", "properties": {"token", "distinct_id", "time", ...}}]
//           POST <host>/engage [{"$token", "$distinct_id", "$set"}]
class AnalyticsClient
{
public:
    enum class Kind { Capture, Track };
    static constexpr int kBatchSize = 20;
    static constexpr int kMaxQueued = 1000;
    static constexpr int kMaxAttempts = 3;

    AnalyticsClient(Kind kind, QString name);

    // host: base URL; key: the project key (Capture) or token (Track).
    // Returns whether the client sends. Never logs the key.
    bool configure(const QString &host, const QString &key, const QString &distinctId);
    bool isSending() const;
    QString name() const { return m_name; }

    void capture(const QString &event, const QVariantMap &properties);
    void setUserProperties(const QVariantMap &properties);

    // Sends everything queued now. Safe from any thread.
    void flush();
    // Waits until every batch sent so far has its answer (or failed), at most
    // until the deadline; true when none is left in flight. For the quit: the
    // process must not end while its last events are on their way.
    bool waitUntilSent(QDeadlineTimer deadline);
    // The object whose thread runs the flush timer; set once by the manager.
    void setTimerHost(QObject *host, int flushIntervalMs);

    static bool isValidKey(Kind kind, const QString &key);

private:
    struct Record
    {
        bool people = false; // a user-property update rather than an event
        QJsonObject payload;
        int attempts = 0;
    };
    void enqueue(Record record);
    void send(const QList<Record> &records, bool people);
    void requeue(const QList<Record> &records);

    const Kind m_kind;
    const QString m_name;
    mutable QMutex m_lock;
    bool m_sending = false;
    bool m_configured = false;
    QUrl m_host;
    QString m_key;
    QString m_distinctId;
    std::deque<Record> m_queue;
    int m_inFlight = 0;
    QWaitCondition m_sent;
    bool m_flushScheduled = false;
    bool m_loggedOverflow = false;
    QObject *m_timerHost = nullptr;
    int m_flushIntervalMs = 10000;
};
