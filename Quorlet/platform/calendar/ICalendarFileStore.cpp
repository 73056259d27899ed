#include "platform/calendar/ICalendarFileStore.h"

#include "platform/LocalFile.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

extern "C" {
#include <libical/ical.h>
}

namespace {

const QString kFoldersKey = QStringLiteral("calendar_folders");

// Colours for calendars that name none, picked by a stable hash of the path.
const QColor kPalette[] = {QColor(0x0984FF), QColor(0xFF9F0A), QColor(0x30D158), QColor(0xFF375F),
                           QColor(0xBF5AF2), QColor(0x64D2FF), QColor(0xFFD60A), QColor(0xAC8E68)};

QColor paletteColor(const QString &identifier)
{
    quint32 h = 2166136261u;
    for (char c : identifier.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return kPalette[h % (sizeof kPalette / sizeof kPalette[0])];
}

// "#RRGGBB" or "#RRGGBBAA" as calendar files write it.
QColor parseColor(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    bool ok = false;
    const quint32 v = text.toUInt(&ok, 16);
    if (!ok)
        return QColor::isValidColorName(text) ? QColor::fromString(text) : QColor();
    if (text.size() == 6)
        return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    if (text.size() == 8)
        return QColor((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return {};
}

QString readSmallTextFile(const QString &path)
{
    // A vdir's name and colour files: small, and never a pipe that blocks the read.
    const std::optional<QByteArray> bytes = LocalFile::read(path, 4096);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
}

QDateTime toDateTime(icaltimetype t)
{
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return {};
    const QDate date(t.year, t.month, t.day);
    if (!date.isValid())
        return {};
    if (t.is_date)
        return date.startOfDay();
    const QTime time(t.hour, t.minute, t.second);
    if (icaltime_is_utc(t))
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    const icaltimezone *zone = icaltime_get_timezone(t);
    if (zone)
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, zone)));
    // Floating, or a zone this machine does not know: local time. A time in
    // the gap of a spring change counts with the offset before it (02:30
    // becomes 03:30), as calendar programs show it.
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    return date.startOfDay().addSecs(QTime(0, 0).secsTo(time));
}

// dt as a time of the same kind as `like` (its zone, floating or a date).
icaltimetype fromDateTime(const QDateTime &dt, const icaltimetype &like)
{
    const icaltimezone *zone = icaltime_get_timezone(like);
    if (zone && !like.is_date)
        return icaltime_from_timet_with_zone(time_t(dt.toSecsSinceEpoch()), 0, zone);
    const QDateTime at = icaltime_is_utc(like) ? dt.toUTC() : dt.toLocalTime();
    icaltimetype t = like;
    t.year = at.date().year();
    t.month = at.date().month();
    t.day = at.date().day();
    if (!like.is_date) {
        t.hour = at.time().hour();
        t.minute = at.time().minute();
        t.second = at.time().second();
    }
    return t;
}

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

bool isCompleted(icalcomponent *todo)
{
    if (icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY))
        return true;
    icalproperty *status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    return status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED;
}

struct Window
{
    QDateTime start, end;
    bool overlaps(const QDateTime &s, const QDateTime &e) const
    {
        if (!(s < end))
            return false;
        return e > start || (e == s && s >= start);
    }
};

// Steps of one rule's walk at most, instances before the window included:
// what a counted rule from long ago may cost per read.
constexpr int kMaxRecurrenceSteps = 20000;

