#include "platform/Queues.h"

#include "platform/system/FreedHeap.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// The jobs of the queues below (not the main queue's), counted from when
// they are queued until they have run or been dropped: what quitting waits
// for, within its bound. Never destroyed, as a job may end while the process
// goes.
struct PendingJobs
{
    std::mutex lock;
    std::condition_variable none;
    int count = 0;
};

PendingJobs &pendingJobs()
{
    static PendingJobs *jobs = new PendingJobs();
    return *jobs;
}

// Counts one job for as long as the closure that holds it lives: a job that
// ran, and one dropped unrun, both let go of it.
class PendingJob
{
public:
    PendingJob()
    {
        std::lock_guard<std::mutex> guard(pendingJobs().lock);
        ++pendingJobs().count;
    }
    ~PendingJob()
    {
        PendingJobs &jobs = pendingJobs();
        std::lock_guard<std::mutex> guard(jobs.lock);
        if (--jobs.count == 0)
            jobs.none.notify_all();
    }
    PendingJob(const PendingJob &) = delete;
    PendingJob &operator=(const PendingJob &) = delete;
};

std::function<void()> counted(std::function<void()> fn)
{
    return [job = std::make_shared<PendingJob>(), fn = std::move(fn)] { fn(); };
}
} // namespace

namespace MainQueue {

static QObject *mainContext()
{
    return QCoreApplication::instance();
}

void async(std::function<void()> fn, QObject *context)
{
    if (!mainContext())
        return;
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QMetaObject::invokeMethod(
        mainContext(),
        [fn = std::move(fn), guard, hasContext]() {
            if (hasContext && !guard)
                return;
            fn();
        },
        Qt::QueuedConnection);
}

void after(int milliseconds, std::function<void()> fn, QObject *context)
{
    if (!mainContext())
        return;
    if (!isMainThread()) {
        async([milliseconds, fn = std::move(fn), context]() mutable { after(milliseconds, std::move(fn), context); },
              context);
        return;
    }
    // The timer lives on the application object so that fn runs on the main
    // thread even when the context belongs to another one.
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QTimer::singleShot(std::max(0, milliseconds), mainContext(), [fn = std::move(fn), guard, hasContext]() {
        if (hasContext && !guard)
            return;
        fn();
    });
}

bool isMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace MainQueue

SerialQueue::SerialQueue(const QString &name)
    : m_name(name)
{
    m_thread = new QThread();
    m_thread->setObjectName(name);
    m_worker = new QObject();
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

SerialQueue::~SerialQueue()
{
    // Jobs already queued still run: the thread stops after the last of them.
    QThread *thread = m_thread;
    QMetaObject::invokeMethod(m_worker, [thread]() { thread->quit(); }, Qt::QueuedConnection);
    if (QThread::currentThread() == m_thread) {
        qWarning().noquote() << "[QUEUE]" << m_name << "destroyed from its own thread";
        return; // leaks the thread rather than deadlock
    }
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void SerialQueue::async(std::function<void()> fn)
{
    QMetaObject::invokeMethod(m_worker, counted(std::move(fn)), Qt::QueuedConnection);
}

void SerialQueue::waitUntilIdle()
{
    if (QThread::currentThread() == m_thread)
        return; // a job cannot wait for itself
    QSemaphore done;
    async([&done]() { done.release(); });
    done.acquire();
}

namespace {
// Our background jobs have a pool of their own: Qt's raster engine hands
// slices of bigger fills to the global pool and waits for them, so a slow job
// of ours there (a /proc scan pausing a second between its two reads) would
// stall painting; and the global pool is kept small (see limitPaintThreads).
Q_GLOBAL_STATIC(QThreadPool, workerPool)
} // namespace

namespace GlobalQueue {
void async(std::function<void()> fn)
{
    workerPool()->start(counted(std::move(fn)));
}

void limitPaintThreads()
{
    // Widget windows are small: handing their fills out in slices to many
    // threads costs several times the fill itself in wake-ups and hand-offs
    // (measured: 8x the CPU time with eight threads against two).
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(2, QThread::idealThreadCount()));
}
} // namespace GlobalQueue

namespace {
std::atomic<QThreadPool *> madePicturePool{nullptr};

// Two threads: enough for the cards of a screen to arrive together, few
// enough that a burst of pictures (a player changing covers every second, a
// page of catalogue previews) cannot take every core.
QThreadPool *picturePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setObjectName(QStringLiteral("pictures"));
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(PictureQueue::kThreadExpiryMsec);
        madePicturePool = p;
        return p;
    }();
    static const bool watched = [] {
        // Decodes draw with Qt's painting and image code: they finish while
        // the application still stands, never during its teardown. At quit
        // queued jobs are dropped, and the program ends without its teardown
        // when a running one does not end in time (BackgroundJobs). A program
        // that never runs the event loop's quit drops and waits for them when
        // the application object goes.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { pool->clear(); });
        qAddPostRoutine([] {
            pool->clear();
            pool->waitForDone();
        });
        return true;
    }();
    Q_UNUSED(watched);
    return pool;
}
} // namespace

namespace {
std::atomic<int> picturesRunning{0};

// Decoding and composing pictures frees megabytes on the heap the workers
// share, some of it only when a thread of the pool ends, and the allocator
// keeps such pages for the rest of the run (4-10 MB after a look at the
// themes): once the pictures have stopped and their threads have gone, the
// pages go back to the system.
void releaseAfterPictures()
{
    static QPointer<QTimer> later;
    if (!QCoreApplication::instance())
        return;
    if (!later) {
        later = new QTimer(QCoreApplication::instance());
        later->setSingleShot(true);
        later->setTimerType(Qt::VeryCoarseTimer);
        QObject::connect(later, &QTimer::timeout, later, [] {
            if (picturesRunning.load() == 0)
                releaseFreedHeap();
        });
    }
    later->start(picturePool()->expiryTimeout() + 2000);
}
} // namespace

namespace PictureQueue {
void async(std::function<void()> fn)
{
    picturesRunning.fetch_add(1);
    picturePool()->start(counted([fn = std::move(fn)] {
        fn();
        if (picturesRunning.fetch_sub(1) == 1)
            MainQueue::async([] { releaseAfterPictures(); });
    }));
}

bool waitForDone(int ms)
{
    return picturePool()->waitForDone(ms);
}

void setThreadExpiry(int ms)
{
    picturePool()->setExpiryTimeout(ms);
}
} // namespace PictureQueue

namespace BackgroundJobs {
bool finishBeforeQuit(int milliseconds)
{
    workerPool()->clear();
    if (QThreadPool *pictures = madePicturePool.load())
        pictures->clear();
    PendingJobs &jobs = pendingJobs();
    std::unique_lock<std::mutex> guard(jobs.lock);
    return jobs.none.wait_for(guard, std::chrono::milliseconds(std::max(0, milliseconds)),
                              [&jobs] { return jobs.count == 0; });
}

int pending()
{
    std::lock_guard<std::mutex> guard(pendingJobs().lock);
    return pendingJobs().count;
}

std::shared_ptr<void> trackThread()
{
    return std::make_shared<PendingJob>();
}
} // namespace BackgroundJobs
