/*
 * Keeps one widget's weather current and answers its place editor. The regular timer, the retry
 * timer, wake, notifications and a choice in the editor all end in updateWeather, which reads the
 * place from the settings, asks the backend and stores the answer on the main queue. Each stored
 * answer is announced to the delegate and then either ends the retries or schedules one. Settings
 * therefore have to change before updateWeather is called. A place that is not set travels as
 * nullopt from the editor row through the settings to the backend.
 */
#include "widgets/weather/widget/WeatherViewModel.h"

#include "measurement/UpdateFrequencyManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/system/SystemWake.h"
#include "uikit/Localization.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/weather/WeatherManager.h"

#include <QDebug>
#include <QPointer>

namespace {
const int kExtraFiringMs = 3000;
}

// --- backend ------------------------------------------------------------------

WeatherViewModel::Backend WeatherViewModel::Backend::of(WeatherManager *manager)
{
    // The closures hold the manager weakly, so a Backend may outlive it. Once it is gone, a
    // weather request completes with null, which counts as a failure and leads to a retry, and a
    // search completes with no cities.
    QPointer<WeatherManager> m(manager);
    Backend b;
    b.requestWeather = [m](const std::optional<WeatherLocation> &place, WeatherCompletion completion) {
        if (m)
            m->requestWeather(place, std::move(completion));
        else
            completion(nullptr);
    };
    b.searchLocations = [m](const QString &text, SearchCompletion completion) {
        if (m)
            m->searchLocations(text, std::move(completion));
        else
            completion({});
    };
    b.resolveLocationName = [m](const std::optional<QString> &name, const std::optional<float> &lat,
                                const std::optional<float> &lon, std::function<void(QString, float, float)> done) {
        if (m)
            m->resolveLocationName(name, lat, lon, std::move(done));
    };
    b.isAppleWeather = [m] { return m && m->isAppleWeather(); };
    return b;
}

// --- rows -------------------------------------------------------------------

WeatherViewModel::LocationItem::LocationItem()
    : m_title(Localization::localized(QStringLiteral("Get region by IP adress")))
    , m_info(Localization::localized(QStringLiteral("Auto")))
{
}

WeatherViewModel::LocationItem::LocationItem(const SearchedCities &city)
    : m_title(city.cityName())
    , m_info(city.region)
    , m_location(city.cityName())
    , m_longitude(city.lon)
    , m_latitide(city.lat)
{
}

// A place needs its name and both coordinates. The default row has none of them, so it yields
// nullopt, the same value the settings give when no place is chosen.
std::optional<WeatherLocation> WeatherViewModel::LocationItem::weatherLocation() const
{
    if (!m_location || !m_latitide || !m_longitude)
        return std::nullopt;
    return WeatherLocation(*m_location, *m_latitide, *m_longitude);
}

// --- view model -------------------------------------------------------------

WeatherViewModel::WeatherViewModel(WeatherManager *manager, std::shared_ptr<WeatherWidgetSettings> settings,
                                   QObject *parent)
    : WeatherViewModel(Backend::of(manager), std::move(settings), parent)
{
}

WeatherViewModel::WeatherViewModel(Backend backend, std::shared_ptr<WeatherWidgetSettings> settings, QObject *parent)
    : BaseViewModel(parent)
    , m_backend(std::move(backend))
{
    // Taken before the move below, which leaves the parameter null.
    const bool given = settings != nullptr;
    m_settings = given ? std::move(settings) : std::make_shared<WeatherWidgetSettings>();
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("geolocation_did_update"), this, [this](const Notification &) {
        // A widget with a named place doesn't depend on where the user is.
        if (m_settings->location())
            return;
        qInfo().noquote() << "[WEATHER] did update location";
        updateWeather();
    }, NotificationCenter::Delivery::MainThread);
    qInfo().noquote() << "[WEATHER] init View Model";
    m_retryTimer.setSingleShot(true);
    // Retries take the timer route, so they ask for nothing while there is no delegate.
    connect(&m_retryTimer, &QTimer::timeout, this, &WeatherViewModel::updateWeatherWithTimer);
    // Refreshes at once and restarts the interval, so that the next regular refresh is counted
    // from the wake.
    connect(&SystemWake::shared(), &SystemWake::didWake, this, [this] {
        updateWeather();
        startUpdateTimer();
    });
    center.addObserver(QStringLiteral("qrl_need_force_update_weather"), this,
                       [this](const Notification &) { updateWeather(); }, NotificationCenter::Delivery::MainThread);
    startUpdateTimer();

    // Without coordinates weatherLocation() is nullopt, and a request now would ask for the
    // default place instead of the named one. The first direct request therefore waits for the
    // resolver's answer.
    if (given && m_settings->location() && !m_settings->latitude() && !m_settings->longitude()) {
        // Saved before coordinates were stored: find them once by name.
        QPointer<WeatherViewModel> self(this);
        const std::shared_ptr<WeatherWidgetSettings> settingsRef = m_settings;
        if (m_backend.resolveLocationName)
            m_backend.resolveLocationName(m_settings->location(), m_settings->latitude(), m_settings->longitude(),
                                          [self, settingsRef](QString name, float longitude, float latitude) {
                                              if (self) {
                                                  settingsRef->setPlace(WeatherLocation(name, latitude, longitude));
                                                  self->updateWeather();
                                              }
                                              WidgetSettings::postNeedUpdateWidgets();
                                          });
    } else {
        updateWeather();
    }
}

WeatherViewModel::~WeatherViewModel()
{
    // The place editor holds this object weakly through these tokens.
    EditWidgetWindowControllerDatasource::invalidateWeakReferences();
    EditWidgetWindowControllerDelegate::invalidateWeakReferences();
}