// Whether every instance of the rule is its start plus a whole number of
// periods (no BY parts, no month end that some months lack).
bool isPlainRule(const icalrecurrencetype &rule, const icaltimetype &start)
{
    const short *lists[] = {rule.by_second, rule.by_minute,   rule.by_hour,    rule.by_day,   rule.by_month_day,
                            rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos};
    for (const short *list : lists)
        if (list[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return false;
    if (rule.rscale || rule.interval < 1)
        return false;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_HOURLY_RECURRENCE:
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
        return true;
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE:
        return start.day <= 28;
    default:
        return false;
    }
}

// A rule with COUNT from long before `target` (a time of the start's kind):
// moves `start` forward by the whole periods that end before it and takes
// their instances off the count, so the walk begins near the target. The
// walk of a rule with BY parts starts at its first instance. False when no
// instance is left.
bool skipCountedPeriods(icalrecurrencetype &rule, icaltimetype &start, const icaltimetype &target)
{
    if (!isPlainRule(rule, start))
        return true;
    // Rules step through wall-clock fields, without the zone's changes.
    const auto naive = [](const icaltimetype &t) {
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), QTimeZone::utc());
    };
    const QDateTime a = naive(start), b = naive(target);
    if (!a.isValid() || !b.isValid() || b <= a)
        return true;
    qint64 units = 0;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE: units = a.secsTo(b); break;
    case ICAL_MINUTELY_RECURRENCE: units = a.secsTo(b) / 60; break;
    case ICAL_HOURLY_RECURRENCE: units = a.secsTo(b) / 3600; break;
    case ICAL_DAILY_RECURRENCE: units = a.daysTo(b); break;
    case ICAL_WEEKLY_RECURRENCE: units = a.daysTo(b) / 7; break;
    case ICAL_MONTHLY_RECURRENCE: units = (b.date().year() - a.date().year()) * 12 + b.date().month() - a.date().month(); break;
    default: units = b.date().year() - a.date().year(); break;
    }
    // One period less than fits, so that no instance near the target is lost.
    const qint64 periods = units / rule.interval - 1;
    if (periods <= 0)
        return true;
    if (periods >= rule.count)
        return false;
    const qint64 step = periods * rule.interval;
    QDateTime moved;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE: moved = a.addSecs(step); break;
    case ICAL_MINUTELY_RECURRENCE: moved = a.addSecs(step * 60); break;
    case ICAL_HOURLY_RECURRENCE: moved = a.addSecs(step * 3600); break;
    case ICAL_DAILY_RECURRENCE: moved = a.addDays(step); break;
    case ICAL_WEEKLY_RECURRENCE: moved = a.addDays(step * 7); break;
    case ICAL_MONTHLY_RECURRENCE: moved = a.addMonths(int(step)); break;
    default: moved = a.addYears(int(step)); break;
    }
    start.year = moved.date().year();
    start.month = moved.date().month();
    start.day = moved.date().day();
    if (!start.is_date) {
        start.hour = moved.time().hour();
        start.minute = moved.time().minute();
        start.second = moved.time().second();
    }
    rule.count -= int(periods);
    return true;
}

// Days of an all-day event, at least one.
qint64 allDayLength(icalcomponent *event, icaltimetype dtstart)
{
    const icaltimetype dtend = icalcomponent_get_dtend(event);
    if (icaltime_is_null_time(dtend) || !icaltime_is_valid_time(dtend))
        return 1;
    const QDate from(dtstart.year, dtstart.month, dtstart.day), to(dtend.year, dtend.month, dtend.day);
    return to.isValid() ? std::max<qint64>(1, from.daysTo(to)) : 1;
}

