#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <functional>
#include <utility>

// The caches of drawn pictures and text outlines that desktop widgets share.
// A window of previews (the main window's theme pictures and widget cards)
// draws through the same code at sizes and with texts that no widget on the
// desktop asks for again, and leaves each cache full to its bound for the rest
// of the day. When such a window goes, the caches are emptied: the widgets on
// the desktop fill them again with what they really draw, at their next paint.
namespace DrawingCaches {

// A cache says, once, when it is made, how it is emptied and how many entries
// it holds (Held below does it). The calls run on the main thread; a cache
// that other threads use guards itself.
void add(const QString &name, std::function<void()> clear, std::function<int()> entries);

// Empties every cache (main thread).
void drop();

// Bumped by each drop: a cache kept per thread empties itself when it sees a
// new value, on its own thread.
int generation();

// How many entries the cache registered under `name` holds now; -1 when no
// cache of that name was made.
int entries(const QString &name);

// A cache of drawings (a QHash or QCache) that empties itself at drop(). Kept
// as a function's static: it registers when first used and stays for the run.
// `guard`, when given, is the mutex the cache's users hold; drop() holds it too.
template <typename Cache>
class Held
{
public:
    template <typename... Args>
    explicit Held(const char *name, QMutex *guard = nullptr, Args &&...args)
        : m_cache(std::forward<Args>(args)...)
        , m_guard(guard)
    {
        add(QString::fromLatin1(name), [this] { lock([this] { m_cache.clear(); }); },
            [this] {
                int size = 0;
                lock([this, &size] { size = int(m_cache.size()); });
                return size;
            });
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    Cache &operator*() { return m_cache; }
    Cache *operator->() { return &m_cache; }

private:
    template <typename Fn>
    void lock(Fn &&fn)
    {
        if (!m_guard) {
            fn();
            return;
        }
        QMutexLocker locker(m_guard);
        fn();
    }

    Cache m_cache;
    QMutex *m_guard;
};

} // namespace DrawingCaches
