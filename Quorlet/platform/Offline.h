#pragma once

#include <QString>
#include <QUrl>

// QUORLET_OFFLINE=1 keeps every request on this machine. It is read once, at
// the first question, and every outside address the app uses asks it.
namespace Offline {

bool isOffline();
// For tests that need to flip it within one process.
void overrideForTesting(int value); // -1 reads the environment again

// True when url points at this machine (127.0.0.0/8, ::1 or "localhost").
bool isLoopback(const QUrl &url);
// The url itself when the app may reach it, else an invalid url: offline,
// only loopback addresses pass.
QUrl allowed(const QUrl &url);
// The ICMP echo target: the given setting, or 127.0.0.1 when offline.
QString icmpTarget(const QString &configured);

} // namespace Offline