// The starts of one event's instances that may touch the window.
std::vector<QDateTime> instanceStarts(icalcomponent *event, icaltimetype dtstart, qint64 durationSecs,
                                      const Window &w)
{
    std::vector<QDateTime> starts;
    const QDateTime first = toDateTime(dtstart);
    icalproperty *rruleProp = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!rruleProp) {
        starts.push_back(first);
    } else {
        icalrecurrencetype rule = icalproperty_get_rrule(rruleProp);
        icaltimetype ruleStart = dtstart;
        const qint64 days = dtstart.is_date ? allDayLength(event, dtstart) : 0;
        // Instances that start before this cannot touch the window (a clock
        // change makes an instance at most a few hours longer than the first).
        const QDateTime from = w.start.addSecs(-durationSecs - 3 * 3600);
        const bool far = from > first;
        const bool left = !(far && rule.count > 0) || skipCountedPeriods(rule, ruleStart, fromDateTime(from, dtstart));
        if (icalrecur_iterator *it = left ? icalrecur_iterator_new(rule, ruleStart) : nullptr) {
            // Jump near the window instead of walking from the first instance
            // (a rule counting instances has to be walked from its start).
            if (far && rule.count == 0)
                icalrecur_iterator_set_start(it, fromDateTime(from, dtstart));
            int kept = 0;
            for (int n = 0; n < kMaxRecurrenceSteps && kept < ICalendarFileStore::kMaxInstancesPerItem; ++n) {
                icaltimetype next = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(next))
                    break;
                next.zone = dtstart.zone;
                const QDateTime s = toDateTime(next);
                if (!s.isValid())
                    continue;
                if (s >= w.end)
                    break;
                // Only instances in the window count against the cap.
                if (!w.overlaps(s, dtstart.is_date ? s.date().addDays(days).startOfDay() : s.addSecs(durationSecs)))
                    continue;
                starts.push_back(s);
                ++kept;
            }
            icalrecur_iterator_free(it);
        }
    }
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        icaltimetype t = icalproperty_get_datetime_with_component(p, event);
        if (icaltime_is_null_time(t)) {
            const icaldatetimeperiodtype dp = icalproperty_get_rdate(p);
            t = !icaltime_is_null_time(dp.time) ? dp.time : dp.period.start;
        }
        const QDateTime s = toDateTime(t);
        if (s.isValid() && std::find(starts.begin(), starts.end(), s) == starts.end())
            starts.push_back(s);
    }
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype ex = icalproperty_get_datetime_with_component(p, event);
        const QDateTime e = toDateTime(ex);
        starts.erase(std::remove_if(starts.begin(), starts.end(),
                                    [&](const QDateTime &s) {
                                        return ex.is_date ? s.date() == e.date() : s == e;
                                    }),
                     starts.end());
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

qint64 durationOf(icalcomponent *event, icaltimetype dtstart, const QDateTime &start)
{
    const icaltimetype dtend = icalcomponent_get_dtend(event);
    const QDateTime end = toDateTime(dtend);
    if (end.isValid() && end >= start)
        return start.secsTo(end);
    return dtstart.is_date ? 86400 : 0;
}

// RECURRENCE-ID in its own zone (the plain getter leaves TZID out).
icaltimetype recurrenceId(icalcomponent *event)
{
    icalproperty *p = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    return p ? icalproperty_get_datetime_with_component(p, event) : icaltime_null_time();
}

struct CalendarItems
{
    std::vector<CalendarStoreItem> events;
    std::vector<CalendarStoreItem> reminders;
    bool sawEvent = false;
    bool sawReminder = false;
};

