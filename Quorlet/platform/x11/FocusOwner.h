#pragma once

#include <QObject>

#include <memory>
#include <optional>

// Whether the user has gone to another application: the window manager names
// a window of another program as the active one (_NET_ACTIVE_WINDOW). Qt calls
// the application inactive whenever none of its windows has the focus, which
// X11 also reports for a moment while the focus passes from one of our windows
// to another (a menu closing while a key receiver takes over); only another
// program's window taking the focus means the application lost it.
//
// Elsewhere than X11, and under a window manager that does not say which
// window is active, the answer is unknown.
class FocusOwner : public QObject
{
    Q_OBJECT
public:
    ~FocusOwner() override = default;

    // The one for the running platform.
    static FocusOwner &instance();
    // Tests put their own in place; nullptr brings back the platform's.
    static void setInstance(std::shared_ptr<FocusOwner> owner);

    // True when a window of another application is the active one; false when
    // one of ours is, or none is; empty when the window system does not say.
    virtual std::optional<bool> anotherApplicationActive() { return std::nullopt; }

Q_SIGNALS:
    // The window manager named another active window (or none).
    void changed();

protected:
    FocusOwner() = default;
};
