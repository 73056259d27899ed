#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const QString &name, QObject *context, Handler handler, Delivery delivery,
                                     QObject *object)
{
    if (!context || !handler)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const quint64 id = m_nextId++;
    m_entries.push_back(Entry{id, name, QPointer<QObject>(context), context, QPointer<QObject>(object),
                              object != nullptr, std::move(handler), delivery});
    // Drop the entries of a context as soon as it dies, so the list stays small.
    QObject::connect(context, &QObject::destroyed, [this, context]() { removeObserver(context); });
}

void NotificationCenter::removeObserver(QObject *context, const QString &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::erase_if(m_entries, [&](const Entry &e) {
        return e.contextKey == context && (name.isEmpty() || e.name == name);
    });
}

int NotificationCenter::observerCount(const QString &name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    int n = 0;
    for (const Entry &e : m_entries)
        if (e.name == name && e.context)
            ++n;
    return n;
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    std::vector<Entry> targets;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (const Entry &e : m_entries) {
            if (e.name != name || !e.context)
                continue;
            // An observer of one object hears nothing once that object is gone,
            // not every post that names no object.
            if (e.filtersObject && (!e.object || e.object.data() != object))
                continue;
            targets.push_back(e);
        }
    }
    const Notification note{name, object, userInfo};
    QCoreApplication *app = QCoreApplication::instance();
    const bool onMainThread = app && QThread::currentThread() == app->thread();
    for (const Entry &e : targets) {
        if (e.delivery == Delivery::MainThread && !onMainThread && app) {
            // Queue on the application object, which outlives every context;
            // the context is checked again on the main thread, where it dies.
            QPointer<QObject> ctx = e.context;
            Handler handler = e.handler;
            QMetaObject::invokeMethod(
                app,
                [ctx, handler, note]() {
                    if (ctx)
                        handler(note);
                },
                Qt::QueuedConnection);
            continue;
        }
        // The context may have died while an earlier observer ran.
        if (e.context)
            e.handler(note);
    }
}
