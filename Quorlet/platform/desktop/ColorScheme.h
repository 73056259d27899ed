#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

// The desktop's colour-scheme preference, as the freedesktop settings portal
// publishes it ("org.freedesktop.appearance" "color-scheme").
class ColorSchemeSource
{
public:
    enum class Scheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

    virtual ~ColorSchemeSource() = default;
    // Never waits: the value last heard. Empty until a portal answered (no
    // bus, no portal, or an unknown value).
    virtual std::optional<Scheme> scheme() = 0;
    // Calls fn (on the main thread) after every change until context dies.
    virtual void watch(QObject *context, std::function<void()> fn) = 0;

    // The portal on the session bus (or on the bus given, for tests). It is
    // asked once, without waiting for the answer; after that its change
    // signal carries the new value, so a change costs no call.
    static std::unique_ptr<ColorSchemeSource> createPortalSource();
    static std::unique_ptr<ColorSchemeSource> createPortalSource(const QDBusConnection &bus);
};