void collect(icalcomponent *root, int calendarIndex, const Window &w, CalendarItems &out)
{
    // Instances replaced by an item of their own (RECURRENCE-ID), per UID.
    QHash<QString, QList<QDateTime>> overridden;
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype rid = recurrenceId(c);
        if (!icaltime_is_null_time(rid))
            overridden[text(icalcomponent_get_uid(c))] << toDateTime(rid);
    }
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        out.sawEvent = true;
        // A cancelled event, or a cancelled instance (its override, which
        // hides the instance above, is cancelled).
        if (icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED)
            continue;
        const icaltimetype dtstart = icalcomponent_get_dtstart(c);
        const QDateTime first = toDateTime(dtstart);
        if (!first.isValid())
            continue;
        const qint64 duration = durationOf(c, dtstart, first);
        // All-day events last whole days, 23 or 25 hours long on a clock change.
        const qint64 days = dtstart.is_date ? allDayLength(c, dtstart) : 0;
        const bool isOverride = !icaltime_is_null_time(recurrenceId(c));
        const QList<QDateTime> replaced =
            isOverride ? QList<QDateTime>() : overridden.value(text(icalcomponent_get_uid(c)));
        const std::vector<QDateTime> starts =
            isOverride ? std::vector<QDateTime>{first} : instanceStarts(c, dtstart, duration, w);
        for (const QDateTime &s : starts) {
            if (replaced.contains(s))
                continue;
            const QDateTime e = dtstart.is_date ? s.date().addDays(days).startOfDay() : s.addSecs(duration);
            if (!w.overlaps(s, e))
                continue;
            CalendarStoreItem item;
            item.type = CalendarStoreItem::Event;
            item.title = text(icalcomponent_get_summary(c));
            item.date = s;
            item.isAllDay = dtstart.is_date;
            item.calendarIndex = calendarIndex;
            out.events.push_back(item);
        }
    }
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VTODO_COMPONENT)) {
        out.sawReminder = true;
        icalproperty *dueProp = icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY);
        if (!dueProp)
            continue;
        const icaltimetype due = icalproperty_get_datetime_with_component(dueProp, c);
        const QDateTime dueDate = toDateTime(due);
        if (!dueDate.isValid())
            continue;
        const bool recurring = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) != nullptr;
        if (isCompleted(c) && !recurring)
            continue;
        if (!(dueDate < w.end))
            continue;
        CalendarStoreItem item;
        item.type = CalendarStoreItem::Reminder;
        item.title = text(icalcomponent_get_summary(c));
        item.date = dueDate;
        item.isAllDay = due.is_date;
        item.calendarIndex = calendarIndex;
        if (icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
            item.reminderStart = toDateTime(icalcomponent_get_dtstart(c));
        out.reminders.push_back(item);
    }
}

QString calendarProperty(icalcomponent *root, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY)) {
        if (qstricmp(icalproperty_get_property_name(p), name) == 0)
            return text(icalproperty_get_value_as_string(p));
    }
    return {};
}

// Outlook and Exchange name zones the Windows way ("Pacific Standard Time")
// and may leave out the VTIMEZONE: such names become the zone's IANA name.
void mapWindowsZoneNames(icalcomponent *calendar)
{
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT)
            continue;
        for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
            icalparameter *param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            const char *tzid = param ? icalparameter_get_tzid(param) : nullptr;
            if (!tzid || icalcomponent_get_timezone(calendar, tzid) || icaltimezone_get_builtin_timezone(tzid))
                continue;
            const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(QByteArray(tzid).trimmed());
            if (!iana.isEmpty() && icaltimezone_get_builtin_timezone(iana.constData()))
                icalparameter_set_tzid(param, iana.constData());
        }
    }
}

// The parsed text as one calendar: several VCALENDAR blocks in one file (as
// some exports write them) are joined into the first; the others' items and
// zones move over, and their properties where the first has none of the name.
icalcomponent *normalizedCalendar(icalcomponent *root)
{
    if (root && icalcomponent_isa(root) == ICAL_XROOT_COMPONENT) {
        std::vector<icalcomponent *> blocks;
        for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
            blocks.push_back(c);
        icalcomponent *joined = blocks.empty() ? nullptr : blocks.front();
        for (size_t i = 1; i < blocks.size(); ++i) {
            std::vector<icalcomponent *> inner;
            for (icalcomponent *c = icalcomponent_get_first_component(blocks[i], ICAL_ANY_COMPONENT); c;
                 c = icalcomponent_get_next_component(blocks[i], ICAL_ANY_COMPONENT))
                inner.push_back(c);
            for (icalcomponent *c : inner) {
                icalcomponent_remove_component(blocks[i], c);
                icalcomponent_add_component(joined, c);
            }
            for (icalproperty *p = icalcomponent_get_first_property(blocks[i], ICAL_ANY_PROPERTY); p;
                 p = icalcomponent_get_next_property(blocks[i], ICAL_ANY_PROPERTY)) {
                const QByteArray name(icalproperty_get_property_name(p));
                bool present = false;
                for (icalproperty *q = icalcomponent_get_first_property(joined, ICAL_ANY_PROPERTY); q && !present;
                     q = icalcomponent_get_next_property(joined, ICAL_ANY_PROPERTY))
                    present = qstricmp(icalproperty_get_property_name(q), name.constData()) == 0;
                if (!present)
                    icalcomponent_add_property(joined, icalproperty_new_clone(p));
            }
        }
        // Errors anywhere in the file still count against it.
        if (joined && icalcomponent_count_errors(root) == 0) {
            icalcomponent_remove_component(root, joined);
            icalcomponent_free(root);
            root = joined;
        }
    }
    if (root && icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
        mapWindowsZoneNames(root);
    return root;
}

} // namespace

