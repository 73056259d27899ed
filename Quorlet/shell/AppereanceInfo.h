#pragma once

#include <QObject>
#include <functional>
#include <memory>

class ColorSchemeSource;

// Light or dark: the desktop's colour scheme from the settings portal, and
// when the portal has no preference or does not answer, the stored
// "AppleInterfaceStyle" ("Dark" means dark).
class AppereanceInfo
{
public:
    static constexpr const char *kInterfaceStyleKey = "AppleInterfaceStyle";
    static constexpr const char *kThemeChangedNotification = "AppleInterfaceThemeChangedNotification";

    static bool isDarkApereance();
    // Calls fn on the main thread whenever the desktop's scheme changes, until context dies.
    static void addObserver(QObject *context, std::function<void()> fn);

    // Tests put a fake portal in; nullptr goes back to the real one.
    static void setSourceForTesting(std::unique_ptr<ColorSchemeSource> source);
};
