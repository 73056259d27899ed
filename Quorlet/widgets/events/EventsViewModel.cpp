/*
 * Supplies an events widget with the events of a day, and its settings list with the calendars
 * that can be shown or hidden. Events come from the event manager and pass through a filter that
 * drops the calendars excluded in this widget's settings. For the settings list, rowAt turns a
 * flat row number into a section title or a calendar, and the other row methods build on it, apart
 * from the count, which has to follow the same layout. A change in the store or in the settings
 * ends in tellDelegate.
 */
#include "widgets/events/EventsViewModel.h"

#include "platform/NotificationCenter.h"
#include "platform/time/WallClock.h"
#include "uikit/Localization.h"

#include <QDir>
#include <algorithm>

EventsViewModel::EventsViewModel(EventManager *eventManager, std::shared_ptr<EventsWidgetSettings> settings,
                                 QObject *parent)
    : BaseViewModel(parent), m_eventManager(eventManager),
      m_settings(settings ? std::move(settings) : std::make_shared<EventsWidgetSettings>())
{
    if (m_eventManager)
        m_eventManager->startUpdates();
    // Tied to this object: the observation ends with the view model.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kDidUpdateEventsNotification), this, [this](const Notification &) { tellDelegate(); },
        NotificationCenter::Delivery::MainThread);
}

QDate EventsViewModel::dateForIndex(qint64 index)
{
    // Calendar days, so that a day with a clock change is still one day.
    return WallClock::localNow().date().addDays(index);
}

QString EventsViewModel::dateStringWithIndex(qint64 index) const
{
    // Covers today, tomorrow and the day after, the same range that nextDay and prevDay keep. The
    // text looks like "Tue, Mar 4", with names from the app's date locale.
    if (index < 0 || index > 2)
        return {};
    return appDateLocale().toString(dateForIndex(index), QStringLiteral("ddd, MMM d"));
}

QList<QRLEvent> EventsViewModel::eventsForIndex(qint64 index) const
{
    if (!m_eventManager)
        return {};
    return withoutHiddenCalendars(m_eventManager->eventsForDate(dateForIndex(index)));
}

QList<QRLEvent> EventsViewModel::withoutHiddenCalendars(const QList<QRLEvent> &events) const
{
    const QStringList &hidden = m_settings->excludedCalendarsIdentifiers();
    // Nothing to leave out: the day's list stays the one all widgets share.
    if (std::none_of(events.begin(), events.end(),
                     [&](const QRLEvent &e) { return hidden.contains(e.calendarIdentifier); }))
        return events;
    QList<QRLEvent> out;
    for (const QRLEvent &e : events)
        if (!hidden.contains(e.calendarIdentifier))
            out << e;
    return out;
}

void EventsViewModel::nextDay()
{
    // Stops at 2: from 1 the index still moves to 2, and from 2 it stays.
    if (m_index <= 1)
        ++m_index;
}

void EventsViewModel::prevDay()
{
    if (m_index > 0)
        --m_index;
}

void EventsViewModel::checkIsAccessGrantedWithCompletition(std::function<void(bool)> completion) const
{
    if (!completion)
        return;
    // Without a manager the answer is an immediate false, so a caller that passed a function is
    // not left waiting.
    if (!m_eventManager) {
        completion(false);
        return;
    }
    m_eventManager->requestAccess(std::move(completion));
}

