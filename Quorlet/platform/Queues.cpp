#include "platform/Queues.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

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
    QMetaObject::invokeMethod(m_worker, std::move(fn), Qt::QueuedConnection);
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
    workerPool()->start(std::move(fn));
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
// Two threads: enough for the cards of a screen to arrive together, few
// enough that a burst of pictures (a player changing covers every second, a
// page of catalogue previews) cannot take every core.
QThreadPool *picturePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setObjectName(QStringLiteral("pictures"));
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(10000);
        return p;
    }();
    static const bool watched = [] {
        // Decodes draw with Qt's painting and image code: they finish while
        // the application still stands, never during its teardown. At quit
        // (and, for a program that never runs the event loop's quit, when the
        // application object goes) queued jobs are dropped and running ones
        // waited for.
        const auto drain = [] {
            pool->clear();
            pool->waitForDone();
        };
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, drain);
        qAddPostRoutine(drain);
        return true;
    }();
    Q_UNUSED(watched);
    return pool;
}
} // namespace

namespace PictureQueue {
void async(std::function<void()> fn)
{
    picturePool()->start(std::move(fn));
}

bool waitForDone(int ms)
{
    return picturePool()->waitForDone(ms);
}
} // namespace PictureQueue
