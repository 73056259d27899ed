#include "platform/calendar/ICalendarFileStore.h"
#include "platform/desktop/BaseDirectories.h"

#include "platform/LocalFile.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/calendar/CalendarColors.h"
#include "platform/system/FreedHeap.h"
#include "platform/text/OutsideText.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

extern "C" {
#include <libical/ical.h>
}

namespace {

const QString kFoldersKey = QStringLiteral("calendar_folders");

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

// A title or calendar name as the widgets keep and draw it (invitations and
// subscribed calendars are written by others).
QString shownText(const char *s)
{
    return s ? OutsideText::oneLine(QString::fromUtf8(s)) : QString();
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
    bool overlaps(const QDateTime &s, const QDateTime &e) const { return touchesWindow(s, e, start, end); }
};

// Steps of one rule's walk at most, instances before the window included:
// what a counted rule from long ago may cost per read.
constexpr int kMaxRecurrenceSteps = 20000;

// The work one file may still do: its own share, or what is left of the
// read's when that is less.
struct FileWork
{
    qint64 stepsLeft = 0;
    qint64 itemsLeft = 0;
    const std::atomic<bool> *cancel = nullptr;
    bool over = false;
    bool cancelled = false;

    bool stopped() const { return over || cancelled; }
    // False once the file has to stop: out of steps, or the read cancelled.
    bool step()
    {
        if (cancel && cancel->load(std::memory_order_relaxed))
            cancelled = true;
        else if (--stepsLeft < 0)
            over = true;
        return !stopped();
    }
    bool item()
    {
        if (--itemsLeft < 0)
            over = true;
        return !over;
    }
};

// Properties the reader looks at, outside time zone definitions (which are
// kept whole). The rest (descriptions, attendees, alarms' contents and any
// number of made-up ones) never reach the parser: they would only cost
// memory, several hundred bytes each once parsed.
bool isReadProperty(const char *name, qsizetype size)
{
    static const char *const kRead[] = {"BEGIN",   "END",          "UID",       "SUMMARY",       "DTSTART",
                                        "DTEND",   "DURATION",     "RRULE",     "RDATE",         "EXDATE",
                                        "STATUS",  "DUE",          "COMPLETED", "RECURRENCE-ID", "X-WR-CALNAME",
                                        "COLOR",   "X-APPLE-CALENDAR-COLOR"};
    for (const char *k : kRead)
        if (qsizetype(qstrlen(k)) == size && qstrnicmp(k, name, size) == 0)
            return true;
    return false;
}

// The file's text with only the lines the reader needs, or nothing when more
// than maxLines of them would remain (counted before anything is parsed, so
// that a flood of properties never becomes a tree). Folded lines go with the
// line they continue; a line that is no property at all is kept, so that the
// parser still finds a malformed file malformed.
std::optional<QByteArray> keptLines(const QByteArray &bytes, qint64 maxLines, qint64 *lines)
{
    QByteArray out;
    out.reserve(bytes.size() / 2);
    qint64 kept = 0;
    int zoneDepth = 0;
    bool keeping = true;
    // RDATE and EXDATE: the parser makes a property of each comma-separated value.
    bool multiValued = false;
    const auto commas = [](const char *from, qsizetype n) { return qint64(std::count(from, from + n, ',')); };
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        const char *nl = static_cast<const char *>(memchr(data + at, '\n', size_t(size - at)));
        const qsizetype end = nl ? qsizetype(nl - data) + 1 : size;
        const char *line = data + at;
        const qsizetype length = end - at;
        if (length > 0 && (line[0] == ' ' || line[0] == '\t')) {
            if (keeping) {
                if (multiValued && (kept += commas(line, length)) > maxLines)
                    return std::nullopt;
                out.append(line, length);
            }
            at = end;
            continue;
        }
        qsizetype nameLength = 0;
        while (nameLength < length && line[nameLength] != ':' && line[nameLength] != ';' && line[nameLength] != '\r' &&
               line[nameLength] != '\n')
            ++nameLength;
        const bool property = nameLength < length && (line[nameLength] == ':' || line[nameLength] == ';');
        if (property && (nameLength == 5 || nameLength == 3)) {
            // Time zone definitions are kept whole.
            const bool begin = nameLength == 5 && qstrnicmp(line, "BEGIN", 5) == 0;
            const bool finish = nameLength == 3 && qstrnicmp(line, "END", 3) == 0;
            const QByteArray value = QByteArray(line + nameLength + 1, length - nameLength - 1).trimmed();
            if (value.compare("VTIMEZONE", Qt::CaseInsensitive) == 0) {
                if (begin)
                    ++zoneDepth;
                else if (finish && zoneDepth > 0)
                    --zoneDepth;
            }
        }
        keeping = !property || zoneDepth > 0 || isReadProperty(line, nameLength);
        multiValued = property && ((nameLength == 5 && qstrnicmp(line, "RDATE", 5) == 0) ||
                                   (nameLength == 6 && qstrnicmp(line, "EXDATE", 6) == 0));
        if (keeping) {
            // A parsed rule holds all its BY lists at their largest: about as
            // much as ten other properties.
            const bool rule = property && nameLength == 5 && qstrnicmp(line, "RRULE", 5) == 0;
            kept += (rule ? 10 : 1) + (multiValued ? commas(line + nameLength, length - nameLength) : 0);
            if (kept > maxLines)
                return std::nullopt;
            out.append(line, length);
        }
        at = end;
    }
    if (lines)
        *lines = kept;
    return out;
}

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

