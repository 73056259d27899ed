#pragma once

#include <memory>

class QWidget;
class QWindow;

// Desktop-widget window states: stacking relative to ordinary windows, all
// desktops, kept out of taskbar and pager. On X11 they are EWMH hints set on
// the native window (never by re-creating it with other flags); elsewhere a
// backend that only remembers what it was asked stands in.
namespace WindowLevels {

enum class Level {
    BelowNormal, // unlocked widgets: under every ordinary window
    AboveNormal  // locked widgets: over ordinary windows
};

class Backend
{
public:
    virtual ~Backend() = default;
    // Before the window is first shown: type, skip taskbar and pager, and no
    // shadow from a compositor.
    virtual void prepare(QWindow *window) = 0;
    virtual void setLevel(QWindow *window, Level level) = 0;
    virtual void setOnAllDesktops(QWindow *window, bool on) = 0;
    // A compositing manager runs, so translucent windows blend.
    virtual bool hasCompositor() = 0;
    // Puts `window` directly over `sibling` in its layer. Window managers honour
    // a plain raise only from the focused window, and raise a widget window
    // under the pointer on every click; helper windows use this to get back on top.
    virtual void stackAbove(QWindow *window, QWindow *sibling);
    // Once the window is on the screen: the window manager's frame around it
    // (where it reparents) asks a compositor for no shadow too.
    virtual void clearFrameShadow(QWindow *) {}
    // Asks whoever draws the desktop to draw the screen around `window` again
    // (`margin` pixels on each side): a compositor that has just decided the
    // window casts no shadow does not always draw again where it drew one.
    virtual void redrawAround(QWindow *, int /*margin*/) {}
};

// The backend for the running platform (xcb when Qt runs on X11).
Backend &backend();
void setBackend(std::shared_ptr<Backend> backend);

// The first call creates the widget's native window (it is never re-created
// afterwards), prepares it and gives it `level` and `allDesktops`, then sets
// `prepared`; once `prepared` is set it does nothing. For a showEvent. Once the
// window is first on the screen, a compositor that made it a shadow before
// knowing it is translucent is made to decide again.
void prepareOnce(QWidget *widget, bool &prepared, Level level, bool allDesktops);

} // namespace WindowLevels
