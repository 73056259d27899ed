#pragma once

#include "uikit/BaseViewModel.h"
#include "uikit/EditWidgetWindowController.h"
#include "widgets/weather/model/WeatherDataObject.h"
#include "widgets/weather/widget/WeatherWidgetSettings.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class WeatherManager;

// Model of one weather widget: its settings, its latest weather and the
// refreshes (a timer at the weather rate with one extra firing 3 s after it
// starts, wake, a change of service, a new current place for widgets that
// follow it). It is also the place editor's data source and delegate.
// Main thread only.
class WeatherViewModel : public BaseViewModel,
                         public EditWidgetWindowControllerDatasource,
                         public EditWidgetWindowControllerDelegate
{
    Q_OBJECT
public:
    // What the view model asks of the weather manager; tests put their own in.
    struct Backend
    {
        std::function<void(const std::optional<WeatherLocation> &, WeatherCompletion)> requestWeather;
        std::function<void(const QString &, SearchCompletion)> searchLocations;
        std::function<void(const std::optional<QString> &, const std::optional<float> &, const std::optional<float> &,
                           std::function<void(QString, float, float)>)>
            resolveLocationName;
        std::function<bool()> isAppleWeather;

        // The manager's own operations (a null manager answers nothing).
        static Backend of(WeatherManager *manager);
    };

    // One row of the place editor.
    class LocationItem : public SearchRezult
    {
    public:
        // The default row ("Get region by IP adress" / "Auto").
        LocationItem();
        explicit LocationItem(const SearchedCities &city);
        QString title() const override { return m_title; }
        QString info() const override { return m_info; }
        std::optional<QString> location() const { return m_location; }
        std::optional<float> longitude() const { return m_longitude; }
        std::optional<float> latitide() const { return m_latitide; }
        std::optional<WeatherLocation> weatherLocation() const;

    private:
        QString m_title;
        QString m_info;
        std::optional<QString> m_location;
        std::optional<float> m_longitude;
        std::optional<float> m_latitide;
    };

    WeatherViewModel(WeatherManager *manager, std::shared_ptr<WeatherWidgetSettings> settings,
                     QObject *parent = nullptr);
    WeatherViewModel(Backend backend, std::shared_ptr<WeatherWidgetSettings> settings, QObject *parent = nullptr);
    ~WeatherViewModel() override;

    bool isAppleWeather() const;
    WeatherDataPtr weatherData() const { return m_weatherData; }
    // Tells the delegate (weatherDidUpdate) on every assignment.
    void setWeatherData(WeatherDataPtr data);
    const std::shared_ptr<WeatherWidgetSettings> &settings() const { return m_settings; }
    QTimer *weatherTimer() const { return m_weatherTimer.get(); }

    void startUpdateTimer();
    void updateWeather();
    void needUpdateWeather() { updateWeather(); }
    void updateWeatherWithTimer();
    // A request without data is retried after a wait that doubles from the
    // first to the longest (30 s to 15 min); an answer with data ends it.
    void setRetryDelays(int firstMs, int longestMs);
    QTimer *retryTimer() { return &m_retryTimer; }

    // EditWidgetWindowControllerDatasource
    SearchRezultPtr defaultItem() override;
    bool isSelectedDefault() override;
    bool isSelectedItem(const SearchRezult &item) override;
    void searchWithText(const QString &text, std::function<void(QList<SearchRezultPtr>)> result) override;
    // EditWidgetWindowControllerDelegate
    void selectDefaultValue() override;
    void selectValue(const SearchRezultPtr &item) override;

private:
    void start();

    Backend m_backend;
    WeatherDataPtr m_weatherData;
    std::shared_ptr<WeatherWidgetSettings> m_settings;
    std::unique_ptr<QTimer> m_weatherTimer;
    void retryUnlessAnswered(bool answered);
    QTimer m_retryTimer;
    int m_retryDelayMs = 0; // the last wait; 0 after an answer
    // Never longer than the regular interval.
    int m_firstRetryMs = 30 * 1000;
    int m_longestRetryMs = 15 * 60 * 1000;
};
