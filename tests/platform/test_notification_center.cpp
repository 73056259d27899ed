/*
 * Posts to the process-wide default center and checks which observers run, on which thread and
 * when. Observers are tied to a context QObject, and a post made on a worker for a main-thread
 * observer waits in the event loop, so those tests join the worker and then spin the loop. Because
 * the center outlives each test and the callbacks capture locals by reference, every test ends
 * with its context deleted or removed.
 */
#include "platform/NotificationCenter.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Delivery = NotificationCenter::Delivery;

TEST(NotificationCenterTest, ObserverWhoseContextDiedIsNeverCalled)
{
    auto &center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto *context = new QObject;
    center.addObserver("need_update_widgets", context, [&](const Notification &) { ++calls; });
    // A post made on the main thread reaches a main-thread observer before it returns: calls is 2
    // below without the event loop having run.
    center.addObserver("need_update_widgets", context, [&](const Notification &) { ++calls; }, Delivery::MainThread);
    center.post("need_update_widgets");
    EXPECT_EQ(calls, 2);
    delete context;
    center.post("need_update_widgets");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(center.observerCount("need_update_widgets"), 0);
}

TEST(NotificationCenterTest, QueuedDeliveryIsDroppedWhenContextDiesBeforeIt)
{
    auto &center = NotificationCenter::defaultCenter();
    std::atomic<int> calls{0};
    auto *context = new QObject;
    center.addObserver("k_qrl_need_update_tray_app_button", context, [&](const Notification &) { ++calls; },
                       Delivery::MainThread);
    std::thread worker([&] { center.post("k_qrl_need_update_tray_app_button"); });
    // Joining first makes sure the post has been made before the context dies; otherwise the test
    // could pass because nobody was registered any more.
    worker.join();
    delete context; // the queued delivery is still waiting in the event loop
    TestEventLoop::spin(50);
    EXPECT_EQ(calls.load(), 0);
}

TEST(NotificationCenterTest, ObjectFilterDeliversOnlyThatObjectsPosts)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    auto *watched = new QObject;
    QObject other;
    QList<QObject *> seenFiltered;
    int seenAll = 0;
    // Of the three posts below (watched, other, no object) this observer gets the first, while the
    // unfiltered one counts all 3.
    center.addObserver("didChangeSnapOrGrid", &context, [&](const Notification &n) { seenFiltered << n.object; },
                       Delivery::PostingThread, watched);
    center.addObserver("didChangeSnapOrGrid", &context, [&](const Notification &) { ++seenAll; });

    center.post("didChangeSnapOrGrid", watched, {{"grid", true}});
    center.post("didChangeSnapOrGrid", &other);
    center.post("didChangeSnapOrGrid");
    EXPECT_EQ(seenFiltered, QList<QObject *>{watched});
    EXPECT_EQ(seenAll, 3);

    // Once the watched object is gone, posts naming no object do not reach
    // the filtered observer.
    delete watched;
    // A filter that simply turned null with its object would equal this post's null object and
    // match, making the size 2.
    center.post("didChangeSnapOrGrid");
    EXPECT_EQ(seenFiltered.size(), 1);
    center.removeObserver(&context);
}

TEST(NotificationCenterTest, MainThreadDeliveryFromWorkerRunsOnMainThreadWithUserInfo)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    QThread *deliveredOn = nullptr;
    QThread *postingThreadSeen = nullptr;
    QVariantMap info;
    center.addObserver("qrl_is_ampm_time_did_change", &context,
                       [&](const Notification &n) {
                           deliveredOn = QThread::currentThread();
                           info = n.userInfo;
                       },
                       Delivery::MainThread);
    // With no delivery given, the callback runs on the thread that posts, so its result can be
    // checked right after the join.
    center.addObserver("qrl_is_ampm_time_did_change", &context,
                       [&](const Notification &) { postingThreadSeen = QThread::currentThread(); });

    QThread *workerThread = nullptr;
    std::thread worker([&] {
        workerThread = QThread::currentThread();
        center.post("qrl_is_ampm_time_did_change", nullptr, {{"ampm", true}});
    });
    worker.join();
    // Compared as pointer values; the worker has ended by now, so neither may be dereferenced.
    EXPECT_EQ(postingThreadSeen, workerThread);
    EXPECT_EQ(deliveredOn, nullptr); // not yet: queued
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(info.value("ampm").toBool());
    center.removeObserver(&context);
}

TEST(NotificationCenterTest, RemoveObserverByNameKeepsOtherNames)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    QStringList seen;
    center.addObserver("a", &context, [&](const Notification &n) { seen << n.name; });
    center.addObserver("b", &context, [&](const Notification &n) { seen << n.name; });
    center.removeObserver(&context, "a");
    center.post("a");
    center.post("b");
    EXPECT_EQ(seen, QStringList{"b"});
    center.removeObserver(&context);
}

} // namespace
