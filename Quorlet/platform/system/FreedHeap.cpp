/*
 * Trims the glibc heap at once or, through a shared flag, once for many requests from the event
 * loop.
 */
#include "platform/system/FreedHeap.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseFreedHeapSoon()
{
    static bool queued = false;
    if (queued)
        return;
    queued = true;
    QTimer::singleShot(0, [] {
        queued = false;
        releaseFreedHeap();
    });
}
