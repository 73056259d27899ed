#pragma once

#include <deque>
#include <functional>

// One exchange at a time, in order, without holding a thread: an exchange
// starts when the one before it has called its done(). Main thread only.
// Every exchange must end in done() (the transfers it makes carry a time-out,
// so a hung server fails one exchange and the next one runs).
class WeatherExchangeQueue
{
public:
    using Done = std::function<void()>;
    using Exchange = std::function<void(Done done)>;

    // Queues the exchange; it starts on a later turn of the event loop, never
    // inside this call.
    void enqueue(Exchange exchange);
    bool isIdle() const { return !m_running && m_pending.empty(); }

private:
    void runNext();

    std::deque<Exchange> m_pending;
    bool m_running = false;
    bool m_scheduled = false;
};
