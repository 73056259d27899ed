/*
 * Runs the counting behind one network-data widget: it loads the stored total, has a
 * WidgetTrafficDataManager collect traffic under the widget's storage key and turns the result
 * into chart points. Traffic notices and an aligned chart timer lead to delegate calls. chartData
 * reads the manager and copies its total into m_values, whose change notices in turn schedule a
 * save. A second timer starts the count again after the reset interval. The model also opens the
 * pop-ups, acts as the total pop-up's delegate and fills both with formatted text.
 */
#include "widgets/networkdata/NetworkDataViewModel.h"

#include "measurement/PingService.h"
#include "measurement/TrafficCounter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/system/SystemWake.h"
#include "platform/time/WallClock.h"
#include "uikit/ViewModelDelegates.h"

#include <QDebug>
#include <QLocale>
#include <QHash>
#include <QTimeZone>
#include <cmath>

namespace {
const QString kAmPmKey = QStringLiteral("qrl_is_ampm_time");

// Storage keys of the models alive now: a second model on a key in use would
// count every byte twice into the same history.
QHash<QString, const NetworkDataSettings *> &liveKeys()
{
    // The pointers are only compared, never followed. Each model removes its entry in its
    // destructor.
    static QHash<QString, const NetworkDataSettings *> keys;
    return keys;
}

bool isAmPm()
{
    return UserDefaults::standard().boolForKey(kAmPmKey);
}
} // namespace

// Null settings give a default record with a fresh key, and a missing clock gives the system time.
// The order of the steps matters: the key is settled before the total is loaded and the manager is
// created with it, and the observers are in place before the start date may change.
NetworkDataViewModel::NetworkDataViewModel(std::shared_ptr<NetworkDataSettings> settings, TrafficCounter *counter,
                                           QObject *parent, Clock clock, Reachable reachable, bool storesValues)
    : BaseViewModel(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_reachable(std::move(reachable))
    , m_timerChartRefresh(this, m_clock)
    , m_timerTotalDownloadRefresh(this, m_clock)
    , m_storesValues(storesValues)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (settings) {
        m_settings = std::move(settings);
        const QString key = m_settings->valuesUUID();
        // A valid key that no live model uses is kept. If this very record is in use, the model
        // works on a duplicate; if another record uses the key, or the key is malformed or empty,
        // the record itself is given a new one.
        const auto user = liveKeys().constFind(key);
        if (user != liveKeys().constEnd() && *user == m_settings.get()) {
            // The very record of a live model (a second view of one widget):
            // this model counts under a key of its own and leaves the record be.
            m_settings = std::static_pointer_cast<NetworkDataSettings>(m_settings->duplicate(m_settings));
        } else if (!NetworkDataSettings::isStorageKey(key) || user != liveKeys().constEnd()) {
            if (!key.isEmpty())
                qInfo().noquote() << "[TRAFFIC] storage key" << key
                                  << "is no key or is in use by another widget; this widget takes a new one";
            m_settings->setValuesUUID(NetworkDataSettings::newStorageKey());
            // The layout keeps the new key.
            WidgetSettings::postNeedUpdateWidgets();
        }
        const QString storageKey = m_settings->valuesUUID();
        // Normally nothing is stored under a key made just now, so a model with a new key goes on
        // to the empty values below.
        if (defaults.contains(storageKey)) {
            const QByteArray data = defaults.dataForKey(storageKey);
            QString error;
            m_values = NetworkDataValues::decode(data, &error);
            if (!m_values) {
                qWarning().noquote() << "[TRAFFIC] error =" << error << "- the stored total of" << storageKey
                                     << "is kept aside and counting starts again";
                // Later saves write to the same key, so the bytes that did not decode are handed
                // over for keeping first.
                defaults.keepData(storageKey + QStringLiteral(".unreadable"), data,
                                  QStringLiteral("the counted network traffic"));
            }
        }
    } else {
        m_settings = std::make_shared<NetworkDataSettings>();
    }
    if (!m_values)
        m_values = std::make_unique<NetworkDataValues>();
    // The key is remembered as registered, so the destructor finds this entry even if the
    // settings' key is changed later.
    m_key = m_settings->valuesUUID();
    liveKeys().insert(m_key, m_settings.get());

    // Both lambdas use this model, which owns the manager; time and connection state are asked for
    // at each call.
    m_trafficManager = std::make_unique<WidgetTrafficDataManager>(
        counter, m_key, [this] { return TrafficDate::fromDateTime(now()); },
        [this] { return isConnected(); });

    // One expiry means one save; the next change starts the timer again.
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &NetworkDataViewModel::saveValues);
    connect(&m_timerChartRefresh, &AlignedTimer::fired, this, &NetworkDataViewModel::chartRefresh);
    connect(&m_timerTotalDownloadRefresh, &AlignedTimer::fired, this, &NetworkDataViewModel::resetTotalDownload);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Each widget's manager posts under the same name, so the last argument limits this to the
    // model's own manager.
    center.addObserver(
        QString::fromLatin1(kDidTrafficUpdateNotification), this, [this](const Notification &) { updateSummary(); },
        NotificationCenter::Delivery::PostingThread, m_trafficManager.get());
    // Limited to this model's values in the same way. It has to come before resetStartDate below,
    // whose change is then stored at once through valuesChanged.
    center.addObserver(
        QString::fromLatin1(kNetworkSettingsDidUpdateNotification), this,
        [this](const Notification &n) { valuesChanged(n.userInfo.value(QStringLiteral("field")).toString()); },
        NotificationCenter::Delivery::PostingThread, m_values.get());

    // A count that has not started starts now, before the timers that are
    // counted from its start.
    if (m_values->hasNoStartDate())
        resetStartDate();
    startChartTimer();
    startResetTimer();

    connect(&SystemWake::shared(), &SystemWake::didWake, this, &NetworkDataViewModel::handleWake);
}

