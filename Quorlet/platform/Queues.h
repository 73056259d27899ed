#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Main and serial queues: run work on the main thread later or after a delay,
// and run work in order on a named worker thread.
namespace MainQueue {
// Runs fn on the main thread on a later turn of the event loop. With a context,
// fn is dropped when the context dies first.
void async(std::function<void()> fn, QObject *context = nullptr);
void after(int milliseconds, std::function<void()> fn, QObject *context = nullptr);
bool isMainThread();
} // namespace MainQueue

class QThread;

// A serial queue: one worker thread that runs its jobs in the order given.
// Results go back to the main thread with MainQueue::async.
class SerialQueue
{
public:
    explicit SerialQueue(const QString &name);
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> fn);
    // Blocks until every job queued before this call has run.
    void waitUntilIdle();
    QString name() const { return m_name; }

private:
    QString m_name;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
};

// A global concurrent queue (a thread pool of the app's own).
namespace GlobalQueue {
// Runs fn on a worker thread of the app's own pool.
void async(std::function<void()> fn);
// Keeps Qt's global pool, which the raster engine uses to split fills, to two
// threads. Called once at start-up. Nothing of ours runs there: a fill on the
// main thread waits for its slices, so a job of ours on that pool would hold
// the main thread for as long as the job runs.
void limitPaintThreads();
} // namespace GlobalQueue

// Decoding pictures named by outside data (theme wallpapers and previews,
// covers, catalogue pictures): threads of their own, so that a slow picture
// never holds painting (Qt's global pool), the app's other background jobs or
// a service's thread (the URL session). At quit, jobs not yet started are
// dropped, and the running ones (each bounded in work, see LocalFile) end
// before the application object goes, or the program ends without its
// teardown (BackgroundJobs).
namespace PictureQueue {
void async(std::function<void()> fn);
// True when every job queued so far has run, waiting at most ms.
bool waitForDone(int ms);
// How long a picture thread stays idle before it ends; the heap it freed goes
// back to the system two seconds after the last one has ended.
constexpr int kThreadExpiryMsec = 10000;
// Tests that watch the threads end shorten it.
void setThreadExpiry(int ms);
} // namespace PictureQueue

// Quitting. A job can sit in a call that never returns (statvfs of a network
// mount whose server is gone, a read of a file on it) and no thread can be
// taken out of such a call, so the process must never wait on one.
namespace BackgroundJobs {
// How long quitting gives the jobs still running.
constexpr int kQuitGraceMsec = 300;
// Called once the event loop has ended: the jobs of the worker and picture
// pools that have not started are dropped, and the running ones and those of
// the serial queues get milliseconds to end. False when one is still at work
// after that: the caller ends the process without the teardown, which would
// wait for it.
bool finishBeforeQuit(int milliseconds = kQuitGraceMsec);
// Jobs queued or running on the serial, worker and picture queues, and the
// threads tracked below.
int pending();
// A service's thread of its own that may sit in a call that never returns:
// it counts as a job while the returned token lives, so that quitting treats
// it as it treats the queues' jobs.
std::shared_ptr<void> trackThread();
} // namespace BackgroundJobs
