/*
 * Hands one fetch to several calendar stores and joins their snapshots into a single one. The
 * callbacks of a refresh share one record, and the one that brings its count to zero runs merge
 * and then the caller's completion. Parts are placed by store position, not by order of arrival,
 * so a quicker store does not change the result.
 */
#include "platform/calendar/MergedCalendarStore.h"

#include "platform/calendar/EvolutionCalendarStore.h"
#include "platform/calendar/ICalendarFileStore.h"

#include <algorithm>
#include <iterator>

MergedCalendarStore::MergedCalendarStore(std::vector<std::unique_ptr<CalendarStore>> stores, QObject *parent)
    : CalendarStore(parent), m_stores(std::move(stores))
{
    for (const auto &store : m_stores)
        connect(store.get(), &CalendarStore::storeChanged, this, &CalendarStore::storeChanged);
}

MergedCalendarStore::~MergedCalendarStore() = default;

void MergedCalendarStore::fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion)
{
    // Each refresh has its own parts: two refreshes in flight never mix.
    struct Parts
    {
        std::vector<CalendarStoreSnapshot> parts;
        // A plain count: callbacks must run on one thread, and each store must answer exactly
        // once, or the completion runs too soon or not at all.
        size_t left = 0;
        Completion completion;
    };
    auto parts = std::make_shared<Parts>();
    parts->parts.resize(m_stores.size());
    // Set in full before the first store is asked, so that one answering inside its own fetch
    // cannot end the refresh early.
    parts->left = m_stores.size();
    parts->completion = std::move(completion);
    // Without stores no callback would ever run, so the empty answer is given before fetch
    // returns.
    if (m_stores.empty()) {
        parts->completion(CalendarStoreSnapshot{});
        return;
    }
    for (size_t i = 0; i < m_stores.size(); ++i)
        m_stores[i]->fetch(windowStart, windowEnd, [parts, i](const CalendarStoreSnapshot &snapshot) {
            parts->parts[i] = snapshot;
            if (--parts->left == 0)
                parts->completion(merge(parts->parts));
        });
}

CalendarStoreSnapshot MergedCalendarStore::merge(const std::vector<CalendarStoreSnapshot> &parts)
{
    CalendarStoreSnapshot out;
    for (const CalendarStoreSnapshot &part : parts) {
        out.hasAccess = out.hasAccess || part.hasAccess;
        const int offset = int(out.calendars.size());
        out.calendars.insert(out.calendars.end(), part.calendars.begin(), part.calendars.end());
        // Indexes count within one part: after a part with 3 calendars, the next part's index 1
        // becomes 4. A negative index stays as it is.
        const auto shifted = [offset](CalendarStoreItem item) {
            if (item.calendarIndex >= 0)
                item.calendarIndex += offset;
            return item;
        };
        std::transform(part.events.begin(), part.events.end(), std::back_inserter(out.events), shifted);
        std::transform(part.reminders.begin(), part.reminders.end(), std::back_inserter(out.reminders), shifted);
    }
    // Stable, so events with equal starts keep the order of their stores.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const CalendarStoreItem &a, const CalendarStoreItem &b) { return a.date < b.date; });
    return out;
}

std::unique_ptr<CalendarStore> makeDesktopCalendarStore()
{
    std::vector<std::unique_ptr<CalendarStore>> stores;
    stores.push_back(std::make_unique<ICalendarFileStore>());
    if (EvolutionCalendarStore::isAvailable())
        stores.push_back(std::make_unique<EvolutionCalendarStore>());
    return std::make_unique<MergedCalendarStore>(std::move(stores));
}