NetworkDataViewModel::~NetworkDataViewModel()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The pop-up owns itself and may still be open, so it must not keep a pointer to this model.
    if (NetworkTotalDataPopup *total = m_totalWindow.get())
        total->setDelegate(nullptr);
    // Changes still waiting for the save timer would be lost with it.
    if (m_valuesDirty)
        saveValues();
    liveKeys().remove(m_key);
}

bool NetworkDataViewModel::isConnected() const
{
    // A check passed to the constructor takes the place of the ping service.
    return m_reachable ? m_reachable() : PingService::shared().isPinging();
}

QString NetworkDataViewModel::totalDataText() const
{
    return formatTrafficValue(m_values->totalData());
}

void NetworkDataViewModel::valuesChanged(const QString &field)
{
    m_valuesDirty = true;
    // A new count is stored at once; the running copies of the total at
    // most once a minute.
    if (field == QLatin1String("startDate")) {
        saveValues();
        return;
    }
    // A running timer is left alone. Restarting it at each change would put the save off for as
    // long as traffic keeps coming.
    if (!m_saveTimer.isActive())
        m_saveTimer.start(kStoreEveryMs);
}

void NetworkDataViewModel::saveValues()
{
    // A save made early also cancels the one that was waiting.
    m_saveTimer.stop();
    // Without storing, the values are still marked as saved, so the destructor does not try again.
    if (m_storesValues)
        UserDefaults::standard().setData(m_settings->valuesUUID(), m_values->encode());
    m_valuesDirty = false;
}

void NetworkDataViewModel::setChartPeriod(double seconds)
{
    m_settings->setChartPeriod(seconds);
    // The timer's steps depend on the period, so it is set up anew.
    restartChartTimer();
    if (NetworkTotalDataPopup *total = m_totalWindow.get())
        total->setDateText(startDateText());
}

void NetworkDataViewModel::setResetInterval(double seconds)
{
    m_settings->setResetInterval(seconds);
    startResetTimer();
}

// Returns dates and amounts of equal length, in the manager's order. Reading has side effects: the
// total and the update date in m_values are brought up to date.
std::pair<QList<QDateTime>, QList<double>> NetworkDataViewModel::chartData()
{
    const QList<TraficValues> entries = m_trafficManager->values(
        m_countOfValues, TrafficDate::fromDateTime(m_values->startDate()), chartPeriod());
    // Both setters post a change, so each read also marks the values for the next save.
    m_values->setTotalData(m_trafficManager->totalDownloaded());
    m_values->setLastUpdateDate(now());
    QList<QDateTime> dates;
    QList<double> values;
    dates.reserve(entries.size());
    values.reserve(entries.size());
    // One look-up of the local zone per read: toLocalTime() asks the C library,
    // which re-reads the zone file for every point (this runs every second).
    const QTimeZone zone = WallClock::localZone();
    for (const TraficValues &v : entries) {
        dates.append(TrafficDate::toDateTime(v.date).toTimeZone(zone));
        values.append(v.value);
    }
    return {dates, values};
}