// Order of two times of the same kind (one zone, floating, or dates) by their
// fields alone, without converting either to a point in time.
int fieldOrder(const icaltimetype &a, const icaltimetype &b)
{
    const int fa[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int fb[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i)
        if (fa[i] != fb[i])
            return fa[i] < fb[i] ? -1 : 1;
    return 0;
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

// The starts of one event's instances that touch the window, in order.
std::vector<QDateTime> instanceStarts(icalcomponent *event, icaltimetype dtstart, qint64 durationSecs,
                                      const Window &w, FileWork &work)
{
    std::vector<QDateTime> starts;
    const QDateTime first = toDateTime(dtstart);
    const qint64 days = dtstart.is_date ? allDayLength(event, dtstart) : 0;
    const auto touches = [&](const QDateTime &s) {
        return w.overlaps(s, dtstart.is_date ? s.date().addDays(days).startOfDay() : s.addSecs(durationSecs));
    };
    icalproperty *rruleProp = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!rruleProp) {
        starts.push_back(first);
    } else {
        icalrecurrencetype rule = icalproperty_get_rrule(rruleProp);
        icaltimetype ruleStart = dtstart;
        // Instances that start before this cannot touch the window (a clock
        // change makes an instance at most a few hours longer than the first).
        const QDateTime from = w.start.addSecs(-durationSecs - 3 * 3600);
        const bool far = from > first;
        const icaltimetype fromFields = fromDateTime(from, dtstart);
        // Instances surely past the window's end, with the same margin.
        const icaltimetype pastFields = fromDateTime(w.end.addSecs(3 * 3600), dtstart);
        const bool left = !(far && rule.count > 0) || skipCountedPeriods(rule, ruleStart, fromFields);
        if (icalrecur_iterator *it = left ? icalrecur_iterator_new(rule, ruleStart) : nullptr) {
            // Jump near the window instead of walking from the first instance
            // (a rule counting instances has to be walked from its start).
            if (far && rule.count == 0)
                icalrecur_iterator_set_start(it, fromFields);
            int kept = 0;
            // Each step counts against the file's work too: many rules that
            // each stay under their own cap still end.
            for (int n = 0; n < kMaxRecurrenceSteps && kept < ICalendarFileStore::kMaxInstancesPerItem && work.step();
                 ++n) {
                icaltimetype next = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(next))
                    break;
                // Most steps of a rule walked from long ago: told apart by
                // their fields, which costs far less than a point in time.
                if (fieldOrder(next, fromFields) < 0)
                    continue;
                if (fieldOrder(next, pastFields) > 0)
                    break;
                next.zone = dtstart.zone;
                const QDateTime s = toDateTime(next);
                if (!s.isValid())
                    continue;
                if (s >= w.end)
                    break;
                // Only instances in the window count against the cap.
                if (!touches(s))
                    continue;
                starts.push_back(s);
                ++kept;
            }
            icalrecur_iterator_free(it);
        }
    }
    // Added dates: only those in the window are kept, and duplicates go after
    // one sort, however many dates the event lists.
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p && !work.cancelled;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        icaltimetype t = icalproperty_get_datetime_with_component(p, event);
        if (icaltime_is_null_time(t)) {
            const icaldatetimeperiodtype dp = icalproperty_get_rdate(p);
            t = !icaltime_is_null_time(dp.time) ? dp.time : dp.period.start;
        }
        const QDateTime s = toDateTime(t);
        if (s.isValid() && touches(s))
            starts.push_back(s);
        work.cancelled = work.cancel && work.cancel->load(std::memory_order_relaxed);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Excluded dates: gathered first, then the starts are filtered once.
    QSet<qint64> excludedTimes;
    QSet<qint64> excludedDays;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p && !starts.empty();
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype ex = icalproperty_get_datetime_with_component(p, event);
        const QDateTime e = toDateTime(ex);
        if (!e.isValid())
            continue;
        if (ex.is_date)
            excludedDays.insert(e.date().toJulianDay());
        else
            excludedTimes.insert(e.toMSecsSinceEpoch());
    }
    if (!excludedTimes.isEmpty() || !excludedDays.isEmpty())
        starts.erase(std::remove_if(starts.begin(), starts.end(),
                                    [&](const QDateTime &s) {
                                        return excludedTimes.contains(s.toMSecsSinceEpoch()) ||
                                               excludedDays.contains(s.date().toJulianDay());
                                    }),
                     starts.end());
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

