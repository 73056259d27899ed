#include "uikit/DrawingCaches.h"

#include <QMutex>
#include <QPixmapCache>
#include <QtGlobal>

#include <atomic>
#include <vector>

namespace DrawingCaches {

namespace {
struct Registry
{
    QMutex mutex;
    std::vector<std::function<void()>> clears;
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::atomic<int> dropped{0};
} // namespace

void add(std::function<void()> clear)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.clears.push_back(std::move(clear));
}

void drop()
{
    std::vector<std::function<void()>> clears;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        clears = r.clears;
    }
    for (const auto &clear : clears)
        clear();
    // Qt's own: the style's pictures of buttons, frames and icons.
    QPixmapCache::clear();
    dropped.fetch_add(1, std::memory_order_relaxed);
}

int generation() { return dropped.load(std::memory_order_relaxed); }

} // namespace DrawingCaches
