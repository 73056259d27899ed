#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <mutex>
#include <vector>

// One posted notification: its name as the system names it
// ("need_update_widgets", ...), the posting object and the user information.
struct Notification
{
    QString name;
    QObject *object = nullptr;
    QVariantMap userInfo;
};

// The in-process default notification centre. Observers are tied to a context
// object: once the context is destroyed its blocks are never called again.
class NotificationCenter
{
public:
    enum class Delivery {
        PostingThread, // called synchronously on the thread that posts
        MainThread     // on the main thread: at once when posted there, else queued
    };
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // object: when set, only notifications posted with that object are delivered.
    void addObserver(const QString &name, QObject *context, Handler handler,
                     Delivery delivery = Delivery::PostingThread, QObject *object = nullptr);
    void removeObserver(QObject *context, const QString &name = QString());
    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});
    int observerCount(const QString &name) const;

private:
    struct Entry
    {
        quint64 id;
        QString name;
        QPointer<QObject> context;
        const QObject *contextKey;
        QPointer<QObject> object;
        bool filtersObject;
        Handler handler;
        Delivery delivery;
    };
    mutable std::recursive_mutex m_lock;
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};