// --- cache

struct ICalendarFileCache::Entry
{
    QDateTime modified;
    qint64 size = -1;
    bool usable = false;
    // The window the items are for.
    QDateTime windowStart, windowEnd;
    // X-WR-CALNAME, COLOR and X-APPLE-CALENDAR-COLOR of the file.
    QString calendarName, color, appleColor;
    // Items without their calendar index (the read sets it).
    std::vector<CalendarStoreItem> events;
    std::vector<CalendarStoreItem> reminders;
    bool sawEvent = false;
    bool sawReminder = false;
};

ICalendarFileCache::ICalendarFileCache() = default;
ICalendarFileCache::~ICalendarFileCache() = default;

qsizetype ICalendarFileCache::keptItems() const
{
    qsizetype n = 0;
    for (const auto &[path, entry] : m_entries)
        n += qsizetype(entry->events.size() + entry->reminders.size());
    return n;
}

const ICalendarFileCache::Entry &ICalendarFileCache::entryFor(const QString &path, const QDateTime &windowStart,
                                                              const QDateTime &windowEnd)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    auto &slot = m_entries[path.toStdString()];
    if (slot && slot->modified == modified && slot->size == size) {
        // An unusable version stays unusable; a usable one has this window's items.
        if (!slot->usable || (slot->windowStart == windowStart && slot->windowEnd == windowEnd))
            return *slot;
    }
    slot = std::make_unique<Entry>();
    slot->modified = modified;
    slot->size = size;
    slot->windowStart = windowStart;
    slot->windowEnd = windowEnd;
    ++m_parses;
    const QString name = info.fileName();
    if (size > ICalendarFileStore::kMaxFileSize) {
        qWarning().noquote() << "[CALENDAR] skipped a calendar file over 10 MB:" << name;
        return *slot;
    }
    // Regular files only, opened without blocking: a pipe named .ics must not
    // hold the read for good.
    const std::optional<QByteArray> bytes = LocalFile::read(path, ICalendarFileStore::kMaxFileSize);
    if (!bytes)
        return *slot;
    icalcomponent *root = icalparser_parse_string(bytes->constData());
    root = normalizedCalendar(root);
    const bool ok = root && icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT &&
                    icalcomponent_count_errors(root) == 0;
    if (!ok) {
        if (root)
            icalcomponent_free(root);
        // Logged once per version of the file: the entry remembers it.
        qWarning().noquote() << "[CALENDAR] skipped a malformed calendar file:" << name;
        return *slot;
    }
    slot->usable = true;
    slot->calendarName = calendarProperty(root, "X-WR-CALNAME");
    slot->color = calendarProperty(root, "COLOR");
    slot->appleColor = calendarProperty(root, "X-APPLE-CALENDAR-COLOR");
    CalendarItems items;
    collect(root, -1, Window{windowStart, windowEnd}, items);
    slot->events = std::move(items.events);
    slot->reminders = std::move(items.reminders);
    slot->sawEvent = items.sawEvent;
    slot->sawReminder = items.sawReminder;
    icalcomponent_free(root);
#ifdef __GLIBC__
    // A large calendar's tree is many small blocks: hand the freed pages
    // back rather than keep the peak for the rest of the run.
    if (bytes->size() > 1024 * 1024)
        malloc_trim(0);
#endif
    return *slot;
}

void ICalendarFileCache::prune(const QSet<QString> &seen)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!seen.contains(QString::fromStdString(it->first)))
            it = m_entries.erase(it);
        else
            ++it;
    }
}

