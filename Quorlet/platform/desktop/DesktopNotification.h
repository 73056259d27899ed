#pragma once

#include <QString>

// A notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), for what the user must
// hear when no window of the app can show it any more (at quit).
namespace DesktopNotification {

// Waits at most timeoutMs for the service to take it; false when there is no
// service or it refused.
bool show(const QString &title, const QString &body, int timeoutMs = 1000);

} // namespace DesktopNotification