void collect(icalcomponent *root, int calendarIndex, const Window &w, CalendarItems &out, FileWork &work)
{
    // Instances replaced by an item of their own (RECURRENCE-ID), per UID.
    QHash<QString, QSet<qint64>> overridden;
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype rid = recurrenceId(c);
        const QDateTime replacedAt = toDateTime(rid);
        if (!icaltime_is_null_time(rid) && replacedAt.isValid())
            overridden[text(icalcomponent_get_uid(c))].insert(replacedAt.toMSecsSinceEpoch());
    }
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c && !work.stopped();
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
        const QSet<qint64> replaced =
            isOverride ? QSet<qint64>() : overridden.value(text(icalcomponent_get_uid(c)));
        const std::vector<QDateTime> starts =
            isOverride ? std::vector<QDateTime>{first} : instanceStarts(c, dtstart, duration, w, work);
        // Read once: the instances share it.
        const QString title = starts.empty() ? QString() : shownText(icalcomponent_get_summary(c));
        for (const QDateTime &s : starts) {
            if (replaced.contains(s.toMSecsSinceEpoch()))
                continue;
            const QDateTime e = dtstart.is_date ? s.date().addDays(days).startOfDay() : s.addSecs(duration);
            if (!w.overlaps(s, e))
                continue;
            if (!work.item())
                break;
            CalendarStoreItem item;
            item.type = CalendarStoreItem::Event;
            item.title = title;
            item.date = s;
            item.isAllDay = dtstart.is_date;
            item.calendarIndex = calendarIndex;
            out.events.push_back(item);
        }
    }
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT); c && !work.stopped();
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
        if (!work.item())
            break;
        CalendarStoreItem item;
        item.type = CalendarStoreItem::Reminder;
        item.title = shownText(icalcomponent_get_summary(c));
        item.date = dueDate;
        item.isAllDay = due.is_date;
        item.calendarIndex = calendarIndex;
        if (icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
            item.reminderStart = toDateTime(icalcomponent_get_dtstart(c));
        out.reminders.push_back(item);
    }
}

