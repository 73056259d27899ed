#include "platform/Queues.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

TEST(SerialQueueTest, RunsJobsInOrderOnOneWorkerThread)
{
    SerialQueue queue("pinger");
    QMutex lock;
    QList<int> order;
    QSet<QThread *> threads;
    // Post from several threads at once; each thread's own jobs keep their order.
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                queue.async([&, t, i] {
                    QMutexLocker locker(&lock);
                    order << t * 1000 + i;
                    threads << QThread::currentThread();
                });
        });
    for (auto &p : posters)
        p.join();
    queue.waitUntilIdle();
    ASSERT_EQ(order.size(), 200);
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int v : order)
            if (v / 1000 == t) {
                EXPECT_GT(v % 1000, last);
                last = v % 1000;
            }
    }
    EXPECT_EQ(threads.size(), 1);
    EXPECT_NE(*threads.begin(), QCoreApplication::instance()->thread());
}

TEST(SerialQueueTest, DestructionRunsJobsAlreadyQueued)
{
    std::atomic<int> ran{0};
    {
        SerialQueue queue("player");
        queue.async([] { QThread::msleep(20); });
        for (int i = 0; i < 10; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 10);
}

TEST(MainQueueTest, AsyncFromWorkerRunsOnMainThreadInOrder)
{
    QList<int> order;
    QList<QThread *> threads;
    std::thread worker([&] {
        EXPECT_FALSE(MainQueue::isMainThread());
        for (int i = 0; i < 3; ++i)
            MainQueue::async([&, i] {
                order << i;
                threads << QThread::currentThread();
            });
    });
    worker.join();
    EXPECT_TRUE(order.isEmpty());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QList<int>{0, 1, 2}));
    for (QThread *t : threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST(MainQueueTest, AfterRunsLaterOnMainThreadAndLongerDelaysRunLater)
{
    QStringList order;
    QThread *ranOn = nullptr;
    std::thread worker([&] {
        MainQueue::after(30, [&] {
            order << "later";
            ranOn = QThread::currentThread();
        });
    });
    worker.join();
    MainQueue::after(0, [&] { order << "soon"; });
    MainQueue::async([&] { order << "async"; });
    EXPECT_TRUE(order.isEmpty()); // never synchronous
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order.last(), "later");
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(MainQueueTest, WorkIsDroppedWhenContextDiesFirst)
{
    int calls = 0;
    auto *context = new QObject;
    MainQueue::async([&] { ++calls; }, context);
    MainQueue::after(10, [&] { ++calls; }, context);
    delete context;
    bool marker = false;
    MainQueue::after(30, [&] { marker = true; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return marker; }));
    EXPECT_EQ(calls, 0);
}

TEST(MainQueueTest, AfterWithContextOnAnotherThreadStillRunsOnMainThread)
{
    QThread other;
    other.start();
    QObject context;
    context.moveToThread(&other);
    QThread *ranOn = nullptr;
    MainQueue::after(0, [&] { ranOn = QThread::currentThread(); }, &context);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    other.quit();
    other.wait();
}

} // namespace

// Qt's raster engine hands slices of a fill to the global pool and waits for
// them: pictures are decoded on threads of their own, so that a decode that
// takes long never holds painting, and a busy global pool never holds a decode.
TEST(PictureQueueTest, RunsOffTheGlobalPoolWhileThatPoolIsBusy)
{
    QThreadPool *global = QThreadPool::globalInstance();
    QSemaphore release;
    std::atomic<int> holding{0};
    const int threads = global->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        global->start([&] {
            ++holding;
            release.acquire();
        });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return holding.load() == threads; }));

    std::atomic<bool> ran{false}, onGlobal{true};
    PictureQueue::async([&] {
        onGlobal = global->contains(QThread::currentThread());
        ran = true;
    });
    const bool done = PictureQueue::waitForDone(20000);
    release.release(threads);
    global->waitForDone();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(onGlobal.load());
}

// At quit, a job that sits in a call which does not return (a file on a
// network mount whose server is gone) must not hold the process: the wait for
// the running jobs is bounded and says that one is still at work, and jobs
// that have not started are dropped.
TEST(BackgroundJobsTest, QuitWaitsBoundedForRunningJobsAndDropsUnstartedOnes)
{
    QSemaphore release;
    std::atomic<int> running{0};
    std::atomic<bool> unstartedRan{false};
    SerialQueue files("files");
    files.async([&] {
        ++running;
        release.acquire();
    });
    // The worker pool has a thread per core: all of them held, one job waits.
    const int threads = QThread::idealThreadCount();
    for (int i = 0; i < threads; ++i)
        GlobalQueue::async([&] {
            ++running;
            release.acquire();
        });
    GlobalQueue::async([&] { unstartedRan = true; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return running.load() == threads + 1; }));

    EXPECT_FALSE(BackgroundJobs::finishBeforeQuit(50));
    EXPECT_EQ(BackgroundJobs::pending(), threads + 1);
    release.release(threads + 1);
    EXPECT_TRUE(BackgroundJobs::finishBeforeQuit(20000));
    EXPECT_EQ(BackgroundJobs::pending(), 0);
    EXPECT_FALSE(unstartedRan.load());
}