void NetworkDataViewModel::resetStartDate()
{
    const QDateTime t = now();
    // With any period but one second the count starts on the minute: 10:15:42 becomes 10:15:00. At
    // one second that would move the start back by up to 59 points.
    m_values->setStartDate(chartPeriod() == 1 ? t : t.addSecs(-t.time().second()));
}

void NetworkDataViewModel::startChartTimer()
{
    m_timerChartRefresh.stop();
    const double p = NetworkDataSettings::usableChartPeriod(chartPeriod());
    // Whole seconds, and at least one, since the step is used to advance the date.
    const qint64 step = std::max<qint64>(1, qint64(p));
    const QDateTime t = now();
    QDateTime base;
    // Four hours count from the hour of the start, not from midnight. A start at 10:15 gives the
    // base 10:00 and steps at 14:00, 18:00 and so on.
    if (p == 14400) {
        const QDateTime start = m_values->startDate().toLocalTime();
        base = QDateTime(start.date(), QTime(start.time().hour(), 0));
    } else {
        base = t.date().startOfDay().addSecs(step);
    }
    // With a period of 300 the base is 00:05 and the steps run 00:10, 00:15 and onwards; at 10:12
    // the first one not before now is 10:15.
    const QDateTime first = AlignedTimer::firstStepNotBefore(base.addSecs(step), step, t);
    m_timerChartRefresh.start(first, qint64(std::llround(p * 1000)));
}

void NetworkDataViewModel::restartChartTimer()
{
    m_timerChartRefresh.stop();
    startChartTimer();
}

void NetworkDataViewModel::startResetTimer()
{
    m_timerTotalDownloadRefresh.stop();
    const double r = NetworkDataSettings::usableResetInterval(resetInterval());
    // Zero means never; the timer has been stopped above and stays so.
    if (r == 0)
        return;
    const QDateTime first = m_values->startDate().addSecs(qint64(r));
    // A fraction of a second is allowed as a setting, but the timer repeats no faster than once a
    // second: 0.5 gives 1000 ms, not 500.
    m_timerTotalDownloadRefresh.start(first, std::max<qint64>(1000, qint64(std::llround(r * 1000))));
}

void NetworkDataViewModel::invalidateTimers()
{
    // The save timer keeps running, so pending values are still stored. handleWake does not bring
    // the reset timer back either, as it acts only on an active one.
    m_timerChartRefresh.stop();
    m_timerTotalDownloadRefresh.stop();
}

void NetworkDataViewModel::handleWake()
{
    if (resetInterval() == 0)
        return;
    // A fire date already in the past means that the timer's moment went by during sleep, so it is
    // aligned again from the start date.
    if (m_timerTotalDownloadRefresh.isActive() && m_timerTotalDownloadRefresh.nextFireDate() < now())
        startResetTimer();
}

void NetworkDataViewModel::chartRefresh()
{
    // At one second updateSummary moves the active line with each traffic notice, and this timer
    // has nothing to add.
    if (chartPeriod() <= 1)
        return;
    if (auto *d = delegateAs<NetworkDataViewModelDelegate>()) {
        d->activeLineUpdate();
        // Looked up again because the call before may have changed or removed the delegate.
        if (auto *again = delegateAs<NetworkDataViewModelDelegate>())
            again->networkDataDidUpdate();
    }
}

void NetworkDataViewModel::updateSummary()
{
    auto *d = delegateAs<NetworkDataViewModelDelegate>();
    if (!d)
        return;
    d->networkDataDidUpdate();
    if (chartPeriod() == 1) {
        if (auto *again = delegateAs<NetworkDataViewModelDelegate>())
            again->activeLineUpdate();
    }
}

void NetworkDataViewModel::resetTotalDownload()
{
    // Comes first, because the last update date below is copied from the new start.
    resetStartDate();
    m_trafficManager->reset();
    m_values->setLastTotalData(std::nullopt);
    m_values->setLastUpdateDate(m_values->startDate());
    if (auto *d = delegateAs<NetworkDataViewModelDelegate>())
        d->networkDataDidUpdate();
}

