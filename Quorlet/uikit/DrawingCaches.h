#pragma once

#include <functional>

// The caches of drawn pictures and text outlines that desktop widgets share.
// A window of previews (the main window's theme pictures and widget cards)
// draws through the same code at sizes and with texts that no widget on the
// desktop asks for again, and leaves each cache full to its bound for the rest
// of the day. When such a window goes, the caches are emptied: the widgets on
// the desktop fill them again with what they really draw, at their next paint.
namespace DrawingCaches {

// A cache says how it is emptied, once, when it is made. The call runs on the
// main thread; a cache that other threads use guards itself.
void add(std::function<void()> clear);

// Empties every cache (main thread).
void drop();

// Bumped by each drop: a cache kept per thread empties itself when it sees a
// new value, on its own thread.
int generation();

} // namespace DrawingCaches
