/*
 * Keeps a process-wide list of caches, each with calls to empty and count it. Caches register
 * through add; drop empties them and raises the generation number.
 */
#include "uikit/DrawingCaches.h"

#include <QMutex>
#include <QPixmapCache>
#include <QtGlobal>

#include <atomic>
#include <vector>

namespace DrawingCaches {

namespace {
struct Entry
{
    QString name;
    std::function<void()> clear;
    std::function<int()> entries;
};

struct Registry
{
    QMutex mutex;
    std::vector<Entry> caches;
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::atomic<int> dropped{0};
} // namespace

void add(const QString &name, std::function<void()> clear, std::function<int()> entries)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.caches.push_back({name, std::move(clear), std::move(entries)});
}

void drop()
{
    std::vector<Entry> caches;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        // The calls run on a copy, after the lock is released. A call that registers another cache
        // would otherwise wait for ever on this mutex, which is not recursive.
        caches = r.caches;
    }
    for (const Entry &cache : caches)
        cache.clear();
    // Qt's own: the style's pictures of buttons, frames and icons.
    QPixmapCache::clear();
    dropped.fetch_add(1, std::memory_order_relaxed);
}

int generation() { return dropped.load(std::memory_order_relaxed); }

int entries(const QString &name)
{
    std::function<int()> count;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        // The search runs to the end, so of two caches with the same name the later one answers.
        for (const Entry &cache : r.caches)
            if (cache.name == name)
                count = cache.entries;
    }
    return count ? count() : -1;
}

} // namespace DrawingCaches
