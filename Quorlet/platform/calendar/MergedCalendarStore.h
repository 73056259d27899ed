#pragma once

#include "platform/calendar/CalendarStore.h"

#include <memory>
#include <vector>

// Several calendar stores read as one: one refresh asks each and answers
// once all have answered, with their calendars one after another (each
// store's in its own order), the events of all by start and the reminders
// store by store. The store can be read when any of them can; a change in
// any is a change of the whole.
class MergedCalendarStore : public CalendarStore
{
    Q_OBJECT
public:
    explicit MergedCalendarStore(std::vector<std::unique_ptr<CalendarStore>> stores, QObject *parent = nullptr);
    ~MergedCalendarStore() override;

    void fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion) override;
    const std::vector<std::unique_ptr<CalendarStore>> &stores() const { return m_stores; }

    static CalendarStoreSnapshot merge(const std::vector<CalendarStoreSnapshot> &parts);

private:
    std::vector<std::unique_ptr<CalendarStore>> m_stores;
};

// The calendars of this desktop: the iCalendar folders of the
// "calendar_folders" setting and, where it runs, Evolution Data Server.
std::unique_ptr<CalendarStore> makeDesktopCalendarStore();
