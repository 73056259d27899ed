#pragma once

// Hands the free pages inside the heap back to the system. glibc keeps freed
// blocks for later allocations and returns only the heap's top; after letting
// go of much at once (a closed window's pictures, a parsed calendar) the
// process would otherwise keep that peak resident for the rest of the run.
// Call it after such a release, not on a timer: it walks every free list.
void releaseFreedHeap();

// The same once the events in hand have run (deferred deletes, the other
// receivers of the signal being handled): many releases, one pass. Main thread.
void releaseFreedHeapSoon();