// --- store

ICalendarFileStore::ICalendarFileStore(QStringList folders, QObject *parent)
    : CalendarStore(parent), m_folders(folders.isEmpty() ? configuredFolders() : std::move(folders)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("calendar-files"))),
      m_cache(std::make_shared<ICalendarFileCache>())
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(300);
    connect(&m_coalesce, &QTimer::timeout, this, &CalendarStore::storeChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ICalendarFileStore::pathChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ICalendarFileStore::pathChanged);
    // Folders that do not exist yet are watched through their parent.
    QStringList paths;
    for (const QString &f : m_folders) {
        if (QFileInfo(f).isDir()) {
            paths << f;
        } else {
            paths << QFileInfo(f).absolutePath();
            m_parents.insert(QFileInfo(f).absolutePath());
        }
    }
    watch(paths);
}

ICalendarFileStore::~ICalendarFileStore()
{
    // The worker finishes its last read before the cache goes.
    m_queue.reset();
}

QStringList ICalendarFileStore::defaultFolders()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return {data + QStringLiteral("/calendars"), QDir::homePath() + QStringLiteral("/.calendars")};
}

QStringList ICalendarFileStore::configuredFolders()
{
    const QVariant v = UserDefaults::standard().objectForKey(kFoldersKey);
    QStringList folders = v.toStringList();
    if (folders.isEmpty() && v.typeId() == QMetaType::QString && !v.toString().isEmpty())
        folders = v.toString().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QString &f : folders)
        if (f.startsWith(QStringLiteral("~/")))
            f = QDir::homePath() + f.mid(1);
    return folders.isEmpty() ? defaultFolders() : folders;
}

CalendarStoreSnapshot ICalendarFileStore::read(const QStringList &folders, const QDateTime &windowStart,
                                               const QDateTime &windowEnd, ICalendarFileCache &cache,
                                               QStringList *watched)
{
    CalendarStoreSnapshot snap;
    struct Source
    {
        QString identifier;
        QString folderTitle;
        QColor folderColor;
        QStringList files;
        bool singleFile = false;
    };
    std::vector<Source> sources;
    QSet<QString> known;
    const QStringList ics{QStringLiteral("*.ics")};
    for (const QString &folder : folders) {
        const QFileInfo root(folder);
        if (!root.isDir() || !root.isReadable())
            continue;
        snap.hasAccess = true;
        const QString rootPath = root.canonicalFilePath();
        if (watched)
            *watched << rootPath;
        QDir dir(rootPath);
        for (const QFileInfo &f : dir.entryInfoList(ics, QDir::Files | QDir::Readable, QDir::Name)) {
            const QString id = f.canonicalFilePath();
            if (known.contains(id))
                continue;
            known.insert(id);
            sources.push_back({id, f.completeBaseName(), {}, {id}, true});
        }
        // Collections: any folder below (up to three levels) that holds .ics files.
        QDirIterator it(rootPath, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString sub = it.next();
            const QString rel = QDir(rootPath).relativeFilePath(sub);
            if (rel.count(QLatin1Char('/')) >= 3)
                continue;
            const QFileInfo subInfo(sub);
            const QString id = subInfo.canonicalFilePath();
            if (watched)
                *watched << id;
            if (known.contains(id))
                continue;
            QStringList files;
            for (const QFileInfo &f : QDir(sub).entryInfoList(ics, QDir::Files | QDir::Readable, QDir::Name))
                files << f.canonicalFilePath();
            if (files.isEmpty())
                continue;
            known.insert(id);
            QString title = readSmallTextFile(sub + QStringLiteral("/displayname"));
            if (title.isEmpty())
                title = subInfo.fileName();
            sources.push_back({id, title, parseColor(readSmallTextFile(sub + QStringLiteral("/color"))), files, false});
        }
    }
    std::sort(sources.begin(), sources.end(),
              [](const Source &a, const Source &b) { return a.identifier < b.identifier; });

    const Window w{windowStart, windowEnd};
    QSet<QString> seen;
    for (const Source &src : sources) {
        CalendarStoreCalendar cal;
        cal.identifier = src.identifier;
        cal.title = src.folderTitle;
        cal.color = src.folderColor;
        CalendarItems items;
        const int index = int(snap.calendars.size());
        for (const QString &file : src.files) {
            seen.insert(file);
            if (watched)
                *watched << file;
            const ICalendarFileCache::Entry &entry = cache.entryFor(file, w.start, w.end);
            ++cal.files;
            if (!entry.usable) {
                ++cal.unreadableFiles;
                continue;
            }
            if (src.singleFile) {
                if (!entry.calendarName.isEmpty())
                    cal.title = entry.calendarName;
                QColor c = parseColor(entry.color);
                if (!c.isValid())
                    c = parseColor(entry.appleColor);
                if (c.isValid())
                    cal.color = c;
            }
            for (CalendarStoreItem item : entry.events) {
                item.calendarIndex = index;
                items.events.push_back(std::move(item));
            }
            for (CalendarStoreItem item : entry.reminders) {
                item.calendarIndex = index;
                items.reminders.push_back(std::move(item));
            }
            items.sawEvent = items.sawEvent || entry.sawEvent;
            items.sawReminder = items.sawReminder || entry.sawReminder;
        }
        if (!cal.color.isValid())
            cal.color = paletteColor(cal.identifier);
        cal.hasReminders = items.sawReminder;
        cal.hasEvents = items.sawEvent || !items.sawReminder;
        snap.calendars.push_back(cal);
        snap.events.insert(snap.events.end(), items.events.begin(), items.events.end());
        snap.reminders.insert(snap.reminders.end(), items.reminders.begin(), items.reminders.end());
    }
    std::stable_sort(snap.events.begin(), snap.events.end(),
                     [](const CalendarStoreItem &a, const CalendarStoreItem &b) { return a.date < b.date; });
    cache.prune(seen);
    return snap;
}

