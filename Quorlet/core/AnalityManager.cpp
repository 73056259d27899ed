/*
 * Passes events and user properties on to two AnalyticsClient objects held in one process-wide
 * struct. start brings up the timer thread and then configures both clients from the user
 * defaults; whatever is logged earlier waits in the clients' queues. When the application quits, a
 * handler flushes both clients and waits a limited time for the answers.
 */
#include "core/AnalityManager.h"

#include "core/AnalyticsClient.h"
#include "platform/UsageEventSink.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QThread>
#include <QUuid>

namespace {

const QString kDistinctIdKey = QStringLiteral("qrl_analytics_distinct_id");

struct Analytics
{
    AnalyticsClient capture{AnalyticsClient::Kind::Capture, QStringLiteral("capture")};
    AnalyticsClient track{AnalyticsClient::Kind::Track, QStringLiteral("track")};
    // Guards the creation of the thread and channelInfoPath; the clients have locks of their own.
    QMutex lock;
    QThread *thread = nullptr;
    QObject *timerHost = nullptr;
    QString channelInfoPath = QStringLiteral(":/appAnalitics.json");

    // The flush timers run on a thread of their own so that neither logging
    // nor sending ever waits on the main thread.
    void ensureThread()
    {
        QMutexLocker locker(&lock);
        // A repeated start ends here, so there is one thread and one quit handler however often it
        // is called.
        if (thread)
            return;
        thread = new QThread();
        thread->setObjectName(QStringLiteral("Analytics"));
        // Created without a parent, because Qt refuses to move an object that has one to another
        // thread.
        timerHost = new QObject();
        timerHost->moveToThread(thread);
        thread->start();
        // The interval is 10 seconds. start configures the clients after this, so a client that
        // begins sending already has its timer host.
        capture.setTimerHost(timerHost, 10000);
        track.setTimerHost(timerHost, 10000);
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] {
                // Flushing comes first because waitUntilSent counts only requests already handed
                // out; with records still queued it could return at once.
                capture.flush();
                track.flush();
                // The sends run on the URL session's thread: the process
                // waits a little for them, or the last events never leave.
                const QDeadlineTimer deadline(2000);
                // Both waits share one deadline: if the first takes 1.5 seconds, the second has
                // 0.5 left. Stopping the thread can add up to 2 seconds more.
                capture.waitUntilSent(deadline);
                track.waitUntilSent(deadline);
                thread->quit();
                thread->wait(2000);
            });
        }
    }
};

Analytics &analytics()
{
    // Never destroyed: events may be logged while the process ends.
    static Analytics *a = new Analytics();
    return *a;
}

QString distinctId()
{
    UserDefaults &d = UserDefaults::standard();
    QString id = d.stringForKey(kDistinctIdKey);
    if (id.isEmpty()) {
        // Stored at once, so that later launches report the same id.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        d.setString(kDistinctIdKey, id);
    }
    return id;
}

// Platform code (the URL fetch helper) reports its events through the
// platform's sink: installed as soon as this service is linked in.
const bool g_sinkInstalled = [] {
    setUsageEventSink([](const QString &name, const QVariantMap &properties) {
        AnalityManager::logEvent(name, properties);
    });
    return true;
}();

} // namespace

void AnalityManager::start()
{
    // Called for its side effect: the first launch stores the current time.
    firstLaunchDate();
    Analytics &a = analytics();
    a.ensureThread();
    UserDefaults &d = UserDefaults::standard();
    const QString id = distinctId();
    a.capture.configure(d.stringForKey(kCaptureHostKey), d.stringForKey(kCaptureKeyKey), id);
    a.track.configure(d.stringForKey(kTrackHostKey), d.stringForKey(kTrackTokenKey), id);
    d.setBool(QStringLiteral("NSApplicationCrashOnExceptions"), true);
    // Has to follow configure. Its property is queued while sending is on, which triggers a flush
    // that also takes along the events logged before start.
    logWebVersion();
}

QString AnalityManager::userId() { return distinctId(); }

void AnalityManager::logEvent(const QString &name) { logEvent(name, QVariantMap()); }

void AnalityManager::logEvent(const QString &name, const QVariantMap &properties)
{
    Analytics &a = analytics();
    // Also true before start, so an early event is both printed here and queued by the clients.
    if (!a.capture.isSending() && !a.track.isSending())
        qInfo().noquote() << "[ANALYTICS] event" << name
                          << (properties.isEmpty()
                                  ? QString()
                                  : QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(properties))
                                                          .toJson(QJsonDocument::Compact)));
    a.capture.capture(name, properties);
    a.track.capture(name, properties);
}

void AnalityManager::setUserProperty(const QString &key, const QVariant &value)
{
    Analytics &a = analytics();
    const QVariantMap set{{key, value}};
    a.capture.setUserProperties(set);
    a.track.setUserProperties(set);
}

QDateTime AnalityManager::firstLaunchDate()
{
    UserDefaults &d = UserDefaults::standard();
    if (const auto stored = d.optionalDate(kFirstLaunchDateKey))
        return *stored;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    d.setDate(kFirstLaunchDateKey, now);
    return now;
}

void AnalityManager::logWebVersion()
{
    // Set before the file is looked at, so it is reported even when there is no channel
    // description.
    setUserProperty(QStringLiteral("isWEB"), QStringLiteral("true"));
    QString path;
    {
        // The path is copied under the lock and the file read after its release, so a slow disk
        // never blocks setChannelInfoPath.
        Analytics &a = analytics();
        QMutexLocker locker(&a.lock);
        path = a.channelInfoPath;
    }
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Reads at most 65536 bytes. An object cut short there does not parse, and then neither
    // channel property is set.
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(64 * 1024));
    if (!doc.isObject())
        return;
    const QJsonObject info = doc.object();
    // A missing key or a value that is not text gives an empty string, which is skipped.
    const QString store = info.value(QStringLiteral("app_store")).toString();
    if (!store.isEmpty())
        setUserProperty(QStringLiteral("Store"), store);
    const QString source = info.value(QStringLiteral("site_source")).toString();
    if (!source.isEmpty())
        setUserProperty(QStringLiteral("Site Source"), source);
}

void AnalityManager::flush()
{
    Analytics &a = analytics();
    a.capture.flush();
    a.track.flush();
}

int AnalityManager::sendingClientCount()
{
    Analytics &a = analytics();
    return int(a.capture.isSending()) + int(a.track.isSending());
}

void AnalityManager::setChannelInfoPath(const QString &path)
{
    Analytics &a = analytics();
    QMutexLocker locker(&a.lock);
    // Takes effect at the next logWebVersion, so set it before start.
    a.channelInfoPath = path;
}
