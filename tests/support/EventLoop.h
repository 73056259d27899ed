#pragma once

#include <functional>

namespace TestEventLoop {
// Spins the Qt event loop until condition() holds or timeoutMs passes; returns
// whether it held. The timeout only guards against a hang.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);
// Spins the event loop for a while (to show that something does not happen).
void spin(int milliseconds);
} // namespace TestEventLoop