void ICalendarFileStore::fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion)
{
    QPointer<ICalendarFileStore> self(this);
    auto cache = m_cache;
    const QStringList folders = m_folders;
    m_queue->async([self, cache, folders, windowStart, windowEnd, completion = std::move(completion)] {
        QStringList watched;
        auto snap = std::make_shared<CalendarStoreSnapshot>(read(folders, windowStart, windowEnd, *cache, &watched));
        MainQueue::async([self, snap, watched, completion] {
            if (!self)
                return;
            self->watch(watched);
            completion(*snap);
        });
    });
}

void ICalendarFileStore::waitUntilIdle()
{
    m_queue->waitUntilIdle();
}

void ICalendarFileStore::watch(const QStringList &paths)
{
    const QStringList files = m_watcher.files(), directories = m_watcher.directories();
    const QSet<QString> have = QSet<QString>(files.begin(), files.end()) +
                               QSet<QString>(directories.begin(), directories.end());
    QStringList add;
    for (const QString &p : paths)
        if (!p.isEmpty() && !have.contains(p) && QFileInfo::exists(p) && !add.contains(p))
            add << p;
    if (!add.isEmpty())
        m_watcher.addPaths(add);
}

void ICalendarFileStore::pathChanged(const QString &path)
{
    // A folder watched for a calendar folder yet to be made (often the home
    // folder, which changes all the time): only that folder's arrival counts.
    if (m_parents.contains(path)) {
        bool arrived = false;
        for (const QString &f : m_folders)
            arrived = arrived || (QFileInfo(f).absolutePath() == path && QFileInfo(f).isDir());
        if (!arrived)
            return;
        // From now on the folder itself is watched.
        m_parents.remove(path);
        m_watcher.removePath(path);
    }
    // An editor that saves by renaming a new file over the old one ends the
    // watch on that path: watch the new file under the same name.
    if (QFileInfo(path).isFile() && !m_watcher.files().contains(path))
        m_watcher.addPath(path);
    m_coalesce.start();
}