const char *calendarProperty(icalcomponent *root, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY)) {
        if (qstricmp(icalproperty_get_property_name(p), name) == 0)
            return icalproperty_get_value_as_string(p);
    }
    return nullptr;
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
        // Names of the joined calendar's own properties, looked up rather
        // than searched for each property of each block.
        QSet<QByteArray> present;
        if (joined)
            for (icalproperty *q = icalcomponent_get_first_property(joined, ICAL_ANY_PROPERTY); q;
                 q = icalcomponent_get_next_property(joined, ICAL_ANY_PROPERTY))
                present.insert(QByteArray(icalproperty_get_property_name(q)).toUpper());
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
                const QByteArray name = QByteArray(icalproperty_get_property_name(p)).toUpper();
                if (present.contains(name))
                    continue;
                present.insert(name);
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
                                                              const QDateTime &windowEnd, ICalendarReadBudget &budget)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    const std::string key = path.toStdString();
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        const Entry &e = *found->second;
        // An unusable version stays unusable; a usable one has this window's items.
        if (e.modified == modified && e.size == size &&
            (!e.usable || (e.windowStart == windowStart && e.windowEnd == windowEnd)))
            return e;
    }
    if (!m_leftOut)
        m_leftOut = std::make_unique<Entry>();
    if (budget.cancelled())
        return *m_leftOut;
    const ICalendarReadLimits &limits = budget.limits;
    const qint64 linesLeft = limits.linesPerRead - budget.lines;
    const qint64 stepsLeft = limits.stepsPerRead - budget.steps;
    const qint64 itemsLeft = limits.itemsPerRead - budget.items;
    // Left out of this read only, not remembered: the next read tries again.
    const auto leaveOut = [&]() -> const Entry & {
        qWarning().noquote() << "[CALENDAR] left a calendar file out of this read, which has done all the work a read"
                                " may do:"
                             << path;
        m_entries.erase(key);
        return *m_leftOut;
    };
    if (linesLeft <= 0 || stepsLeft <= 0 || itemsLeft <= 0)
        return leaveOut();

    auto entry = std::make_unique<Entry>();
    entry->modified = modified;
    entry->size = size;
    entry->windowStart = windowStart;
    entry->windowEnd = windowEnd;
    ++m_parses;
    const auto keep = [&]() -> const Entry & {
        auto &slot = m_entries[key];
        slot = std::move(entry);
        return *slot;
    };
    const QString name = info.fileName();
    if (size > ICalendarFileStore::kMaxFileSize) {
        qWarning().noquote() << "[CALENDAR] skipped a calendar file over 10 MB:" << name;
        return keep();
    }
    // Regular files only, opened without blocking: a pipe named .ics must not
    // hold the read for good.
    std::optional<QByteArray> bytes = LocalFile::read(path, ICalendarFileStore::kMaxFileSize);
    if (!bytes)
        return keep();
    qint64 lines = 0;
    std::optional<QByteArray> text = keptLines(*bytes, std::min(limits.linesPerFile, linesLeft), &lines);
    const qsizetype byteCount = bytes->size();
    bytes.reset();
    if (!text) {
        if (linesLeft < limits.linesPerFile)
            return leaveOut();
        qWarning().noquote() << "[CALENDAR] skipped a calendar file with more than" << limits.linesPerFile
                             << "properties:" << path;
        return keep();
    }
    budget.lines += lines;
    icalcomponent *root = icalparser_parse_string(text->constData());
    text.reset();
    root = normalizedCalendar(root);
    const bool ok = root && icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT &&
                    icalcomponent_count_errors(root) == 0;
    if (!ok) {
        if (root)
            icalcomponent_free(root);
        // Logged once per version of the file: the entry remembers it.
        qWarning().noquote() << "[CALENDAR] skipped a malformed calendar file:" << name;
        return keep();
    }
    CalendarItems items;
    FileWork work;
    work.stepsLeft = std::min(limits.stepsPerFile, stepsLeft);
    work.itemsLeft = std::min(limits.itemsPerFile, itemsLeft);
    work.cancel = budget.cancel;
    collect(root, -1, Window{windowStart, windowEnd}, items, work);
    budget.steps += std::min(limits.stepsPerFile, stepsLeft) - std::max<qint64>(0, work.stepsLeft);
    budget.items += qint64(items.events.size() + items.reminders.size());
    const QString calendarName = shownText(calendarProperty(root, "X-WR-CALNAME"));
    const QString color = QString::fromUtf8(calendarProperty(root, "COLOR"));
    const QString appleColor = QString::fromUtf8(calendarProperty(root, "X-APPLE-CALENDAR-COLOR"));
    icalcomponent_free(root);
    // A large calendar's tree is many small blocks: hand the freed pages
    // back rather than keep the peak for the rest of the run.
    if (byteCount > 1024 * 1024)
        releaseFreedHeap();
    if (work.cancelled) {
        m_entries.erase(key);
        return *m_leftOut;
    }
    if (work.over) {
        // The file's own share or only what the read had left?
        const bool fileShare = (work.stepsLeft < 0 && limits.stepsPerFile <= stepsLeft) ||
                               (work.itemsLeft < 0 && limits.itemsPerFile <= itemsLeft);
        if (!fileShare)
            return leaveOut();
        qWarning().noquote() << "[CALENDAR] skipped a calendar file that needs more work than a file may take"
                                " (recurrence steps or items of the shown days):"
                             << path;
        return keep();
    }
    entry->usable = true;
    entry->calendarName = calendarName;
    entry->color = color;
    entry->appleColor = appleColor;
    entry->events = std::move(items.events);
    entry->reminders = std::move(items.reminders);
    entry->sawEvent = items.sawEvent;
    entry->sawReminder = items.sawReminder;
    return keep();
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
      m_cancel(std::make_shared<std::atomic<bool>>(false)), m_queue(std::make_unique<SerialQueue>(QStringLiteral("calendar-files"))),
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
    // Quitting does not wait for a long read: it stops at its next step
    // (reads queued behind it do nothing), then the worker ends before the
    // cache goes.
    m_cancel->store(true);
    m_queue.reset();
}