// Rows run as title, calendars, title, reminder lists, and an empty section takes no rows at all.
// With 2 calendars and 1 reminder list, row 0 is a title, 1 and 2 are calendars, 3 is a title and
// 4 is the list. The result holds a copy of the calendar.
std::optional<EventsViewModel::Row> EventsViewModel::rowAt(qint64 row) const
{
    if (row < 0 || !m_eventManager)
        return std::nullopt;
    // The calendars of the last refresh: the folders are not read here.
    for (const auto &[key, calendars] : {std::pair{QStringLiteral("Calendars"), m_eventManager->eventCalendars()},
                                         std::pair{QStringLiteral("Reminders"), m_eventManager->reminderCalendars()}}) {
        if (calendars.isEmpty())
            continue;
        if (row == 0)
            return Row{true, qrlLocalized(key), {}};
        if (row <= calendars.size()) {
            const CalendarStoreCalendar &c = calendars.at(row - 1);
            // Compares addresses to skip the calendar itself, so two entries with equal titles do
            // find each other. The search stays within one section and ignores case.
            const bool shared = std::any_of(calendars.begin(), calendars.end(), [&c](const CalendarStoreCalendar &o) {
                return &o != &c && o.title.compare(c.title, Qt::CaseInsensitive) == 0;
            });
            return Row{false, {}, c, shared};
        }
        // Skips this section's calendars and its title. In the example above, row 4 becomes 4 - 3
        // = 1, the first entry of the second section.
        row -= calendars.size() + 1;
    }
    return std::nullopt;
}

qint64 EventsViewModel::countOfCellInTable()
{
    if (!m_eventManager)
        return 0;
    const qint64 e = m_eventManager->eventCalendars().size();
    const qint64 r = m_eventManager->reminderCalendars().size();
    // Adds one title row per non-empty section: 2 calendars and 1 reminder list give 3 + 2 = 5.
    return (e > 0 ? e + 1 : 0) + (r > 0 ? r + 1 : 0);
}

bool EventsViewModel::isSeparatorCellAt(qint64 row)
{
    const auto r = rowAt(row);
    return r && r->separator;
}

QString EventsViewModel::separatorTextForCellAt(qint64 row)
{
    const auto r = rowAt(row);
    return r && r->separator ? r->title : QString();
}

std::optional<EventsSettingsCellInfo> EventsViewModel::cellInfoAt(qint64 row)
{
    const auto r = rowAt(row);
    if (!r || r->separator)
        return std::nullopt;
    const CalendarStoreCalendar &c = r->calendar;
    // A calendar whose files could not be read says so, rather than looking empty.
    QString title = c.title;
    // With 2 of 5 files unreadable the title says partly; with 5 of 5 it says unreadable. The
    // origin, if needed, is then added around that text.
    if (c.unreadableFiles > 0)
        title = qrlLocalized(c.unreadableFiles >= c.files ? QStringLiteral("events_calendar_unreadable")
                                                          : QStringLiteral("events_calendar_partly_unreadable"))
                    .arg(c.title);
    // A store's "Work" beside a folder's "Work" would be two rows alike, and
    // an unticked row greys its colour: the name says where each comes from.
    if (r->sharesTitle)
        title = qrlLocalized(QStringLiteral("events_calendar_origin")).arg(title, originOf(c));
    // The settings list what is hidden, so a calendar they do not mention starts out ticked.
    return EventsSettingsCellInfo{!m_settings->excludedCalendarsIdentifiers().contains(c.identifier), c.color,
                                  title, c.identifier};
}

QString EventsViewModel::homeRelativePath(const QString &path)
{
    const QString home = QDir::homePath();
    // The slash in the test keeps a sibling folder out: with home /home/ann, /home/ann/work.ics
    // becomes ~/work.ics, while /home/annex/work.ics is left as it is.
    return path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size()) : path;
}

QString EventsViewModel::originOf(const CalendarStoreCalendar &calendar)
{
    // Calendars read from files are known by their path; the store's by its own identifiers.
    if (QDir::isAbsolutePath(calendar.identifier))
        return homeRelativePath(calendar.identifier);
    return qrlLocalized(QStringLiteral("events_calendar_store"));
}

void EventsViewModel::changeMarkCellAt(qint64 row)
{
    // The row is looked up again at the moment of the click; titles and rows out of range change
    // nothing.
    const auto r = rowAt(row);
    if (!r || r->separator)
        return;
    m_settings->toggle(r->calendar.identifier);
    tellDelegate();
}

void EventsViewModel::tellDelegate()
{
    if (auto *d = delegateAs<EventViewModelDelegate>())
        d->eventsDidUpdate();
}