QString NetworkDataViewModel::startDateText() const
{
    const QString format = isAmPm() ? QStringLiteral("dd MMM hh:mm AP") : QStringLiteral("dd MMM HH:mm");
    return QLocale().toString(m_values->startDate().toLocalTime(), format);
}

void NetworkDataViewModel::closeTotalDataWindow()
{
    // Closing leads back to totalDataWindowDidClose, which also tells this model's delegate.
    if (NetworkTotalDataPopup *total = m_totalWindow.get())
        total->close(); // its delegate call drops it
    m_totalWindow.reset();
}

void NetworkDataViewModel::closeInfoView()
{
    if (NetworkDataInfoPopup *info = m_infoView.get())
        info->close();
    m_infoView.reset();
}

void NetworkDataViewModel::closePopups()
{
    closeInfoView();
    closeTotalDataWindow();
}

void NetworkDataViewModel::showTotalDataWindow(double x, double y, bool hide, bool isUpsideDown)
{
    // An open pop-up is closed even when hide is set, so at most one exists and hide alone serves
    // as a close request.
    closeTotalDataWindow();
    if (hide)
        return;
    NetworkDataPopupFactory *factory = NetworkDataPopupFactory::shared();
    // Without an installed factory the model works on, just without pop-ups.
    if (!factory)
        return;
    NetworkTotalDataPopup *total = factory->makeTotalDataWindow(x, y);
    if (!total)
        return;
    m_totalWindow.set(total);
    // The delegate is set first, so a close from here on is reported. Direction and text follow on
    // the already visible window.
    total->setDelegate(this);
    total->setIsUpsideDown(isUpsideDown);
    total->setDateText(startDateText());
}

void NetworkDataViewModel::totalDataWindowDidRefresh()
{
    m_trafficManager->reset();
    restartChartTimer();
    resetTotalDownload();
    // Read after resetTotalDownload, so the open pop-up shows the new start.
    if (NetworkTotalDataPopup *total = m_totalWindow.get())
        total->setDateText(startDateText());
}

void NetworkDataViewModel::totalDataWindowDidClose()
{
    // The reference is dropped before the delegate is told, so a delegate that opens a new pop-up
    // at once does not have it cleared afterwards.
    m_totalWindow.reset();
    if (auto *d = delegateAs<NetworkDataViewModelDelegate>())
        d->totalDataDidClose();
}

// Shows or moves the value pop-up for the selected entry. An open one is reused, so going from bar
// to bar moves one window instead of opening more.
void NetworkDataViewModel::didSelectLine(QObject *, int index, std::optional<QPointF> point)
{
    if (!point) {
        closeInfoView();
        return;
    }
    // Fresh data is read for each selection, so the index applies to the entries as they are now.
    const auto [dates, values] = chartData();
    // Only drawn entries can be selected; anything else closes the pop-up.
    if (index < 0 || index >= values.size() || values[index] < 0) {
        closeInfoView();
        return;
    }
    NetworkDataInfoPopup *info = m_infoView.get();
    if (info) {
        info->moveTo(point->x(), point->y());
    } else {
        NetworkDataPopupFactory *factory = NetworkDataPopupFactory::shared();
        info = factory ? factory->makeDataInfoView(point->x(), point->y()) : nullptr;
        // No factory or no pop-up: the selection stands without one.
        if (!info)
            return;
        m_infoView.set(info);
    }
    const double period = chartPeriod();
    const bool ampm = isAmPm();
    QString format;
    // The label is as fine as the period: 86400 shows month and day, 3600 hours and minutes, 10
    // also the seconds.
    if (period >= 86400)
        format = QStringLiteral("MM.dd");
    else if (period >= 60)
        format = ampm ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm");
    else
        format = ampm ? QStringLiteral("hh:mm:ss AP") : QStringLiteral("HH:mm:ss");
    // Matches the two lists at their ends; at equal lengths, as chartData returns them, this is
    // the index itself.
    const qsizetype dateIndex = index + dates.size() - values.size();
    if (dateIndex >= 0 && dateIndex < dates.size())
        info->setDateText(QLocale().toString(dates[dateIndex], format));
    info->setValueText(formatTrafficValue(values[index]));
}

void NetworkDataViewModel::didDeselectLine()
{
    closeInfoView();
}