QStringList ICalendarFileStore::defaultFolders()
{
    return {BaseDirectories::dataHome() + QStringLiteral("/calendars"), QDir::homePath() + QStringLiteral("/.calendars")};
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

namespace {
// Whether path is dir or lies below it (both canonical).
bool isWithin(const QString &path, const QString &dir)
{
    if (path == dir)
        return true;
    return path.startsWith(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
}
} // namespace

CalendarStoreSnapshot ICalendarFileStore::read(const QStringList &folders, const QDateTime &windowStart,
                                               const QDateTime &windowEnd, ICalendarFileCache &cache,
                                               QStringList *watched, const ICalendarReadLimits &limits,
                                               const std::atomic<bool> *cancel)
{
    CalendarStoreSnapshot snap;
    ICalendarReadBudget budget;
    budget.limits = limits;
    budget.cancel = cancel;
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
    QStringList watchedFolders, watchedFiles;
    int fileCount = 0;
    bool loggedFileCap = false;
    // Calendar files of one folder. A file may be a link to a calendar file
    // kept elsewhere (a synced or dotfile-managed calendar): it is one file,
    // read with the same bounds, so it is read where it lies. Only regular
    // files are listed: no FIFO, socket or device.
    const QStringList ics{QStringLiteral("*.ics")};
    const auto filesIn = [&](const QString &dir) {
        // Canonical path and file name.
        QList<std::pair<QString, QFileInfo>> out;
        for (const QFileInfo &f : QDir(dir).entryInfoList(ics, QDir::Files | QDir::Readable, QDir::Name)) {
            QString canonical = f.canonicalFilePath();
            if (canonical.isEmpty())
                continue;
            if (fileCount >= limits.filesPerRead) {
                if (!loggedFileCap)
                    qWarning().noquote() << "[CALENDAR] read the first" << limits.filesPerRead
                                         << "calendar files only; left out the others, from" << dir;
                loggedFileCap = true;
                break;
            }
            ++fileCount;
            out.push_back({std::move(canonical), f});
        }
        return out;
    };
    for (const QString &folder : folders) {
        if (budget.cancelled())
            break;
        const QFileInfo root(folder);
        if (!root.isDir() || !root.isReadable())
            continue;
        const QString rootPath = root.canonicalFilePath();
        // A calendar folder that is a link to a folder above it (~/.calendars
        // to / or to the home folder) would make the whole tree a calendar.
        const QString parent = QFileInfo(root.absolutePath()).canonicalFilePath();
        if (rootPath.isEmpty() || parent.isEmpty() || isWithin(parent, rootPath)) {
            qWarning().noquote() << "[CALENDAR] skipped the calendar folder" << folder << "- it leads to"
                                 << (rootPath.isEmpty() ? folder : rootPath) << ", a folder above it";
            continue;
        }
        snap.hasAccess = true;
        watchedFolders << rootPath;
        for (const auto &[id, f] : filesIn(rootPath)) {
            if (known.contains(id))
                continue;
            known.insert(id);
            sources.push_back({id, OutsideText::oneLine(f.completeBaseName()), {}, {id}, true});
        }
        // Collections: any folder below (up to three levels) that holds .ics
        // files; never a folder outside this one that a link leads to, and
        // each folder once however many links lead to it.
        QSet<QString> visited{rootPath};
        std::vector<std::pair<QString, int>> pending{{rootPath, 0}};
        int looked = 0;
        bool loggedFolderCap = false;
        for (size_t next = 0; next < pending.size() && !budget.cancelled(); ++next) {
            const auto [dir, depth] = pending[next];
            if (depth >= 3)
                continue;
            const QList<QFileInfo> subs =
                QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
            for (const QFileInfo &subInfo : subs) {
                const QString id = subInfo.canonicalFilePath();
                if (id.isEmpty() || visited.contains(id))
                    continue;
                if (!isWithin(id, rootPath)) {
                    qWarning().noquote() << "[CALENDAR] skipped the folder" << subInfo.filePath()
                                         << "- it leads out of the calendar folder, to" << id;
                    continue;
                }
                if (looked >= limits.foldersPerRead) {
                    if (!loggedFolderCap)
                        qWarning().noquote() << "[CALENDAR] looked into the first" << limits.foldersPerRead
                                             << "folders of" << rootPath << "only";
                    loggedFolderCap = true;
                    break;
                }
                ++looked;
                visited.insert(id);
                pending.emplace_back(id, depth + 1);
                watchedFolders << id;
                if (known.contains(id))
                    continue;
                QStringList files;
                for (const auto &file : filesIn(id))
                    files << file.first;
                if (files.isEmpty())
                    continue;
                known.insert(id);
                QString title = readSmallTextFile(id + QStringLiteral("/displayname"));
                if (title.isEmpty())
                    title = subInfo.fileName();
                title = OutsideText::oneLine(title);
                sources.push_back(
                    {id, title, parseCalendarColor(readSmallTextFile(id + QStringLiteral("/color"))), files, false});
            }
        }
    }
    std::sort(sources.begin(), sources.end(),
              [](const Source &a, const Source &b) { return a.identifier < b.identifier; });

    const Window w{windowStart, windowEnd};
    QSet<QString> seen;
    for (const Source &src : sources) {
        if (budget.cancelled())
            break;
        CalendarStoreCalendar cal;
        cal.identifier = src.identifier;
        cal.title = src.folderTitle;
        cal.color = src.folderColor;
        CalendarItems items;
        const int index = int(snap.calendars.size());
        for (const QString &file : src.files) {
            seen.insert(file);
            watchedFiles << file;
            const ICalendarFileCache::Entry &entry = cache.entryFor(file, w.start, w.end, budget);
            ++cal.files;
            if (!entry.usable) {
                ++cal.unreadableFiles;
                continue;
            }
            if (src.singleFile) {
                if (!entry.calendarName.isEmpty())
                    cal.title = entry.calendarName;
                QColor c = parseCalendarColor(entry.color);
                if (!c.isValid())
                    c = parseCalendarColor(entry.appleColor);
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
            cal.color = paletteCalendarColor(cal.identifier);
        cal.hasReminders = items.sawReminder;
        cal.hasEvents = items.sawEvent || !items.sawReminder;
        snap.calendars.push_back(cal);
        snap.events.insert(snap.events.end(), items.events.begin(), items.events.end());
        snap.reminders.insert(snap.reminders.end(), items.reminders.begin(), items.reminders.end());
    }
    std::stable_sort(snap.events.begin(), snap.events.end(),
                     [](const CalendarStoreItem &a, const CalendarStoreItem &b) { return a.date < b.date; });
    // A cancelled read saw only part of the files: the others stay cached.
    if (!budget.cancelled())
        cache.prune(seen);
    if (watched)
        *watched << watchedFolders << watchedFiles;
    return snap;
}

void ICalendarFileStore::fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion)
{
    QPointer<ICalendarFileStore> self(this);
    auto cache = m_cache;
    const QStringList folders = m_folders;
    std::shared_ptr<const std::atomic<bool>> cancel = m_cancel;
    auto started = m_readsStarted;
    const ICalendarReadLimits limits = m_limits;
    m_queue->async([self, cache, cancel, started, limits, folders, windowStart, windowEnd,
                    completion = std::move(completion)] {
        if (cancel->load())
            return;
        ++*started;
        QStringList watched;
        auto snap = std::make_shared<CalendarStoreSnapshot>(
            read(folders, windowStart, windowEnd, *cache, &watched, limits, cancel.get()));
        if (cancel->load())
            return;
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
    // Exactly what the last read looked at (and the parents of folders yet
    // to be made), up to a bound: paths no longer read stop being watched.
    QStringList wanted;
    QSet<QString> want;
    for (const QString &p : m_parents)
        if (!want.contains(p)) {
            want.insert(p);
            wanted << p;
        }
    for (const QString &p : paths) {
        if (p.isEmpty() || want.contains(p))
            continue;
        if (wanted.size() >= kMaxWatchedPaths) {
            if (!m_loggedWatchCap)
                qWarning().noquote() << "[CALENDAR] watching the first" << kMaxWatchedPaths
                                     << "calendar folders and files only; changes to the others show at the next read";
            m_loggedWatchCap = true;
            break;
        }
        want.insert(p);
        wanted << p;
    }
    const QStringList files = m_watcher.files(), directories = m_watcher.directories();
    QStringList drop;
    QSet<QString> have;
    for (const QStringList &list : {files, directories})
        for (const QString &p : list) {
            if (want.contains(p))
                have.insert(p);
            else
                drop << p;
        }
    if (!drop.isEmpty())
        m_watcher.removePaths(drop);
    QStringList add;
    for (const QString &p : wanted)
        if (!have.contains(p) && QFileInfo::exists(p))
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