bool WeatherViewModel::isAppleWeather() const
{
    // The first test matters because calling an empty std::function throws.
    return m_backend.isAppleWeather && m_backend.isAppleWeather();
}

// Null is stored too: after a failed request weatherData() is null, and the delegate is told just
// the same.
void WeatherViewModel::setWeatherData(WeatherDataPtr data)
{
    m_weatherData = std::move(data);
    if (auto *d = delegateAs<WeatherViewModelDelegate>())
        d->weatherDidUpdate();
}

void WeatherViewModel::startUpdateTimer()
{
    // Replacing the timer object, not just restarting it, is what cancels a pending extra firing.
    // If a wake comes 2 s after the start, the firing due at 3 s finds its QPointer null and does
    // nothing, and the new timer's own firing comes at 5 s.
    if (m_weatherTimer)
        m_weatherTimer->stop();
    m_weatherTimer = std::make_unique<QTimer>();
    m_weatherTimer->setTimerType(Qt::VeryCoarseTimer);
    m_weatherTimer->setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::Weather));
    connect(m_weatherTimer.get(), &QTimer::timeout, this, &WeatherViewModel::updateWeatherWithTimer);
    m_weatherTimer->start();
    // One extra firing soon after start; the regular schedule stays.
    QPointer<QTimer> timer(m_weatherTimer.get());
    MainQueue::after(kExtraFiringMs, [this, timer] {
        if (timer && timer == m_weatherTimer.get())
            updateWeatherWithTimer();
    }, this);
}

// A widget without a delegate has nobody to show data to, so the regular timer stops itself here.
// It runs again only after startUpdateTimer.
void WeatherViewModel::updateWeatherWithTimer()
{
    if (delegate())
        updateWeather();
    else if (m_weatherTimer)
        m_weatherTimer->stop();
}

void WeatherViewModel::updateWeather()
{
    if (!m_backend.requestWeather)
        return;
    QPointer<WeatherViewModel> self(this);
    m_backend.requestWeather(m_settings->weatherLocation(), [self](WeatherDataPtr data) {
        // The manager completes on the main thread; anything else is moved there
        // so that the data and the delegate are only touched on it.
        MainQueue::async([self, data] {
            // The view model can be destroyed while the request or this queued block is pending.
            if (!self)
                return;
            self->setWeatherData(data);
            self->retryUnlessAnswered(data != nullptr);
        });
    });
}

void WeatherViewModel::setRetryDelays(int firstMs, int longestMs)
{
    m_firstRetryMs = firstMs;
    m_longestRetryMs = longestMs;
}

void WeatherViewModel::retryUnlessAnswered(bool answered)
{
    // A failure at start (no network yet, a service that is briefly down)
    // must not leave the widget empty until the next regular refresh.
    if (answered) {
        m_retryTimer.stop();
        // Makes the next failure start from the first delay again.
        m_retryDelayMs = 0;
        return;
    }
    if (m_retryTimer.isActive())
        return; // one retry at a time, whatever else asked meanwhile
    // Capped by the regular interval too, since a longer wait would come after the next regular
    // refresh anyway.
    const int longest =
        std::min(m_longestRetryMs, UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::Weather));
    // With the default delays and a regular interval of at least 15 min, failures in a row wait
    // 30, 60, 120, 240 and 480 s, then 900 s, because 960 exceeds the cap.
    m_retryDelayMs = m_retryDelayMs > 0 ? std::min(m_retryDelayMs * 2, longest) : std::min(m_firstRetryMs, longest);
    m_retryTimer.start(m_retryDelayMs);
}

SearchRezultPtr WeatherViewModel::defaultItem()
{
    return std::make_shared<LocationItem>();
}

bool WeatherViewModel::isSelectedDefault()
{
    return !m_settings->weatherLocation().has_value();
}

// Two rows match when their places are equal or when both lack one, so the default row counts as
// selected while the settings hold no complete place. A row of another type never matches.
bool WeatherViewModel::isSelectedItem(const SearchRezult &item)
{
    const auto *row = dynamic_cast<const LocationItem *>(&item);
    if (!row)
        return false;
    const std::optional<WeatherLocation> mine = m_settings->weatherLocation();
    const std::optional<WeatherLocation> theirs = row->weatherLocation();
    if (mine && theirs)
        return *theirs == *mine;
    return !mine && !theirs;
}

void WeatherViewModel::searchWithText(const QString &text, std::function<void(QList<SearchRezultPtr>)> result)
{
    auto deliver = [result](QList<SearchedCities> cities) {
        QList<SearchRezultPtr> rows;
        for (const SearchedCities &c : cities)
            rows << std::make_shared<LocationItem>(c);
        // The result is queued even when there is no search backend, so the caller gets its answer
        // the same way in both cases.
        MainQueue::async([result, rows] { result(rows); });
    };
    if (m_backend.searchLocations)
        m_backend.searchLocations(text, deliver);
    else
        deliver({});
}

void WeatherViewModel::selectDefaultValue()
{
    // Has to come before updateWeather, which reads the place from the settings.
    m_settings->setPlace(std::nullopt);
    updateWeather();
}

void WeatherViewModel::selectValue(const SearchRezultPtr &item)
{
    // The cast also gives null for a null item, so both that and a foreign row type leave the
    // settings untouched.
    const auto *row = dynamic_cast<const LocationItem *>(item.get());
    if (!row)
        return;
    m_settings->setPlace(row->weatherLocation());
    updateWeather();
}
