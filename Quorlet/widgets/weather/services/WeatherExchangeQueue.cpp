/*
 * Runs queued exchanges one by one from the main queue: a posted turn starts the front exchange,
 * and its done() posts the turn for the one behind it.
 */
#include "widgets/weather/services/WeatherExchangeQueue.h"

#include "platform/Queues.h"

#include <memory>

void WeatherExchangeQueue::enqueue(Exchange exchange)
{
    m_pending.push_back(std::move(exchange));
    if (!m_running && !m_scheduled) {
        // Marks a turn as already posted, so several calls before it runs do not post more.
        m_scheduled = true;
        MainQueue::async([this] {
            m_scheduled = false;
            runNext();
        });
    }
}

void WeatherExchangeQueue::runNext()
{
    if (m_running || m_pending.empty())
        return;
    m_running = true;
    Exchange exchange = std::move(m_pending.front());
    m_pending.pop_front();
    // Shared by the copies of done(), so a repeated call cannot release the queue while a later
    // exchange runs.
    auto finished = std::make_shared<bool>(false);
    exchange([this, finished] {
        if (*finished)
            return;
        *finished = true;
        m_running = false;
        if (!m_pending.empty() && !m_scheduled) {
            m_scheduled = true;
            MainQueue::async([this] {
                m_scheduled = false;
                runNext();
            });
        }
    });
}
