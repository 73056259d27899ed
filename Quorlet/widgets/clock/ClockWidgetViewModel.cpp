/*
 * Supplies the clock window with the time, place name and 12/24-hour choice, and serves the zone
 * picker as its data source and delegate. The chosen zone lives in the shared settings object and
 * is read from there on each request. A new zone or a change of the hour format ends in
 * notifyDelegate(), after which the window asks for the values again.
 */
#include "widgets/clock/ClockWidgetViewModel.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/time/WallClock.h"
#include "uikit/Localization.h"

QString ClockWidgetViewModel::TimeZoneItem::title() const
{
    if (!m_timeZone)
        return qrlLocalized(QStringLiteral("clock_zone_auto")); // "Auto" is the weather's location-service row
    return QString::fromUtf8(m_timeZone->id());
}

QString ClockWidgetViewModel::TimeZoneItem::info() const
{
    if (!m_timeZone)
        return qrlLocalized(QStringLiteral("clock_zone_auto_info"));
    return offsetText(*m_timeZone, WallClock::now());
}

// Missing settings are replaced by default ones, so the other methods use m_settings without a
// null check.
ClockWidgetViewModel::ClockWidgetViewModel(std::shared_ptr<ClockWidgetSettings> settings, QObject *parent)
    : BaseViewModel(parent), m_settings(settings ? std::move(settings) : std::make_shared<ClockWidgetSettings>())
{
    // Delivery is on the main thread because the delegate updates widgets.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kIsAmPmTimeDidChangeNotification), this,
        [this](const auto &) { notifyDelegate(); }, NotificationCenter::Delivery::MainThread);
}

bool ClockWidgetViewModel::isAMTime() const
{
    return UserDefaults::standard().boolForKey(QString::fromLatin1(kIsAmPmTimeKey));
}

std::optional<QTimeZone> ClockWidgetViewModel::selectedTimeZone() const
{
    return m_settings->timeZone();
}

void ClockWidgetViewModel::setSelectedTimeZone(const std::optional<QTimeZone> &zone)
{
    // Stored before the delegate is told, since the delegate reads the zone back through date()
    // and location().
    m_settings->setTimeZone(zone);
    notifyDelegate();
}

QString ClockWidgetViewModel::placeName(const QByteArray &identifier)
{
    // Takes the part after the last slash: "America/Argentina/Buenos_Aires" gives "Buenos Aires".
    // An identifier without a slash is kept whole.
    QString last = QString::fromUtf8(identifier).section(QLatin1Char('/'), -1);
    return last.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString ClockWidgetViewModel::location() const
{
    const auto zone = selectedTimeZone();
    return zone ? placeName(zone->id()) : QString();
}

QDateTime ClockWidgetViewModel::date() const
{
    const auto zone = selectedTimeZone();
    return WallClock::now().toTimeZone(zone ? *zone : WallClock::localZone());
}

QString ClockWidgetViewModel::offsetText(const QTimeZone &zone, const QDateTime &at)
{
    // The offset depends on the instant, so a zone with daylight saving gives different texts in
    // summer and winter.
    const int seconds = zone.offsetFromUtc(at);
    // Hours and minutes are split from the absolute value and the sign is taken from seconds:
    // -12600 gives 210 minutes, so "GMT -3:30". For -1800 the hour is 0 and could not carry the
    // sign of "GMT -0:30".
    const int minutesTotal = std::abs(seconds) / 60;
    const int h = minutesTotal / 60, m = minutesTotal % 60;
    if (seconds == 0)
        return QStringLiteral("GMT 0");
    QString s = QStringLiteral("GMT ") + (seconds > 0 ? QLatin1Char('+') : QLatin1Char('-')) + QString::number(h);
    if (m)
        s += QLatin1Char(':') + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    return s;
}

QList<QByteArray> ClockWidgetViewModel::searchZoneIds(const QString &text)
{
    QString needle = text.toLower();
    // Identifiers use underscores, so "new york" has to become "new_york" to match
    // "America/New_York".
    needle.replace(QLatin1Char(' '), QLatin1Char('_'));
    QList<QByteArray> out;
    if (needle.isEmpty())
        return out;
    // Fetched on the first search that has text and kept for the rest of the run.
    static const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    for (const QByteArray &id : ids)
        if (QString::fromUtf8(id).toLower().contains(needle))
            out << id;
    return out;
}

SearchRezultPtr ClockWidgetViewModel::defaultItem()
{
    return std::make_shared<TimeZoneItem>();
}

bool ClockWidgetViewModel::isSelectedDefault()
{
    return !selectedTimeZone();
}

bool ClockWidgetViewModel::isSelectedItem(const SearchRezult &item)
{
    // A row of another type gives null here and counts as not selected.
    const auto *zoneItem = dynamic_cast<const TimeZoneItem *>(&item);
    if (!zoneItem)
        return false;
    const auto a = zoneItem->timeZone();
    const auto b = selectedTimeZone();
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    // Zones are compared by identifier, so two names for the same local time remain separate rows.
    return a->id() == b->id();
}

void ClockWidgetViewModel::searchWithText(const QString &text, std::function<void(QList<SearchRezultPtr>)> result)
{
    QList<SearchRezultPtr> rows;
    for (const QByteArray &id : searchZoneIds(text)) {
        QTimeZone zone(id);
        if (zone.isValid())
            rows << std::make_shared<TimeZoneItem>(zone);
    }
    // Called before this method returns, with an empty list when nothing matches.
    if (result)
        result(rows);
}

void ClockWidgetViewModel::selectDefaultValue()
{
    setSelectedTimeZone(std::nullopt);
}

void ClockWidgetViewModel::selectValue(const SearchRezultPtr &item)
{
    // A null item or a row of another type leaves the current zone as it is.
    if (const auto *zoneItem = dynamic_cast<const TimeZoneItem *>(item.get()))
        setSelectedTimeZone(zoneItem->timeZone());
}

void ClockWidgetViewModel::notifyDelegate()
{
    if (auto *d = delegateAs<ClockViewModelDelegate>())
        d->clockViewModelDidUpdateData();
}
