#include "platform/Queues.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace MainQueue {

static QObject *mainContext()
{
    return QCoreApplication::instance();
}

void async(std::function<void()> fn, QObject *context)
{
    QObject *target = context ? context : mainContext();
    if (!target)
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
    QObject *target = context ? context : mainContext();
    if (!target)
        return;
    if (QThread::currentThread() != mainContext()->thread()) {
        async([milliseconds, fn = std::move(fn), context]() mutable { after(milliseconds, std::move(fn), context); },
              context);
        return;
    }
    QTimer::singleShot(std::max(0, milliseconds), target, std::move(fn));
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
    QMetaObject::invokeMethod(m_worker, &QObject::deleteLater, Qt::QueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void SerialQueue::async(std::function<void()> fn)
{
    QMetaObject::invokeMethod(m_worker, std::move(fn), Qt::QueuedConnection);
}

void SerialQueue::waitUntilIdle()
{
    QSemaphore done;
    async([&done]() { done.release(); });
    done.acquire();
}

namespace GlobalQueue {
void async(std::function<void()> fn)
{
    QThreadPool::globalInstance()->start(std::move(fn));
}
} // namespace GlobalQueue
