#pragma once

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
    // Empty when no portal answers (no bus, no portal, or an unknown value).
    virtual std::optional<Scheme> scheme() = 0;
    // Calls fn (on the main thread) after every change until context dies.
    virtual void watch(QObject *context, std::function<void()> fn) = 0;

    // The portal on the session bus.
    static std::unique_ptr<ColorSchemeSource> createPortalSource();
};
